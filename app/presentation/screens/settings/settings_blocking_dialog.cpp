// The blocking dialog, its drawing before the work starts, and the report of a failure.
#include "presentation/screens/settings/settings_blocking_dialog.h"

#include "core/localization/app_text.h"
#include "core/services/backup_trace_service.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPromise>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <memory>

namespace tamvoria {

namespace blocking_dialog_detail {

// Resolves its promise at the first paint of the watched dialog, or after a
// short bound when the platform never paints it (a hidden window).
class DrawnWatcher final : public QObject {
  public:
    // The watcher is a child of the dialog it watches, so it needs no other owner and can't
    // outlive it. The promise is shared because whenDrawn still takes its future from it after
    // creating the watcher.
    DrawnWatcher(QDialog* dialog, std::shared_ptr<QPromise<void>> promise)
        : QObject(dialog), _promise(std::move(promise)) {
        dialog->installEventFilter(this);
        // With the watcher as context object, the timer is dropped if the dialog is destroyed
        // within the 250 ms.
        QTimer::singleShot(250, this, [this] { finish(); });
    }
    // A dialog destroyed before its first paint still finishes the promise here. Otherwise the
    // last QPromise reference would cancel the future that the runner is awaiting.
    ~DrawnWatcher() override { finish(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Resolved after the paint has been handled, one turn later.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { finish(); });
        // The event is passed on, not consumed, so the dialog still paints normally.
        return QObject::eventFilter(watched, event);
    }

  private:
    void finish() {
        // Each paint queues a call, and the timer and the destructor add theirs, so finish() can
        // run many times. Only the first may finish the promise.
        if (_promise && !_promise->future().isFinished())
            _promise->finish();
    }
    std::shared_ptr<QPromise<void>> _promise;
};

BlockingRun openBlockingDialog(QWidget* screen, const QString& message) {
    QWidget* window = screen ? screen->window() : nullptr;
    auto* dialog = new BlockingProgressDialog(message, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the runner can go on to await the drawing and the
    // work.
    dialog->open();
    return BlockingRun{screen, dialog, message};
}

QFuture<void> whenDrawn(QDialog* dialog) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Without a dialog no paint can come, so the future is returned already finished.
    if (!dialog) {
        promise->finish();
        return promise->future();
    }
    new DrawnWatcher(dialog, promise);
    return promise->future();
}

void closeDialog(const BlockingRun& run) {
    // The dialog is a child of the screen's window and may have been destroyed with it; the
    // QPointer is then null and nothing is left to close.
    if (run.dialog) {
        // hide() is used because close() would end in closeEvent, which ignores every request.
        // deleteLater() then frees the dialog from the event loop.
        run.dialog->hide();
        run.dialog->deleteLater();
    }
}

void finishBlockingRun(const BlockingRun& run) {
    closeDialog(run);
}

void failBlockingRun(const BlockingRun& run, const std::exception_ptr& error) {
    // The entry is written before anything is shown, so the path is true.
    const QString path =
        BackupTraceService::recordError(trace_events::blockingDialogFailed, error,
                                        nlohmann::ordered_json{{"dialogMessage", run.message.toStdString()}});
    // Closing comes before the screen test, so the dialog goes away even when the screen no longer
    // exists. In that case the log entry is the only report.
    closeDialog(run);
    if (!run.screen)
        return;
    // In the interface's language, as friendlyError words the error itself.
    const auto looked = [](const QString& arabic) { return AppText::of(QLocale(), arabic); };
    // The shown path is isolated as left-to-right text inside the Arabic message, while the button
    // copies the plain path without those marks.
    SnackBar::show(run.screen,
                   ScreenMessage{.text = looked(QStringLiteral("حدث خطأ: ")) + friendlyError(error) + u'\n' +
                                         looked(QStringLiteral("تم حفظ التفاصيل في: ")) + ltrIsolated(path),
                                 .tone = MessageTone::error,
                                 .durationMs = 12000,
                                 .action = ScreenMessageAction{looked(QStringLiteral("نسخ المسار")), [path] {
                                                                   QGuiApplication::clipboard()->setText(
                                                                       path);
                                                               }}});
}

// The action and message are taken by value because the coroutine outlives the caller's arguments.
// The raw screen pointer is used only before the first co_await; afterwards the run's QPointer
// stands in for it.
QFuture<bool> runBlockingVoid(QWidget* screen, std::function<QFuture<void>()> action, QString message) {
    const BlockingRun run = openBlockingDialog(screen, message);
    QFuture<void> drawn = whenDrawn(run.dialog);
    co_await drawn;
    std::exception_ptr failure;
    // This covers both an exception thrown while the action starts and one that surfaces while its
    // future is awaited. Either way the caller gets false, not an exception.
    try {
        QFuture<void> working = action();
        co_await working;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        failBlockingRun(run, failure);
        co_return false;
    }
    finishBlockingRun(run);
    co_return true;
}

} // namespace blocking_dialog_detail

BlockingProgressDialog::BlockingProgressDialog(const QString& message, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("settingsBlockingDialog"));
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(20);
    row->addWidget(new BusySpinner(32, QColor(), this), 0, Qt::AlignVCenter);
    _message = styledLabel(message, TextStyle::bodyLarge, this, QColor(), QStringLiteral("blockingMessage"));
    _message->setMinimumWidth(220);
    row->addWidget(_message, 1);
}

QString BlockingProgressDialog::message() const {
    return _message->text();
}

void BlockingProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore(); // only the runner closes it
}

} // namespace tamvoria
