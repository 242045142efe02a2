// The progress card: a line of text, the bar in tenths of a percent and the
// cancel button. The bar reads the job every tenth of a second.
#include "presentation/widgets/common/document_progress_dialog.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

DocumentProgressDialog::DocumentProgressDialog(QWidget* screen, const QString& objectName,
                                               std::shared_ptr<PdfJob> job, const QLocale& locale)
    : QDialog(screen->window()), _job(std::move(job)) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setLayoutDirection(locale.textDirection());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(
        styledLabel(AppText::of(locale, QStringLiteral("جاري إنشاء ملف PDF...")), TextStyle::bodyLarge, this));
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("documentProgressBar"));
    _bar->setRange(0, 0);
    _bar->setMinimumWidth(280);
    _bar->setTextVisible(false);
    layout->addWidget(_bar);
    auto* cancel = new QPushButton(AppText::of(locale, QStringLiteral("إلغاء")), this);
    cancel->setObjectName(QStringLiteral("documentProgressCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &DocumentProgressDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // The flow belongs to the screen; a screen that goes takes the flow with it,
    // so the card must not stay behind over the window.
    connect(screen, &QObject::destroyed, this, &DocumentProgressDialog::reject);
    _poll.setInterval(100);
    connect(&_poll, &QTimer::timeout, this, &DocumentProgressDialog::follow);
    _poll.start();
}

void DocumentProgressDialog::follow() {
    const int done = _job->done();
    if (done == 0)
        return;
    if (_bar->maximum() != PdfJob::kScale)
        _bar->setRange(0, PdfJob::kScale);
    _bar->setValue(done);
}

void DocumentProgressDialog::reject() {
    _job->cancel();
    finish();
}

void DocumentProgressDialog::finish() {
    _poll.stop();
    QDialog::reject();
    deleteLater();
}

} // namespace tamvoria
