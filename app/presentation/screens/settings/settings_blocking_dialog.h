// The blocking runner of the settings screen's long operations (exports,
// imports, templates): the work runs under a progress dialog that cannot be
// dismissed, and its failure is written to the backup trace log and shown
// with the log's path. Steps:
//   1. the dialog opens (spinner and message) and is drawn;
//   2. the action starts; it must do its heavy work off the UI thread (the
//      database worker, a pool thread), so the event loop keeps the dialog
//      painted and the window alive meanwhile;
//   3. success: the dialog closes and the action's result is returned;
//   4. failure: an ERROR entry "settings.blocking_dialog" with the dialog
//      message in its details, the dialog closes, and while the screen is
//      still there a red bar for 12 seconds reads "حدث خطأ: " + the friendly
//      error + "\nتم حفظ التفاصيل في: " + the log's path, with "نسخ المسار"
//      putting exactly that path on the clipboard; nothing is returned and
//      the error goes no further.
// The dialog is closed whatever happened to the screen meanwhile: a dialog
// nobody can dismiss must never outlive its work.
#pragma once

#include "core/utils/future_coro.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class QLabel;

namespace tamvoria {

class BlockingProgressDialog final : public QDialog {
    Q_OBJECT
  public:
    BlockingProgressDialog(const QString& message, QWidget* parent);
    QString message() const;

  public slots:
    void reject() override {} // Escape does nothing

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* _message = nullptr;
};

namespace blocking_dialog_detail {

struct BlockingRun {
    QPointer<QWidget> screen;
    QPointer<BlockingProgressDialog> dialog;
    QString message;
};

BlockingRun openBlockingDialog(QWidget* screen, const QString& message);
// Finishes once the dialog has been drawn (or at once without a dialog).
QFuture<void> whenDrawn(QDialog* dialog);
void finishBlockingRun(const BlockingRun& run);
void failBlockingRun(const BlockingRun& run, const std::exception_ptr& error);

template <class F> struct ActionResult;
template <class T> struct ActionResult<QFuture<T>> { using type = T; };

template <class T>
QFuture<std::optional<T>> runBlocking(QWidget* screen, std::function<QFuture<T>()> action, QString message) {
    const BlockingRun run = openBlockingDialog(screen, message);
    QFuture<void> drawn = whenDrawn(run.dialog);
    co_await drawn;
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        QFuture<T> working = action();
        result = co_await working;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        failBlockingRun(run, failure);
        co_return std::nullopt;
    }
    finishBlockingRun(run);
    co_return result;
}

QFuture<bool> runBlockingVoid(QWidget* screen, std::function<QFuture<void>()> action, QString message);

} // namespace blocking_dialog_detail

// Runs `action` (a callable returning QFuture<T>) under the blocking dialog
// showing `dialogMessage` over the window of `screen`. The future holds the
// action's result, or none after a failure; for QFuture<void> actions it
// holds true after success and false after a failure.
template <class F> auto runWithBlockingDialog(QWidget* screen, F action, const QString& dialogMessage) {
    using T = typename blocking_dialog_detail::ActionResult<std::invoke_result_t<F&>>::type;
    if constexpr (std::is_void_v<T>)
        return blocking_dialog_detail::runBlockingVoid(
            screen, std::function<QFuture<void>()>(std::move(action)), dialogMessage);
    else
        return blocking_dialog_detail::runBlocking<T>(screen, std::function<QFuture<T>()>(std::move(action)),
                                                      dialogMessage);
}

} // namespace tamvoria
