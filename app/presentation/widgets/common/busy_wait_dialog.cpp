// The card: a large spinner alone, or a smaller one beside the text.
#include "presentation/widgets/common/busy_wait_dialog.h"

#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QBoxLayout>
#include <QLabel>

namespace tamvoria {

// Builds a frameless modal dialog over the caller's window, with a spinner alone or beside a line
// of text, and ends it through finish. The screen must not be null, since its window is taken at
// once as the parent.
BusyWaitDialog::BusyWaitDialog(QWidget* screen, const QString& objectName, const QString& text)
    : QDialog(screen->window()) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (text.isEmpty()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(28, 28, 28, 28);
        layout->addWidget(new BusySpinner(40, QColor(), this), 0, Qt::AlignCenter);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(new BusySpinner(28, QColor(), this));
    row->addWidget(styledLabel(text, TextStyle::bodyLarge, this));
}

void BusyWaitDialog::finish() {
    // The base version is named because this class's own reject does nothing.
    QDialog::reject();
    // Deletion waits for the event loop; callers must drop their pointer after this.
    deleteLater();
}

} // namespace tamvoria
