// The folder question, the copy on the database's worker and what is said after it.
#include "presentation/widgets/settings/backup_to_folder.h"

#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/backup_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/bidi_text.h"
#include "core/utils/file_save.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/cloud_providers.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"

#include <QDialog>
#include <QFileInfo>

namespace tamvoria {

namespace backup_to_folder_detail {

constexpr int kMessageMs = 4000;

// Asks whether to choose another folder after `folder` refused the copy.
QFuture<int> askForAnotherFolder(QWidget* parent, const QString& folder, const QLocale& locale) {
    // Rejected is both the Cancel button's code and the fallback handed to resultOr, so the caller
    // needs one test: anything but Accepted stops the backup.
    auto* dialog = new AppDialog(
        parent, QStringLiteral("folderNotWritableDialog"),
        AppText::of(locale, QStringLiteral("لا يمكن الحفظ في هذا المجلد")),
        AppMessage{QStringLiteral("لا يمكن الكتابة في المجلد (%1). اختر مجلداً آخر."), {ltrIsolated(folder)}}.in(
            locale));
    dialog->addButton(AppText::of(locale, QStringLiteral("إلغاء")), QDialog::Rejected,
                      QStringLiteral("cancelButton"));
    dialog->addButton(AppText::of(locale, QStringLiteral("اختيار مجلد آخر")), QDialog::Accepted,
                      QStringLiteral("chooseAnotherFolderButton"), true);
    return future_coro::resultOr(dialogAnswer(dialog), int(QDialog::Rejected));
}

// Coroutine: what it needs is held before its first wait.
QFuture<std::optional<QString>> writeInto(std::shared_ptr<FileDialogs> dialogs, std::shared_ptr<AppDatabase> db,
                                          std::shared_ptr<BackupService> backups, QPointer<QWidget> parent,
                                          QLocale locale) {
    const QString confirm = AppText::of(locale, QStringLiteral("حفظ النسخة هنا"));
    // After a folder refused the copy, the question opens beside it, not in it.
    std::optional<QString> startIn;
    // One pass asks for a folder and tries to write there. Only a folder that refused the copy
    // leads to another pass; a written copy, a cancelled choice and any other exception leave the
    // loop.
    for (;;) {
        QFuture<std::optional<QString>> choosing = chooseSaveFolder(*dialogs, confirm, startIn);
        const std::optional<QString> folder = co_await choosing;
        if (!folder)
            co_return std::nullopt;
        // The lambda holds its own reference to the service and its own copy of the folder, so the
        // worker needs nothing from the coroutine's locals.
        QFuture<QString> writing = db->run([backups, at = *folder] { return backups->backupToFolder(at); });
        // Still empty after the try block means that the folder refused. C++ allows no co_await
        // inside a catch handler, so the question has to wait until the handler is left.
        std::optional<QString> written;
        try {
            written = co_await writing;
        } catch (const FolderNotWritableError&) {
            // The service has logged it; the person is asked for another folder.
        }
        if (written) {
            // An empty path from finishSavedFile becomes none, which callers treat like a
            // cancelled choice: no success message is shown.
            const QString path = finishSavedFile(*written);
            co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
        }
        // The widget may have been destroyed during the copy; there is then no window to ask over.
        if (!parent)
            co_return std::nullopt;
        QFuture<int> asking = askForAnotherFolder(parent->window(), *folder, locale);
        if (co_await asking != QDialog::Accepted)
            co_return std::nullopt;
        // The parent of the refused folder: after "D:/data/backups" the next question starts in
        // "D:/data".
        startIn = QFileInfo(*folder).absolutePath();
    }
}

} // namespace backup_to_folder_detail

QFuture<std::optional<QString>> writeBackupToChosenFolder(ProviderContainer& container, const QLocale& locale,
                                                          QWidget* parent) {
    // Not a coroutine itself: the container is read here, before the first wait, and the held
    // values and the locale go into writeInto by value. The references given to this function
    // therefore need not outlive the call.
    return backup_to_folder_detail::writeInto(holdValue(container, fileDialogsProvider),
                                              holdValue(container, databaseProvider),
                                              holdValue(container, backupServiceProvider), parent, locale);
}

QString backupSavedText(const QString& path, const QLocale& locale) {
    return AppText::of(locale, QStringLiteral("تم حفظ النسخة الاحتياطية في")) + u'\n' + ltrIsolated(path);
}

QFuture<void> backUpToChosenFolder(QPointer<ProviderContainer> container, QPointer<QWidget> host) {
    // The UI thread's only: a second start while the folder is asked for does nothing.
    static bool running = false;
    if (!container || running)
        co_return;
    // Set before the first wait, so a second tap that arrives while the folder question is open
    // finds it set.
    running = true;
    // Read before the wait, because the container may be gone by the time the message is put
    // together.
    const QLocale locale = container->read(localeProvider).state();
    std::optional<ScreenMessage> said;
    try {
        QFuture<std::optional<QString>> writing = writeBackupToChosenFolder(*container, locale, host);
        if (const std::optional<QString> path = co_await writing)
            said = ScreenMessage{backupSavedText(*path, locale), MessageTone::info, backup_to_folder_detail::kMessageMs};
    } catch (...) {
        said = ScreenMessage{AppText::of(locale, QStringLiteral("خطأ: ")) + friendlyError(std::current_exception()),
                             MessageTone::error, backup_to_folder_detail::kMessageMs};
    }
    // Success, cancel and failure all arrive here, since the catch takes every exception. An early
    // return added between the try and this line would leave later starts blocked.
    running = false;
    // A cancelled choice left `said` empty and shows nothing. The host and the container are each
    // tested again, as either may have gone during the wait.
    if (said && host)
        SnackBar::show(host, *said);
    if (container)
        container->invalidate(backupStatusProvider);
}

} // namespace tamvoria
