// The account pane, its phone rows, and the sign-out and deletion flows.
#include "presentation/screens/settings/settings_account_section.h"

#include "core/services/account_deletion.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/future_coro.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/auth_provider.h"
#include "providers/providers.h"
#include "tables/local_profiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_account_detail {

// The colour of deletion: red 700, or on a dark theme the theme's error text,
// which keeps its contrast there.
QColor deletionRed() {
    // The theme is read at each call, so a widget takes the colour of the theme in force when it
    // is built.
    const AppThemeData& theme = AppTheme::current();
    return theme.dark ? theme.colors.errorText : QColor(0xD3, 0x2F, 0x2F);
}

// The pale red of the danger card: red 50 on a light theme, a red tint of
// the surface on a dark one.
QColor dangerCardFill() {
    const AppThemeData& theme = AppTheme::current();
    // On a dark theme the tint is mostly transparent and lets the surface show through, so whoever
    // uses this colour must keep its alpha. The light colour is opaque.
    return theme.dark ? withOpacity(theme.colors.error, 0.16) : QColor(0xFF, 0xEB, 0xEE);
}

// The colour comes from deletionRed(), so the headings and warnings match the deletion rows. Bold
// is set on a copy of the label's font, which keeps the size of the chosen text style.
QLabel* redLine(const QString& text, TextStyle style, QWidget* parent, bool bold = false) {
    QLabel* label = styledLabel(text, style, parent, deletionRed());
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace settings_account_detail

// Runs as a coroutine: it pauses while the question is open and the interface goes on working. The
// raw pointer is used only before that pause; afterwards the screen is reached through the guard
// alone.
QFuture<void> showLogoutDialog(SettingsScreen* screen) {
    QPointer<SettingsScreen> guard(screen);
    QFuture<bool> asking = askConfirmation(
        screen->window(), {.objectName = QStringLiteral("logoutDialog"),
                           .title = screen->lookedUp(QStringLiteral("تسجيل الخروج")),
                           .message = screen->lookedUp(QStringLiteral("هل أنت متأكد من رغبتك في تسجيل الخروج؟")),
                           .confirmText = screen->lookedUp(QStringLiteral("تسجيل الخروج")),
                           .danger = true});
    const bool yes = co_await asking;
    // Two cases end here with nothing changed: the user did not confirm, or the screen was
    // destroyed while the question was open.
    if (!yes || !guard)
        co_return;
    // The container is used through the whole sign-out, even if the screen disappears on the way,
    // so it has to outlive the screen.
    ProviderContainer& container = guard->container();
    // Nobody is signed in on this computer now: the guard asks again, through
    // the profile picker or, without profiles, the application PIN.
    setState(container, activeProfileProvider, std::optional<LocalProfile>());
    // The profile and the unlock are dropped before the router moves. The other way round, the
    // route could be judged while the old profile still counted as present.
    setState(container, appUnlockedProvider, false);
    container.read(authProvider).logout();
    // Tested a second time because the state changes above can run listeners, and one of those may
    // have removed the screen.
    if (guard)
        guard->router().goDiscarding(QStringLiteral("/"));
}

// Builds the warning and the typed confirmation, waits for the answer, and hands over to
// performDeleteAccount only on answer 1. Nothing is deleted in this function itself.
QFuture<void> showDeleteAccountDialog(SettingsScreen* screen) {
    using namespace settings_account_detail;
    QPointer<SettingsScreen> guard(screen);
    // This helper holds the raw screen pointer, so it may be used only before the first co_await.
    // The dialog's texts are all looked up before that point.
    const auto text = [screen](const QString& arabic) { return screen->lookedUp(arabic); };
    auto* dialog = new AppDialog(screen->window(), QStringLiteral("deleteAccountDialog"),
                                 text(QStringLiteral("حذف الحساب نهائياً")), QString());
    dialog->setMinimumWidth(400);
    // The title carries the warning sign.
    dialog->setTitleSign(iconLabel(AppIcon::warning, 24, deletionRed(), dialog));
    QVBoxLayout* body = dialog->body();
    body->addWidget(redLine(text(QStringLiteral("تحذير: هذا الإجراء لا يمكن التراجع عنه!")), TextStyle::bodyLarge,
                            dialog, true));
    body->addWidget(styledLabel(text(QStringLiteral("سيتم حذف:")), TextStyle::bodyMedium, dialog));
    // The loop runs over plain UTF-8 literals, converted at run time because QStringLiteral
    // accepts only a literal. Each line is looked up whole, bullet included, so changing the
    // bullet also changes the text being looked up.
    for (const char* line :
         {"• حسابك وجميع بياناتك", "• جميع الفواتير والمعاملات", "• جميع العملاء والموردين"})
        body->addWidget(styledLabel(text(QString::fromUtf8(line)), TextStyle::bodyMedium, dialog));
    // The word typed to confirm is the interface language's own.
    const QString word = text(QStringLiteral("حذف"));
    // The instruction is looked up as one sentence while `word` is looked up on its own. A
    // translation must use the same word in both; otherwise a user who types what the sentence
    // asks for never opens the button.
    body->addWidget(styledLabel(text(QStringLiteral("اكتب \"حذف\" للتأكيد:")), TextStyle::bodyMedium, dialog));
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("deleteConfirmField"));
    // The placeholder shows the word to type but is not part of the field's text, so it can't
    // satisfy the comparison below.
    field->setPlaceholderText(word);
    field->setAlignment(Qt::AlignCenter);
    body->addWidget(field);
    // Cancel answers 2 and the deletion button answers 1. Only 1 is tested later, so any other
    // outcome counts as a refusal.
    dialog->makeQuestion(dialog->addButton(text(QStringLiteral("إلغاء")), 2, QStringLiteral("cancelButton")));
    QPushButton* confirm =
        dialog->addButton(text(QStringLiteral("حذف الحساب نهائياً")), 1, QStringLiteral("confirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    confirm->setProperty("tone", QStringLiteral("danger"));
    // textChanged is not sent for a field that starts empty, so the button has to be shut by hand
    // at the beginning.
    confirm->setEnabled(false);
    // Exactly the word, not trimmed: "حذف " keeps the button shut.
    QObject::connect(field, &QLineEdit::textChanged, confirm,
                     [confirm, word](const QString& typed) { confirm->setEnabled(typed == word); });
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // The screen may have been destroyed while the dialog was open; in that case even a confirmed
    // answer deletes nothing.
    if (answer != 1 || !guard)
        co_return;
    // Waiting here keeps this function's own future unfinished until the deletion and its message
    // are done.
    QFuture<void> deleting = performDeleteAccount(guard);
    co_await deleting;
}

// Asks nothing itself: a caller must already have the user's confirmation. It puts the progress
// dialog up, waits for the deletion, takes the dialog down and reports the result on the screen if
// that still exists.
QFuture<void> performDeleteAccount(SettingsScreen* screen) {
    QPointer<SettingsScreen> guard(screen);
    auto* progress = new BlockingProgressDialog(screen->lookedUp(QStringLiteral("جاري حذف الحساب...")),
                                                 screen->window());
    progress->setObjectName(QStringLiteral("deleteAccountProgress"));
    // If something closes the dialog early, it deletes itself. That is why it is followed below
    // through a QPointer and not through `progress`.
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    QPointer<BlockingProgressDialog> shown(progress);
    // The raw screen pointer is still good here, since nothing has paused yet; after the co_await
    // only the guards are used.
    QFuture<DeleteAccountResult> deleting = deleteLocalAccount(screen->container());
    const DeleteAccountResult result = co_await deleting;
    // Hiding is not closing, so WA_DeleteOnClose does not act and the deletion is requested
    // explicitly. Hiding first takes the dialog off the screen before the message appears.
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    // This test comes after the dialog is tidied away, because the dialog belongs to the window
    // and may outlast the screen. Without a screen the result goes unreported.
    if (!guard)
        co_return;
    // Success and failure share one path: the text comes from the result, and only the tone
    // depends on its success flag.
    guard->showMessage(ScreenMessage{.text = result.message,
                                     .tone = result.success ? MessageTone::success : MessageTone::error,
                                     .durationMs = 4000});
}

QWidget* buildAccountPane(SettingsScreen& screen) {
    using namespace settings_account_detail;
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("الحساب")));
    SettingsScreen* s = &screen;
    QFrame* signOut = settingsCard(content, QStringLiteral("signOutCard"), 8);
    // The callback drops the returned future: the row does not wait for the flow, which carries on
    // by itself.
    cardLayout(signOut)->addWidget(
        new SettingsListRow({.icon = AppIcon::logout,
                             .title = screen.lookedUp(QStringLiteral("تسجيل الخروج")),
                             .subtitle = screen.lookedUp(QStringLiteral("الخروج من حسابك الحالي")),
                             .color = errorColor()},
                            QStringLiteral("signOutRow"), signOut, [s] { showLogoutDialog(s); }));
    column->addWidget(signOut);
    column->addWidget(
        redLine(screen.lookedUp(QStringLiteral("منطقة الخطر")), TextStyle::titleMedium, content, true));
    QFrame* danger = settingsCard(content, QStringLiteral("dangerCard"), 8);
    // The selector names the card, so the fill does not spread to frames inside it; it must match
    // the object name given just above. HexArgb writes the alpha too, which the dark tint needs.
    // The light fill becomes "#ffffebee".
    danger->setStyleSheet(
        QStringLiteral("QFrame#dangerCard { background: %1; }").arg(dangerCardFill().name(QColor::HexArgb)));
    cardLayout(danger)->addWidget(new SettingsListRow(
        {.icon = AppIcon::deleteForever,
         .title = screen.lookedUp(QStringLiteral("حذف الحساب نهائياً")),
         .subtitle = screen.lookedUp(QStringLiteral("سيتم حذف جميع بياناتك ولا يمكن التراجع")),
         .color = deletionRed()},
        QStringLiteral("deleteAccountRow"), danger, [s] { showDeleteAccountDialog(s); }));
    column->addWidget(danger);
    // The whole warning, line breaks and bullets included, is looked up as one text, so a change
    // to any part of it needs the translation's key changed as well.
    column->addWidget(redLine(screen.lookedUp(QStringLiteral("⚠️ تحذير: حذف الحساب سيؤدي إلى:\n• حذف جميع الفواتير "
                                                             "والمعاملات\n"
                                                             "• حذف جميع العملاء والموردين\n• لا يمكن استرجاع "
                                                             "البيانات بعد الحذف")),
                              TextStyle::bodySmall, content));
    return settingsPaneScroll(content, QStringLiteral("accountPane"));
}

// The phone rows start the same two flows as the pane, so the question and the typed word apply
// here too. Only the object names and the deletion row's wording differ. The list must already
// belong to a widget, which becomes the rows' parent.
void addPhoneAccountRows(SettingsScreen& screen, QVBoxLayout* list) {
    using namespace settings_account_detail;
    QWidget* parent = list->parentWidget();
    SettingsScreen* s = &screen;
    list->addWidget(new SettingsListRow({.icon = AppIcon::logout,
                                         .title = screen.lookedUp(QStringLiteral("تسجيل الخروج")),
                                         .subtitle = screen.lookedUp(QStringLiteral("الخروج من حسابك الحالي")),
                                         .color = errorColor()},
                                        QStringLiteral("phoneSignOutRow"), parent,
                                        [s] { showLogoutDialog(s); }));
    list->addWidget(new SettingsListRow({.icon = AppIcon::deleteForever,
                                         .title = screen.lookedUp(QStringLiteral("حذف الحساب")),
                                         .subtitle = screen.lookedUp(QStringLiteral("حذف حسابك وجميع بياناتك نهائياً")),
                                         .color = deletionRed()},
                                        QStringLiteral("phoneDeleteAccountRow"), parent,
                                        [s] { showDeleteAccountDialog(s); }));
}

} // namespace tamvoria
