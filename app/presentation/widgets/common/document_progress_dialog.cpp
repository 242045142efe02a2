// The progress card: a line of text, the bar in tenths of a percent and the
// cancel button. The bar reads the job every tenth of a second.
#include "presentation/widgets/common/document_progress_dialog.h"

#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Shows how far a long PDF job has got and lets the user call it off. makeLongDocument creates the
// job, opens the card over the screen's window and waits for the document. The two sides meet only
// in the shared job: a timer here reads its progress, and cancelling marks it so that the flow
// drops the result. Both ways of closing end in finish(), after which the card deletes itself, so
// the flow holds it through a QPointer and tests that before each use.
DocumentProgressDialog::DocumentProgressDialog(QWidget* screen, const QString& objectName,
                                               std::shared_ptr<PdfJob> job, const QLocale& locale,
                                               const QString& text)
    : QDialog(screen->window()), _job(std::move(job)) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setLayoutDirection(locale.textDirection());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(
        styledLabel(AppText::of(locale, text), TextStyle::bodyLarge, this));
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("documentProgressBar"));
    // An equal minimum and maximum puts QProgressBar in its busy state, which lasts until follow()
    // sets a real range.
    _bar->setRange(0, 0);
    _bar->setMinimumWidth(280);
    _bar->setTextVisible(false);
    layout->addWidget(_bar);
    auto* cancel = new QPushButton(AppText::of(locale, QStringLiteral("إلغاء")), this);
    cancel->setObjectName(QStringLiteral("documentProgressCancel"));
    // Otherwise Enter could press this button as the dialog's default and cancel the document.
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

// The job is cancelled before the card closes, so when the flow resumes it finds isCancelled() set
// and neither offers the document nor reports an error.
void DocumentProgressDialog::reject() {
    _job->cancel();
    finish();
}

void DocumentProgressDialog::finish() {
    _poll.stop();
    // Names the base class on purpose: a plain reject() would call the override above, which
    // cancels the job and calls finish() again without end.
    QDialog::reject();
    // Deferred because this can run inside the clicked signal of a button the card owns.
    deleteLater();
}

QFuture<void> makeLongDocument(LongDocument document) {
    // The screen may be destroyed while the flow is suspended, so it is tested again after the
    // wait.
    QPointer<QWidget> screen = document.actions.screen;
    if (!screen)
        co_return;
    auto job = std::make_shared<PdfJob>();
    QPointer<DocumentProgressDialog> progress =
        new DocumentProgressDialog(screen, document.progressName, job, document.actions.locale);
    progress->open();
    try {
        QFuture<MadeDocument> making = document.make(job);
        const MadeDocument made = co_await making;
        if (progress)
            progress->finish();
        // A document can still arrive complete after a cancel; it is dropped here.
        if (!screen || job->isCancelled())
            co_return;
        QFuture<void> offered = PdfService::showPdfActions(document.actions, made.fileName, made.bytes);
        co_await offered;
    } catch (...) {
        // An error from showPdfActions also lands here, when the card has already been finished
        // and may be gone.
        if (progress)
            progress->finish();
        if (screen && !job->isCancelled()) {
            const QString reason = friendlyError(std::current_exception());
            if (document.failed)
                document.failed(reason);
            else
                SnackBar::show(screen, {.text = AppText::of(document.actions.locale, document.failurePrefix) + reason,
                                        .tone = MessageTone::error,
                                        .durationMs = 4000});
        }
    }
}

} // namespace tamvoria
