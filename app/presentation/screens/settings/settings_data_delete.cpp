// "حذف جميع البيانات" of the data section: a warning that names what goes,
// then, in one job on the database worker, a safety copy of the company in
// the automatic backups folder and every table emptied and seeded again in
// one transaction; then the device's local account removed, as the warning
// promises, so that the setup wizard follows. Without the safety copy
// nothing is deleted. The cloud link is left: its backups are another way
// back to the deleted data.
#include "core/services/backup_service.h"
#include "core/services/backup_trace_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_errors.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/auth_provider.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"
#include "tables/local_profiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_data_delete_detail {

constexpr int kMessageMs = 4000;
// Long enough to read where the safety copy went.
constexpr int kDoneMessageMs = 10000;

const QString kSafetyCopyNote =
    QStringLiteral("قبل الحذف تُحفظ نسخة أمان من البيانات في مجلد النسخ الاحتياطية.");

QLabel* boldRed(const QString& text, QWidget* parent) {
    QLabel* label =
        styledLabel(text, TextStyle::bodyLarge, parent, errorColor(), QStringLiteral("deleteAllWarning"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QFuture<int> askToDeleteAll(QWidget* parent, const SettingsScreen& screen) {
    auto* dialog = new AppDialog(parent, QStringLiteral("deleteAllDataDialog"),
                                 screen.lookedUp(QStringLiteral("حذف جميع البيانات")), QString());
    dialog->setMinimumWidth(400);
    // The title carries the red delete-forever sign.
    dialog->setTitleSign(iconLabel(AppIcon::deleteForever, 24, errorColor(), dialog));
    QVBoxLayout* body = dialog->body();
    body->addWidget(boldRed(screen.lookedUp(QStringLiteral("تحذير: هذا الإجراء لا يمكن التراجع عنه!")), dialog));
    for (const char* line : {"سيتم حذف جميع البيانات المحلية بما في ذلك:", "• جميع الحسابات والقيود",
                             "• جميع الفواتير والمعاملات", "• جميع العملاء والموردين",
                             "• بيانات تسجيل الدخول المحفوظة", "ستحتاج لتسجيل الدخول مرة أخرى."})
        body->addWidget(styledLabel(screen.lookedUp(QString::fromUtf8(line)), TextStyle::bodyMedium, dialog));
    body->addWidget(styledLabel(screen.lookedUp(kSafetyCopyNote), TextStyle::bodyMedium, dialog, QColor(),
                                QStringLiteral("deleteAllSafetyNote")));
    dialog->makeQuestion(
        dialog->addButton(screen.lookedUp(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton")));
    QPushButton* confirm = dialog->addButton(screen.lookedUp(QStringLiteral("حذف جميع البيانات")), QDialog::Accepted,
                                             QStringLiteral("confirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    confirm->setProperty("tone", QStringLiteral("danger"));
    return dialogAnswer(dialog);
}

} // namespace settings_data_delete_detail

QFuture<void> deleteAllDataFlow(SettingsScreen* screen) {
    using namespace settings_data_delete_detail;
    QPointer<SettingsScreen> guard(screen);
    QPointer<QWidget> window(screen->window());
    QPointer<ProviderContainer> container(&screen->container());
    // Looked up now: the screen may be gone when the deletion ends.
    const QString doneText = screen->lookedUp(QStringLiteral("تم حذف جميع البيانات بنجاح"));
    const QString copyNote = screen->lookedUp(QStringLiteral("نسخة الأمان قبل الحذف في:"));
    QFuture<int> asking = askToDeleteAll(screen->window(), *screen);
    int answer = QDialog::Rejected;
    try {
        answer = co_await asking;
    } catch (const std::exception&) {
    }
    if (answer != QDialog::Accepted || !guard || !container)
        co_return;

    auto* progress = new BlockingProgressDialog(guard->lookedUp(QStringLiteral("جاري حذف جميع البيانات...")), guard->window());
    progress->setObjectName(QStringLiteral("deleteAllDataProgress"));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    QPointer<BlockingProgressDialog> shown(progress);

    std::optional<QString> failure;
    QString safetyCopy;
    auto db = holdValue(*container, databaseProvider);
    auto backups = holdValue(*container, backupServiceProvider);
    try {
        // One job: nothing is written between the copy and the wipe.
        QFuture<QString> emptying = db->run([db, backups] {
            const QString copy =
                backups->writeSafetyCopy(QString::fromLatin1(safety_copy_tags::beforeDeleteAll));
            db->deleteAllData();
            return copy;
        });
        safetyCopy = co_await emptying;
    } catch (...) {
        failure = friendlyError(std::current_exception());
        // Nothing was deleted (the copy comes first, the wipe is one transaction).
        BackupTraceService::recordRefusal(trace_events::deleteAllRefused,
                                          errorText(std::current_exception()));
    }
    if (!failure && container) {
        // The profiles went with the data: nobody is signed in on this device now.
        setState(*container, activeProfileProvider, std::optional<LocalProfile>());
        setState(*container, appUnlockedProvider, false);
        const DeleteAccountResult removed = container->read(authProvider).deleteAccount();
        if (!removed.success)
            failure = removed.message;
    }
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    if (failure) {
        if (guard)
            guard->showMessage({guard->lookedUp(QStringLiteral("حدث خطأ: ")) + *failure, MessageTone::error, kMessageMs});
        co_return;
    }
    // The setup wizard takes the window now; the message shows over it.
    const ScreenMessage done{doneText + u'\n' + copyNote + u'\n' + ltrIsolated(safetyCopy),
                             MessageTone::success, kDoneMessageMs};
    if (guard) {
        guard->showMessage(done);
        guard->router().goDiscarding(QStringLiteral("/"));
    } else if (window) {
        SnackBar::show(window, done);
    }
}

} // namespace tamvoria
