// The about section: product name, version, the privacy and terms pages and
// the support dialog; on the phone, the version, link, support and rating rows.
#include "core/config/product_links.h"
#include "core/platform/share_platform.h"
#include "core/services/sharing_service.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_about_detail {

// A successful opening is silent; a failed one becomes an error message on the screen for four
// seconds. The screen is held through a QPointer because opening a link hands control outside this
// code, and the screen may be gone by the time the answer comes back.
void openLegalPage(SettingsScreen* screen, const QUrl& address) {
    QPointer<SettingsScreen> guard(screen);
    // The order of the two tests matters: openLink runs first and the guard is read after it, so a
    // screen deleted during the call reads as null and the message is dropped.
    if (!SharingService::platform().openLink(address) && guard)
        guard->showMessage(ScreenMessage{.text = guard->lookedUp(QStringLiteral("تعذر فتح الرابط")),
                                         .tone = MessageTone::error,
                                         .durationMs = 4000});
}

// One way to reach support: the icon beside its label over its value.
QWidget* contactMethod(AppIcon icon, const QString& label, const QString& value, const QString& objectName,
                       QWidget* parent) {
    // The caller passes one object name and gets two: "supportEmail" names the row, and the label
    // holding the value becomes "supportEmailValue".
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(icon, 20, primaryColor(row), row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(styledLabel(label, TextStyle::bodySmall, row, mutedTextColor(row)));
    // An e-mail address or phone number runs left to right even inside Arabic text. Without the
    // isolation, a leading plus sign or other punctuation could be drawn at the wrong end.
    QLabel* shown = styledLabel(ltrIsolated(value), TextStyle::bodyLarge, row, QColor(),
                                objectName + QStringLiteral("Value"));
    // QLabel::font() gives a read-only view, so the font is copied, changed and set back. The size
    // and family from the text style survive this way.
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    // A label's text can't be selected by default; this lets the user mark the address or number
    // and copy it.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(shown);
    layout->addLayout(texts, 1);
    return row;
}

// Both ways of contact are plain rows inside one dialog. The dialog hangs from the window and not
// from the settings screen, so it covers the whole window.
void contactSupport(SettingsScreen* screen) {
    auto* dialog = new AppDialog(screen->window(), QStringLiteral("supportDialog"),
                                 QStringLiteral("الدعم الفني"), QStringLiteral("تواصل معنا عبر:"));
    dialog->body()->addWidget(contactMethod(AppIcon::email, QStringLiteral("البريد الإلكتروني"),
                                            supportEmail(), QStringLiteral("supportEmail"), dialog));
    dialog->body()->addWidget(contactMethod(AppIcon::phone, QStringLiteral("الهاتف"), supportPhone(),
                                            QStringLiteral("supportPhone"), dialog));
    dialog->addButton(QStringLiteral("إغلاق"), 0, QStringLiteral("closeButton"), true);
    // The answer is left unread: the one button added here only closes, so no later step depends
    // on which number comes back.
    dialogAnswer(dialog);
}

// "الإصدار " and the version, following the package information.
void followVersion(SettingsScreen& screen, QLabel* label, const QString& prefix) {
    // The lambda outlives this call, so it copies the prefix and both pointers. The prefix goes
    // directly before the version: "الإصدار " with a version text of 1.2.0 shows "الإصدار 1.2.0".
    const auto show = [label, prefix, s = &screen] { label->setText(prefix + s->versionText()); };
    // The signal only reports later changes, so the label is filled once by hand; otherwise it
    // would stay as built until the package information next changes.
    show();
    // The label is the connection's context object. Qt drops the connection when either the label
    // or the screen is destroyed, so the lambda can't reach a label that is gone.
    QObject::connect(&screen, &SettingsScreen::packageInfoChanged, label, show);
}

} // namespace settings_about_detail

QWidget* buildAboutPane(SettingsScreen& screen) {
    using namespace settings_about_detail;
    // The cards are created as children of `content` and then placed in `column`; at the end
    // `content` is wrapped in the scroll area that is returned.
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("حول التطبيق")));

    QFrame* product = settingsCard(content, QStringLiteral("aboutProductCard"), 24);
    QVBoxLayout* inside = cardLayout(product);
    inside->addWidget(iconLabel(AppIcon::menuBook, 64, primaryColor(product), product), 0, Qt::AlignHCenter);
    // The product name is not passed through lookedUp, so it reads the same in every interface
    // language.
    QLabel* name = styledLabel(QStringLiteral("TAMVORIA"), TextStyle::headlineMedium, product, QColor(),
                               QStringLiteral("aboutProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    inside->addWidget(name);
    QLabel* tagline =
        styledLabel(screen.lookedUp(QStringLiteral("نظام المحاسبة للتجار")), TextStyle::bodyLarge, product);
    tagline->setAlignment(Qt::AlignCenter);
    inside->addWidget(tagline);
    // Built without text, because followVersion below fills it before the pane is returned.
    QLabel* version = styledLabel(QString(), TextStyle::bodySmall, product, mutedTextColor(product),
                                  QStringLiteral("aboutVersionLabel"));
    version->setAlignment(Qt::AlignCenter);
    // The trailing space belongs to the prefix: followVersion joins prefix and version with
    // nothing between them.
    followVersion(screen, version, screen.lookedUp(QStringLiteral("الإصدار ")));
    inside->addWidget(version);
    column->addWidget(product);

    QFrame* links = settingsCard(content, QStringLiteral("aboutLinksCard"), 8);
    // The row callbacks run long after this function returns, so they copy a pointer to the
    // screen. They rely on the screen living at least as long as the rows.
    SettingsScreen* s = &screen;
    // The page's address is asked for inside the callback, at the moment of the tap, and not while
    // the pane is built.
    cardLayout(links)->addWidget(new SettingsListRow(
        {.icon = AppIcon::article,
         .title = screen.lookedUp(QStringLiteral("سياسة الخصوصية")),
         .trailing = AppIcon::openInNew},
        QStringLiteral("privacyRow"), links, [s] { openLegalPage(s, privacyPageUrl()); }));
    cardLayout(links)->addWidget(dividerLine(links));
    cardLayout(links)->addWidget(
        new SettingsListRow({.icon = AppIcon::description,
                             .title = screen.lookedUp(QStringLiteral("شروط الاستخدام")),
                             .trailing = AppIcon::openInNew},
                            QStringLiteral("termsRow"), links, [s] { openLegalPage(s, termsPageUrl()); }));
    cardLayout(links)->addWidget(dividerLine(links));
    // This row has no "open in new" sign, since its dialog opens inside the application while the
    // two rows above leave it.
    cardLayout(links)->addWidget(new SettingsListRow(
        {.icon = AppIcon::supportAgent, .title = screen.lookedUp(QStringLiteral("الدعم الفني"))},
        QStringLiteral("supportRow"), links, [s] { contactSupport(s); }));
    column->addWidget(links);
    return settingsPaneScroll(content, QStringLiteral("aboutPane"));
}

// Appends to a list the caller owns and gives the rows the list's parent widget as their parent.
// The layout must therefore already be installed on a widget, or parentWidget() returns null.
void addPhoneAboutRows(SettingsScreen& screen, QVBoxLayout* list) {
    using namespace settings_about_detail;
    QWidget* parent = list->parentWidget();
    SettingsScreen* s = &screen;
    // The dots are only a placeholder, replaced in the next step by the version text. The row gets
    // no callback and hides its trailing sign, as there is nothing to open.
    auto* version = new SettingsListRow({.icon = AppIcon::infoOutline,
                                         .title = screen.lookedUp(QStringLiteral("الإصدار")),
                                         .subtitle = QStringLiteral("..."),
                                         .showTrailing = false},
                                        QStringLiteral("phoneVersionRow"), parent);
    // The prefix stays empty because the row's title already says "الإصدار"; only the version goes
    // in the subtitle.
    followVersion(screen, version->subtitleLabel(), QString());
    list->addWidget(version);
    list->addWidget(new SettingsListRow(
        {.icon = AppIcon::article, .title = screen.lookedUp(QStringLiteral("سياسة الخصوصية")), .trailing = AppIcon::openInNew},
        QStringLiteral("phonePrivacyRow"), parent, [s] { openLegalPage(s, privacyPageUrl()); }));
    list->addWidget(new SettingsListRow({.icon = AppIcon::description,
                                         .title = screen.lookedUp(QStringLiteral("شروط الاستخدام")),
                                         .trailing = AppIcon::openInNew},
                                        QStringLiteral("phoneTermsRow"), parent,
                                        [s] { openLegalPage(s, termsPageUrl()); }));
    list->addWidget(new SettingsListRow({.icon = AppIcon::supportAgent,
                                         .title = screen.lookedUp(QStringLiteral("الدعم الفني")),
                                         .subtitle = screen.lookedUp(QStringLiteral("تواصل معنا"))},
                                        QStringLiteral("phoneSupportRow"), parent,
                                        [s] { contactSupport(s); }));
    // The rating row shows and does nothing: a desktop build has no store page to rate on.
    list->addWidget(new SettingsListRow({.icon = AppIcon::starOutline,
                                         .title = screen.lookedUp(QStringLiteral("تقييم التطبيق")),
                                         .trailing = AppIcon::openInNew},
                                        QStringLiteral("phoneRatingRow"), parent));
}

} // namespace tamvoria
