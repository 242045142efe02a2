// One run of the cloud restore, as an object owned by the calling screen: when
// the screen goes, the run goes with it and its coroutine is abandoned at the
// next wait, so nothing more is shown and nothing is restored. The busy dialog
// it has open closes with it.
#include "presentation/widgets/settings/cloud_restore.h"

#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/backup_service.h"
#include "core/services/backup_trace_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/import_progress_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/cloud_providers.h"

#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace cloud_restore_detail {

constexpr int kErrorMessageMs = 5000;

// Keeps what the coroutine uses between its waits. The locale is a copy, but the container is a
// reference and must outlive the run.
class CloudRestoreRun final : public QObject {
  public:
    CloudRestoreRun(QWidget* context, ProviderContainer& container)
        : QObject(context), _context(context), _container(container),
          _locale(container.read(localeProvider).state()) {}
    // The busy dialog is opened on the window, not on the run, so deleting the run would not take
    // it away without this call.
    ~CloudRestoreRun() override { closeBusy(); }

    QFuture<void> run(CloudRestoreRequest request);

  private:
    // For literals in this file, read as UTF-8. The overload below takes texts that arrive at run
    // time, such as the message of a download result.
    QString text(const char* arabic) const { return AppText::of(_locale, QString::fromUtf8(arabic)); }
    QString text(const QString& arabic) const { return AppText::of(_locale, arabic); }
    QWidget* window() const { return _context->window(); }

    // Closes the one before it first, so a run has at most one busy dialog, even when the password
    // loop comes through here again.
    void showBusy(const QString& message) {
        closeBusy();
        _busy = new ImportProgressDialog(window(), message);
        _busy->setObjectName(QStringLiteral("cloudRestoreBusyDialog"));
        _busy->open();
    }
    // May be called at any time: the pointer is null when no dialog was opened or the window has
    // already destroyed it, and clearing it makes a second call do nothing.
    void closeBusy() {
        if (_busy)
            _busy->finish();
        _busy.clear();
    }
    void showError(const QString& message) {
        SnackBar::show(_context, {message, MessageTone::error, kErrorMessageMs});
    }

    QFuture<int> askConfirmation(const CloudBackupInfo& backup);
    QFuture<std::optional<QString>> askPassword(const QString& message);
    void endApplication(const QString& title, const QString& message);

    // The run's parent too, so it is there as long as the run is. restoreFromCloud makes no run
    // for a null context.
    QWidget* _context;
    ProviderContainer& _container;
    QLocale _locale;
    QPointer<ImportProgressDialog> _busy;
};

// Names the date of the backup, which matters most when the run picked the newest one itself and
// the user has not seen which it is.
QFuture<int> CloudRestoreRun::askConfirmation(const CloudBackupInfo& backup) {
    auto* dialog =
        new AppDialog(window(), QStringLiteral("cloudRestoreConfirmDialog"), text("استرجاع بياناتك"),
                      text("سيتم استبدال البيانات الحالية على هذا الجهاز بالنسخة المحفوظة بتاريخ") +
                          QLatin1Char(' ') + ltrIsolated(backup.dateFormatted()) + QStringLiteral(".\n\n") +
                          text("تُحفظ نسخة من البيانات الحالية قبل الاستبدال."));
    dialog->makeQuestion(dialog->addButton(text("إلغاء"), QDialog::Rejected, QStringLiteral("cancelButton")));
    dialog->addButton(text("استرجاع"), QDialog::Accepted, QStringLiteral("confirmButton"));
    return dialogAnswer(dialog);
}

// The entry trimmed (an empty one too: the facade then asks again), or none
// when cancelled.
QFuture<std::optional<QString>> CloudRestoreRun::askPassword(const QString& message) {
    auto* dialog = new AppDialog(window(), QStringLiteral("cloudRestorePasswordDialog"),
                                 text("كلمة مرور النسخة"), message);
    QLineEdit* password =
        iconField(text("كلمة مرور النسخة"), AppIcon::lock, QStringLiteral("backupPasswordField"), dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;")); // "•"
    dialog->body()->addWidget(password);
    dialog->addButton(text("إلغاء"), QDialog::Rejected, QStringLiteral("cancelButton"));
    dialog->addButton(text("استرجاع"), QDialog::Accepted, QStringLiteral("confirmButton"), true);
    // Enter in the field gives the same answer as the confirm button.
    connect(password, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // Shared because the connected lambda outlives this function and a QPromise cannot be copied
    // into it. If the dialog is destroyed unanswered, the last reference goes with the connection
    // and the unfinished promise cancels its future; run() passes none as the fallback for that.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    connect(dialog, &QDialog::finished, dialog, [promise, password](int answer) {
        promise->addResult(answer == QDialog::Accepted ? std::optional(password->text().trimmed())
                                                       : std::nullopt);
        promise->finish();
    });
    // The future returned here carries only the button's code, so it is dropped; the text travels
    // through the promise, which is connected before this call.
    dialogAnswer(dialog);
    password->setFocus();
    return promise->future();
}

// The last dialog: its one button ends the application.
void CloudRestoreRun::endApplication(const QString& title, const QString& message) {
    auto* dialog = new AppDialog(window(), QStringLiteral("cloudRestoreDoneDialog"), title, message, false);
    dialog->addButton(text("إغلاق التطبيق"), QDialog::Accepted, QStringLiteral("closeAppButton"), true);
    // Connected without the run as context on purpose: the run is scheduled for deletion soon
    // after this dialog is up, and the button must still work then.
    connect(dialog, &QDialog::finished, [] { exitApplication(0); });
    dialogAnswer(dialog);
}

// Whatever can be refused, cancelled or found broken comes before the restore, and each co_return
// up to there leaves the restore unstarted. Once it has started, success and failure both lead to
// endApplication.
QFuture<void> CloudRestoreRun::run(CloudRestoreRequest request) {
    // Refused before anything is fetched: a restore that cannot be put in
    // place would end the application for nothing.
    try {
        _container.read(backupServiceProvider).refuseWhenReadOnly();
    } catch (const AppMessageError& e) {
        BackupTraceService::recordRefusal(trace_events::cloudRestoreRefused, errorText(e));
        showError(e.appMessage().in(_locale));
        co_return;
    }
    TamvoriaCloudService& cloud = _container.read(cloudServiceProvider);
    std::optional<CloudBackupInfo> backup = request.backup;
    if (!backup) {
        showBusy(text("جاري البحث عن نسخك الاحتياطية..."));
        std::vector<CloudBackupInfo> listed;
        try {
            QFuture<std::vector<CloudBackupInfo>> listing = cloud.listBackups();
            listed = co_await listing;
        } catch (const std::exception& e) {
            // A failed listing is only logged. The list stays empty, so the user gets the same
            // message as with no backups at all.
            AppLogger::w(QStringLiteral("Cloud restore: listing failed"), e);
        }
        closeBusy();
        if (listed.empty()) {
            showError(text("لا توجد نسخ احتياطية سحابية"));
            co_return;
        }
        // Nothing is sorted here: this is the newest backup only as long as the service lists the
        // newest first.
        backup = listed.front();
    }

    // Without `confirm` only this question is skipped; the password question and the check of the
    // file still take place.
    if (request.confirm) {
        QFuture<int> asking = future_coro::resultOr(askConfirmation(*backup), int(QDialog::Rejected));
        if (co_await asking != QDialog::Accepted)
            co_return;
    }

    // The facade answers "needs a password" until one opens the backup; the
    // user may try as often as they like, or cancel.
    std::optional<QString> password;
    CloudRestoreResult result;
    // The first pass sends no password. If the answer is needsPassword and the user enters "abc",
    // the second pass downloads again with "abc". An empty entry is still a value, not none, so it
    // also goes round again; only none ends the run.
    for (;;) {
        showBusy(text("جاري تحميل بياناتك من السحابة..."));
        QFuture<CloudRestoreResult> downloading = cloud.downloadBackup(
            backup->id, CloudDownloadOptions{.backupPassword = password, .expectedSize = backup->sizeBytes});
        result = co_await downloading;
        closeBusy();
        if (!result.needsPassword)
            break;
        QFuture<std::optional<QString>> asking =
            future_coro::resultOr(askPassword(text(result.message)), std::optional<QString>());
        const std::optional<QString> entered = co_await asking;
        if (!entered)
            co_return;
        password = *entered;
    }
    // Both are tested because the path is dereferenced below, and a success without a file leaves
    // nothing to restore.
    if (!result.success || !result.filePath) {
        showError(text(result.message));
        co_return;
    }

    // From here on this function has to delete the downloaded file, both when the check rejects it
    // and after the restore.
    const QString file = *result.filePath;
    BackupInfo info;
    try {
        info = BackupService::inspect(file);
    } catch (const BackupFormatError& e) {
        BackupTraceService::recordRefusal(trace_events::cloudRestoreRefused, e.message(),
                                          {{"backupId", backup->id.toStdString()}});
        TamvoriaCloudService::_deleteQuietly(file);
        showError(e.message());
        co_return;
    }

    showBusy(text("جاري الاسترجاع..."));
    // Fetched on this thread, so the worker does not touch the container. The service has to live
    // until the restore is over.
    BackupService* backups = &_container.read(backupServiceProvider);
    QFuture<QString> restoring = QtConcurrent::run([backups, info] { return backups->restore(info); });
    // Holds the failure as text, so that deleting the file and closing the busy dialog are written
    // once for both outcomes.
    std::optional<QString> failure;
    try {
        co_await restoring;
    } catch (...) {
        failure = friendlyError(std::current_exception());
        AppLogger::e(QStringLiteral("Cloud restore: the restore failed"), *failure);
    }
    TamvoriaCloudService::_deleteQuietly(file);
    closeBusy();
    // The live handle may be closed either way: the application must start again.
    if (failure)
        endApplication(QStringLiteral("تعذر استرجاع البيانات"), *failure);
    else
        endApplication(text("تم استرجاع بياناتك ✓"),
                       text("سيُغلق التطبيق الآن. افتحه مرة أخرى لاستخدام البيانات المستعادة."));
}

} // namespace cloud_restore_detail

QFuture<void> restoreFromCloud(QWidget* context, ProviderContainer& container, CloudRestoreRequest request) {
    if (!context)
        return QtFuture::makeReadyFuture();
    auto* run = new cloud_restore_detail::CloudRestoreRun(context, container);
    // The coroutine runs at once, up to its first unfinished wait. Deletion goes through
    // deleteLater, after a normal end or an exception, and `run` is the context of both
    // continuations, so they are not called on a run that its screen has already destroyed.
    QFuture<void> done = run->run(std::move(request));
    // The run lives until it ends (or its screen goes first).
    done.then(run, [run] { run->deleteLater(); }).onFailed(run, [run] { run->deleteLater(); });
    return done;
}

} // namespace tamvoria
