// The local-backup card: its rows, the status it follows, and its four
// actions. The copies run on the database worker (they read the live file
// through its handle), the inspection and the restore on a pool thread.
#include "presentation/widgets/settings/backup_settings_card.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/backup_service.h"
#include "core/services/backup_trace_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/settings/backup_to_folder.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace backup_card_detail {

// Four seconds, shared by the card's own messages and by the failure bar that restoreAndEnd shows
// once the card is gone.
constexpr int kMessageMs = 4000;

// Lets showStatus write its three dates through the same wording and isolation as formatDate.
QString dateText(const std::optional<QDateTime>& at, const QLocale& locale) {
    return BackupSettingsCard::formatDate(at, locale);
}

// Restores on a pool thread, then shows the last dialog over `window`. A
// failure is raised to the card when it is still there, else shown over the
// window, whose database has been put back as it was.
QFuture<void> restoreAndEnd(QPointer<QWidget> window, QPointer<BackupSettingsCard> card,
                            std::shared_ptr<BackupService> backups, BackupInfo info, QLocale locale) {
    // The lambda holds its own copies of the service pointer and the backup info, so the restore
    // can run to its end even if the card, and whatever it held, is destroyed meanwhile.
    QFuture<QString> restoring = QtConcurrent::run([backups, info] { return backups->restore(info); });
    QString safetyCopy;
    try {
        safetyCopy = co_await restoring;
    } catch (...) {
        // Both pointers are looked at again after the wait, because either widget may have been
        // closed during it. With the card still alive nothing is shown here: the rethrow below
        // reaches the catch in BackupCardRun::run, which shows the same text, so the user gets one
        // message and not two.
        if (!card && window)
            SnackBar::show(window, {AppText::of(locale, QStringLiteral("خطأ: ")) +
                                        friendlyError(std::current_exception()),
                                    MessageTone::error, kMessageMs});
        // Rethrown even after the bar was shown, so that the steps below, which announce a
        // finished restore, are not reached.
        throw;
    }
    // The window may have closed during the restore. The active window then carries the dialog,
    // and that can be null when the application has none.
    QWidget* host = window ? window.data() : QApplication::activeWindow();
    auto* done = new AppDialog(
        host, QStringLiteral("backupRestoreDoneDialog"), AppText::of(locale, QStringLiteral("تمت الاستعادة")),
        AppText::of(locale,
                    QStringLiteral("سيُغلق التطبيق الآن. افتحه مرة أخرى لاستخدام البيانات المستعادة.")) +
            QStringLiteral("\n\n") +
            AppText::of(locale, QStringLiteral("نسخة من بياناتك السابقة محفوظة في:")) + u'\n' +
            ltrIsolated(safetyCopy),
        false);
    done->addButton(AppText::of(locale, QStringLiteral("إغلاق التطبيق")), QDialog::Accepted,
                    QStringLiteral("closeAppButton"), true);
    // Tied to finished and not to the button, so closing the dialog in another way, such as with
    // Escape, ends the application too. The running process must not go on over the replaced data.
    // No card is captured, so this works after the card is gone.
    QObject::connect(done, &QDialog::finished, [] { exitApplication(0); });
    // The answer is not awaited, since there is no choice to read from it: the connection above
    // does the exit.
    dialogAnswer(done);
}

} // namespace backup_card_detail

// The busy guard every action runs through.
struct BackupCardRun {
    // Takes QPointers because the wait can outlast the card, and takes the action by value so that
    // the lambda lives in the coroutine's frame until the end. The actions capture a raw card
    // pointer, which holds at the call because the card has just been checked and nothing is
    // awaited in between. Exceptions of the action end here as a message, so callers may drop the
    // returned future.
    static QFuture<void> run(QPointer<BackupSettingsCard> card, QPointer<ProviderContainer> container,
                             std::function<QFuture<void>()> action) {
        // A second action is dropped, not queued: pressing restore while a backup is being written
        // returns a finished future and changes nothing.
        if (!card || card->_busy)
            co_return;
        // Set before the action starts, so that an action which opens a file dialog cannot be
        // started twice while that dialog is open.
        card->setBusy(true);
        try {
            // The call itself is inside the try, since an action may throw before it returns a
            // future, as the plain lambda of clearMirrorFolder can.
            QFuture<void> working = action();
            co_await working;
        } catch (const future_coro::CancelledError&) {
            // The card went away in the middle; what it started stands.
        } catch (...) {
            // Without the card there is no place for the message; restoreAndEnd has by then shown
            // its own failure over the window.
            if (card)
                card->message(card->text(QStringLiteral("خطأ: ")) + friendlyError(std::current_exception()),
                              true);
        }
        // Reached after success, failure and cancellation alike, so the controls come back in each
        // case, and the status is read again even when an action failed halfway, for example after
        // the folder was stored but the copy into it failed.
        if (card)
            card->setBusy(false);
        // The card and the dashboard show fresh dates.
        if (container)
            container->invalidate(backupStatusProvider);
    }
};

// Builds the rows from top to bottom, fills them from an empty status, then subscribes to the real
// one. The locale is read once here, and the row titles are looked up with it at this point.
BackupSettingsCard::BackupSettingsCard(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), _container(container), _locale(container.read(localeProvider).state()) {
    setObjectName(QStringLiteral("backupSettingsCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("backupProgress"));
    // Equal ends make Qt draw a moving bar without a percentage: the actions report no progress,
    // only that they are running.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(4);
    _progress->setVisible(false);
    column->addWidget(_progress);

    // Has no click action; showStatus decides whether it is visible.
    _reminder = new SettingsListRow(
        {.icon = AppIcon::warning,
         .title = text(QStringLiteral("احفظ نسخة خارج هذا الجهاز")),
         .subtitle = text(
             QStringLiteral("إذا تعطل الجهاز تضيع البيانات. احفظ نسخة على فلاش USB أو اختر مجلداً إضافياً.")),
         .showTrailing = false},
        QStringLiteral("backupReminderRow"), this);
    // Set again because the row data above names the icon without a colour.
    _reminder->setIcon(AppIcon::warning, dashboard_colors::orange);
    column->addWidget(_reminder);
    _backupNow = new SettingsListRow(
        {.icon = settings_icons::backup, .title = text(QStringLiteral("نسخ احتياطي الآن"))},
        QStringLiteral("backupNowRow"), this, [this] { backupNow(); });
    column->addWidget(_backupNow);
    // Informs only: the daily copy is not started from here, so the row gets no callback and
    // setBusy leaves it alone.
    _automatic = new SettingsListRow({.icon = AppIcon::schedule,
                                      .title = text(QStringLiteral("النسخ التلقائي اليومي")),
                                      .showTrailing = false},
                                     QStringLiteral("autoBackupRow"), this);
    column->addWidget(_automatic);
    _mirror = new SettingsListRow(
        {.icon = settings_icons::usb, .title = text(QStringLiteral("مجلد إضافي للنسخ التلقائي"))},
        QStringLiteral("mirrorFolderRow"), this, [this] { chooseMirrorFolder(); });
    _clearMirror = new QToolButton();
    _clearMirror->setObjectName(QStringLiteral("clearMirrorButton"));
    _clearMirror->setAutoRaise(true);
    _clearMirror->setIcon(AppIcons::icon(AppIcon::close, 20, mutedTextColor(this)));
    _clearMirror->setToolTip(text(QStringLiteral("إلغاء المجلد الإضافي")));
    connect(_clearMirror, &QToolButton::clicked, this, [this] { clearMirrorFolder(); });
    _mirror->setTrailingWidget(_clearMirror);
    column->addWidget(_mirror);
    // The subtitle is looked up first and its extension isolated afterwards. The Arabic text is
    // the lookup key, so isolating marks put in before the lookup would make it a different key.
    _restore = new SettingsListRow(
        {.icon = settings_icons::restore,
         .title = text(QStringLiteral("استعادة من نسخة احتياطية")),
         // The extension kept whole beside Arabic words.
         .subtitle = text(QStringLiteral("اختر ملف .tamvoria"))
                         .replace(QStringLiteral(".tamvoria"), ltrIsolated(QStringLiteral(".tamvoria")))},
        QStringLiteral("restoreBackupRow"), this, [this] { restore(); });
    column->addWidget(_restore);

    // Gives the rows their subtitles and hides what needs a status before one has been read. It
    // must come after the last row is created, because showStatus uses the row pointers unchecked.
    showStatus({});
    // The callback uses this card, so the subscription is held as a member and ends with it.
    _status = std::make_unique<ProviderSubscription>(container.listen(
        backupStatusProvider,
        [this](const AsyncValue<BackupStatus>& status) {
            // While it is read again (behind the day's automatic backup) the
            // last status read stays: the dates and the folder did not go away.
            showStatus(status.hasValue() ? status.value() : BackupStatus{});
        },
        true));
}

BackupSettingsCard::~BackupSettingsCard() = default;

// A missing date becomes the words for "not done yet". A present one is converted to local time
// and isolated left to right, so its digits and separators keep their order inside an Arabic line.
// The locale affects just the wording for the missing date.
QString BackupSettingsCard::formatDate(const std::optional<QDateTime>& at, const QLocale& locale) {
    if (!at)
        return AppText::of(locale, QStringLiteral("لم يتم بعد"));
    return ltrIsolated(formatDisplayDateTime(at->toLocalTime()));
}

QString BackupSettingsCard::text(const QString& arabic) const {
    return AppText::of(_locale, arabic);
}

// Writes every changing part of the rows anew on each call, in both directions, so that nothing of
// an earlier status stays behind. It may therefore be called any number of times, with an empty
// status too.
void BackupSettingsCard::showStatus(const BackupStatus& status) {
    using backup_card_detail::dateText;
    _reminder->setVisible(status.needsExternalBackupReminder);
    _backupNow->setSubtitle(text(QStringLiteral("آخر نسخة خارجية:")) + u' ' +
                            dateText(status.lastExternalBackupAt, _locale));
    // The automatic row's date is the automatic copy's: a copy made by hand
    // since is shown on its own row, and must not read as the daily one done.
    QString automatic = text(QStringLiteral("آخر نسخة:")) + u' ' +
                        dateText(status.lastAutoBackupAt, _locale) + u'\n' +
                        text(QStringLiteral("يحتفظ التطبيق بآخر 14 نسخة على هذا الجهاز"));
    if (status.autoBackupFailedAt)
        automatic += u'\n' + text(QStringLiteral("تعذر آخر نسخ تلقائي:")) + u' ' +
                     dateText(status.autoBackupFailedAt, _locale);
    // A reason counts only together with a failure date. The subtitle thus has two lines when
    // nothing failed, three for a failure without a reason and four with one.
    if (status.autoBackupFailedAt && status.autoBackupFailureReason)
        automatic += u'\n' + text(*status.autoBackupFailureReason);
    _automatic->setSubtitle(automatic);
    // Both branches set the icon, so the orange warning goes away once a later status carries no
    // failure.
    _automatic->setIcon(status.autoBackupFailedAt ? AppIcon::warning : AppIcon::schedule,
                        status.autoBackupFailedAt ? dashboard_colors::orange : QColor());
    // An unset folder and an empty path both mean that there is none. The same flag picks the
    // subtitle and shows the clear button, so the two cannot disagree.
    const bool mirrored = status.mirrorFolder && !status.mirrorFolder->isEmpty();
    _mirror->setSubtitle(mirrored
                             ? ltrIsolated(*status.mirrorFolder)
                             : text(QStringLiteral("فلاش USB أو مجلد Google Drive / OneDrive (اختياري)")));
    _clearMirror->setVisible(mirrored);
}

// The flag is what BackupCardRun::run tests; disabling the controls shows it to the user. An
// action called from code while busy is still stopped by the flag. A new control that starts an
// action belongs in this list.
void BackupSettingsCard::setBusy(bool busy) {
    _busy = busy;
    _progress->setVisible(busy);
    for (QWidget* w : std::initializer_list<QWidget*>{_backupNow, _mirror, _clearMirror, _restore})
        w->setEnabled(!busy);
}

void BackupSettingsCard::message(const QString& text, bool error) {
    SnackBar::show(this,
                   {text, error ? MessageTone::error : MessageTone::info, backup_card_detail::kMessageMs});
}

QFuture<void> BackupSettingsCard::backupNow() {
    return BackupCardRun::run(this, &_container, [this] { return doBackupNow(); });
}

QFuture<void> BackupSettingsCard::chooseMirrorFolder() {
    return BackupCardRun::run(this, &_container, [this] { return doChooseMirrorFolder(); });
}

// The service is fetched before the run and captured instead of the card. The change is made
// directly in the call, and the ready future merely gives run something to await. The button
// disappears through the status read that follows, not from here.
QFuture<void> BackupSettingsCard::clearMirrorFolder() {
    auto backups = holdValue(_container, backupServiceProvider);
    return BackupCardRun::run(this, &_container, [backups] {
        backups->setMirrorFolder(std::nullopt);
        return QtFuture::makeReadyFuture();
    });
}

QFuture<void> BackupSettingsCard::restore() {
    return BackupCardRun::run(this, &_container, [this] { return doRestore(); });
}

QFuture<void> BackupSettingsCard::doBackupNow() {
    QFuture<std::optional<QString>> writing = writeBackupToChosenFolder(_container, _locale, this);
    // No path means that no copy was written, for instance when the choice was cancelled, and then
    // nothing is said.
    if (const std::optional<QString> path = co_await writing)
        message(backupSavedText(*path, _locale));
}

QFuture<void> BackupSettingsCard::doChooseMirrorFolder() {
    // The three services are taken before the first wait and kept in the coroutine's frame, so the
    // steps after the folder dialog do not go back to the container.
    auto dialogs = holdValue(_container, fileDialogsProvider);
    auto db = holdValue(_container, databaseProvider);
    auto backups = holdValue(_container, backupServiceProvider);
    const std::optional<QString> confirm = text(QStringLiteral("اختيار المجلد"));
    QFuture<std::optional<QString>> choosing = dialogs->chooseFolder(confirm);
    const std::optional<QString> folder = co_await choosing;
    // Cancelling leaves the folder chosen earlier as it was.
    if (!folder)
        co_return;
    // Stored before the copy runs, so that the copy finds the new folder. If the copy then throws,
    // the folder stays stored and the user sees the error from run in place of the message below.
    backups->setMirrorFolder(folder);
    // A fresh automatic backup lands in the new folder at once.
    QFuture<std::optional<QString>> writing =
        db->run([backups] { return backups->runAutoBackupIfDue({.force = true}); });
    co_await writing;
    message(text(QStringLiteral("سيتم حفظ نسخة تلقائية يومية في هذا المجلد أيضاً")));
}

// Goes through choosing, inspecting, confirming and restoring. The first three only read, so
// leaving at any of them keeps the current data; the live database is replaced in the last.
QFuture<void> BackupSettingsCard::doRestore() {
    auto dialogs = holdValue(_container, fileDialogsProvider);
    auto backups = holdValue(_container, backupServiceProvider);
    QFuture<std::optional<QString>> choosing =
        dialogs->openFile({{QStringLiteral("Tamvoria"), {QStringLiteral("tamvoria"), QStringLiteral("db")}}});
    const std::optional<QString> file = co_await choosing;
    if (!file)
        co_return;
    // The path is copied into the lambda, since the work runs on another thread.
    QFuture<BackupInfo> inspecting =
        QtConcurrent::run([path = *file] { return BackupService::inspect(path); });
    BackupInfo info;
    try {
        info = co_await inspecting;
    } catch (const BackupFormatError& e) {
        // A file that is not a usable backup is an expected answer: it is recorded and shown in
        // its own words, without the general error prefix. Other exceptions pass on to run.
        BackupTraceService::recordRefusal(trace_events::restoreRefused, e.message(),
                                          {{"backupPath", file->toStdString()}});
        message(e.message(), true);
        co_return;
    }
    // A question that ends without an answer counts as Rejected, so data is replaced only after an
    // explicit Accepted.
    QFuture<int> asking = future_coro::resultOr(confirmRestore(info), int(QDialog::Rejected));
    if (co_await asking != QDialog::Accepted)
        co_return;
    // A free function does the rest, given the window and the card as guarded pointers, so it can
    // report the outcome even if the settings screen is left during the restore.
    QFuture<void> restoring = backup_card_detail::restoreAndEnd(window(), this, backups, info, _locale);
    co_await restoring;
}

// Shows what the inspection found, so the user can recognise the backup before agreeing. The
// returned future carries the dialog's result code, which doRestore compares with Accepted.
QFuture<int> BackupSettingsCard::confirmRestore(const BackupInfo& info) {
    auto* dialog = new AppDialog(window(), QStringLiteral("backupRestoreConfirmDialog"),
                                 text(QStringLiteral("استعادة نسخة احتياطية")), QString());
    dialog->setMinimumWidth(420);
    QVBoxLayout* body = dialog->body();
    // The line is left out when the backup names no company.
    if (const auto company = info.companyName())
        body->addWidget(styledLabel(text(QStringLiteral("الشركة:")) + u' ' + *company, TextStyle::bodyMedium,
                                    dialog, QColor(), QStringLiteral("restoreCompanyLine")));
    body->addWidget(
        styledLabel(text(QStringLiteral("تاريخ النسخة:")) + u' ' + formatDate(info.createdAt(), _locale),
                    TextStyle::bodyMedium, dialog, QColor(), QStringLiteral("restoreDateLine")));
    const QString separator = QStringLiteral("  ·  ");
    // Plain digits without grouping: 1250 accounts, 40 invoices and 7 products read as 1250, 40
    // and 7, each after its caption, with the dot between them.
    body->addWidget(styledLabel(
        text(QStringLiteral("الحسابات:")) + u' ' + QString::number(info.accountCount) + separator +
            text(QStringLiteral("الفواتير:")) + u' ' + QString::number(info.invoiceCount) + separator +
            text(QStringLiteral("الأصناف:")) + u' ' + QString::number(info.productCount),
        TextStyle::bodyMedium, dialog, QColor(), QStringLiteral("restoreCountsLine")));
    body->addWidget(
        styledLabel(text(QStringLiteral("ستُستبدل جميع البيانات الحالية بهذه النسخة. ستُحفظ نسخة من "
                                        "بياناتك الحالية تلقائياً قبل الاستعادة.")),
                    TextStyle::bodyMedium, dialog, errorColor(), QStringLiteral("restoreWarningLine")));
    dialog->makeQuestion(
        dialog->addButton(text(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton")));
    QPushButton* confirm = dialog->addButton(text(QStringLiteral("استعادة")), QDialog::Accepted,
                                             QStringLiteral("confirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    confirm->setProperty("tone", QStringLiteral("danger"));
    return dialogAnswer(dialog);
}

} // namespace tamvoria
