// The waiting spinner of a flow.
#include "presentation/widgets/common/waiting_dialog.h"

#include "presentation/widgets/common/busy_spinner.h"

#include <QVBoxLayout>

namespace tamvoria {

// Builds a frameless modal spinner dialog over the screen's window; finish() closes and deletes
// it.
WaitingDialog::WaitingDialog(QWidget* screen, const QString& objectName) : QDialog(screen->window()) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->addWidget(new BusySpinner(40, QColor(), this), 0, Qt::AlignCenter);
}

void WaitingDialog::finish() {
    // Called on the base class because this class's own reject() is empty and would leave the
    // dialog open.
    QDialog::reject();
    deleteLater();
}

} // namespace tamvoria
