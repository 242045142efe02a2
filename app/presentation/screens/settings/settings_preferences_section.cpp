// The appearance and preferences section: the desktop pane (appearance card
// and interface simplification card) and the four rows of the phone list.
// Localised texts come from the screen's language, looked-up ones from the
// text table; the switch texts, the size word and the phone rows outside
// the language group stay Arabic.
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/providers/workspace_preferences_provider.h"
#include "presentation/screens/settings/settings_appearance_controls.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/startup_providers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_preferences_detail {

// "جنيه سوداني (SDG)", or in English "Sudanese Pound (SDG)", of the company's currency.
QString currencyLine(const QString& code, bool english) {
    // The locale comes from the flag alone, so the caller decides the language of the label, not
    // the screen.
    const AppCurrency currency = currencyFor(code);
    return currency.label(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
}

// The default currency row: the company's currency, nothing on a tap.
SettingsListRow* currencyRow(SettingsScreen& screen, const QString& title, bool englishSubtitle,
                             QWidget* parent, const QString& objectName) {
    auto* row = new SettingsListRow({.icon = AppIcon::payments, .title = title}, objectName, parent);
    // The provider delivers an AsyncValue: until it has a value the row keeps the subtitle it had,
    // which at first is none. The callback holds the row as a plain pointer, so it must not run
    // once the row is gone; that is why the row itself is handed to followWhileAlive.
    followWhileAlive(row, screen.container(), companyCurrencyProvider,
                     [row, englishSubtitle](const AsyncValue<QString>& code) {
                         if (code.hasValue())
                             row->setSubtitle(currencyLine(code.value(), englishSubtitle));
                     });
    return row;
}

// A row of the appearance card: icon, title and a subtitle that follows.
SettingsListRow* infoRow(AppIcon icon, const QString& title, const QString& objectName, QWidget* parent) {
    // The trailing mark is off because the control for the setting stands beneath the row as a
    // widget of its own; the row just names the setting and reports its value.
    auto* row =
        new SettingsListRow({.icon = icon, .title = title, .showTrailing = false}, objectName, parent);
    // The order is left, top, right, bottom: 4 below instead of 8 draws the row closer to the
    // control that follows it. The currency row has no control under it and gets 8 on both sides.
    row->layout()->setContentsMargins(0, 8, 0, 4);
    return row;
}

} // namespace settings_preferences_detail

QWidget* buildPreferencesPane(SettingsScreen& screen) {
    using namespace settings_preferences_detail;
    // The content widget is the parent of both cards and goes to the scroll at the end; the column
    // is its layout and takes the cards in the order they are to stand.
    const auto [content, column] = paneColumn(
        screen.localised(QStringLiteral("المظهر والتفضيلات"), QStringLiteral("Appearance & Preferences")),
        QStringLiteral("preferencesHeading"));

    QFrame* look = settingsCard(content, QStringLiteral("appearanceCard"));
    QVBoxLayout* card = cardLayout(look);
    ProviderContainer& c = screen.container();
    // The callbacks below run after this function has returned. They capture this pointer by
    // value, since capturing the reference by value would mean copying a widget. The screen has to
    // outlive the rows.
    SettingsScreen* s = &screen;

    SettingsListRow* theme = infoRow(
        AppIcon::palette, screen.localised(QStringLiteral("نمط العرض"), QStringLiteral("Display Mode")),
        QStringLiteral("themeRow"), look);
    // The row learns the choice from the notifier and not from the chips under it, so a change
    // made elsewhere shows here too.
    followWhileAlive(theme, c, appAppearanceProvider, [theme, s](AppAppearanceNotifier& n) {
        theme->setSubtitle(s->lookedUp(themeName(n.state().themePreference)));
    });
    card->addWidget(theme);
    card->addWidget(themeChips(screen, look));
    card->addWidget(dividerLine(look));

    SettingsListRow* language =
        infoRow(AppIcon::language, screen.lookedUp(QStringLiteral("اللغة / Language")),
                QStringLiteral("languageRow"), look);
    // Only the subtitle is written again when the locale changes; the titles in this pane were
    // resolved when it was built.
    followWhileAlive(language, c, localeProvider, [language, s](LocaleNotifier& n) {
        language->setSubtitle(s->lookedUp(languageName(n.state())));
    });
    card->addWidget(language);
    card->addWidget(languageChips(screen, look));
    card->addWidget(dividerLine(look));

    // The language of the subtitle is read once, here, and kept in the row's callback: a later
    // change of currency is still written in the language the pane was built in.
    SettingsListRow* currency = currencyRow(
        screen, screen.localised(QStringLiteral("العملة الافتراضية"), QStringLiteral("Default Currency")),
        screen.isEnglish(), look, QStringLiteral("currencyRow"));
    currency->layout()->setContentsMargins(0, 8, 0, 8);
    card->addWidget(currency);
    card->addWidget(dividerLine(look));

    SettingsListRow* accent = infoRow(
        AppIcon::colorLens, screen.localised(QStringLiteral("لون الواجهة"), QStringLiteral("Accent Color")),
        QStringLiteral("accentRow"), look);
    followWhileAlive(accent, c, appAppearanceProvider, [accent, s](AppAppearanceNotifier& n) {
        accent->setSubtitle(s->lookedUp(accentName(n.state().accentColor)));
    });
    card->addWidget(accent);
    card->addWidget(accentSwatches(screen, look));
    card->addWidget(dividerLine(look));

    SettingsListRow* size = infoRow(AppIcon::formatSize,
                                    screen.localised(QStringLiteral("حجم الخط"), QStringLiteral("Font Size")),
                                    QStringLiteral("textSizeRow"), look);
    // Theme, accent and text size follow the same notifier, so a change to one of them can run all
    // three callbacks. Each writes just its own row, from its own field of the state.
    followWhileAlive(size, c, appAppearanceProvider, [size, s = &screen](AppAppearanceNotifier& n) {
        size->setSubtitle(s->lookedUp(textSizeWord(n.state().textScale)));
    });
    card->addWidget(size);
    card->addWidget(textScaleSlider(screen, look));
    column->addWidget(look);

    QFrame* simple = settingsCard(content, QStringLiteral("workspaceCard"));
    QVBoxLayout* workspace = cardLayout(simple);
    QLabel* title =
        styledLabel(screen.lookedUp(QStringLiteral("تبسيط الواجهة")), TextStyle::titleMedium, simple);
    // The copy starts from the label's own font, so only the weight changes. It is set again on
    // the navigation heading further down.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    workspace->addWidget(title);
    workspace->addWidget(
        styledLabel(screen.lookedUp(QStringLiteral(
                        "اختر وضع العمل المناسب. يمكنك مثلاً تحويل التطبيق إلى وضع نقطة بيع مبسّط ثم "
                        "الرجوع لأي وضع آخر لاحقاً.")),
                    TextStyle::bodyMedium, simple, mutedTextColor(simple)));
    workspace->addWidget(presetChips(screen, simple));
    workspace->addWidget(dividerLine(simple));
    // The order of the specs matters: the first kDashboardSwitchCount entries go above the divider
    // and the rest under the navigation heading. With a count of 3 and five specs, the first loop
    // would take 0 to 2 and the second 3 and 4, so none is missed or repeated. The first loop does
    // not check the size, so the list must hold at least that many.
    const auto& specs = workspaceSwitchSpecs();
    for (int i = 0; i < kDashboardSwitchCount; ++i)
        workspace->addWidget(workspaceSwitchRow(screen, specs[size_t(i)], true, simple));
    workspace->addWidget(dividerLine(simple));
    QLabel* nav =
        styledLabel(screen.lookedUp(QStringLiteral("عناصر التنقل الرئيسية")), TextStyle::titleSmall, simple);
    nav->setFont(bold);
    workspace->addWidget(nav);
    for (size_t i = kDashboardSwitchCount; i < specs.size(); ++i)
        workspace->addWidget(workspaceSwitchRow(screen, specs[i], true, simple));
    column->addWidget(simple);
    return settingsPaneScroll(content, QStringLiteral("preferencesPane"));
}

// Appends four rows to the phone list: appearance, language, currency and workspace. The list
// should already sit on a widget, because parentWidget() is null otherwise and the rows would
// start without a parent.
void addPhonePreferenceRows(SettingsScreen& screen, QVBoxLayout* list) {
    using namespace settings_preferences_detail;
    QWidget* parent = list->parentWidget();
    ProviderContainer& c = screen.container();
    SettingsScreen* s = &screen;
    // The stored state is put back before the signal is connected, so restoring it does not write
    // to the screen again. The group is the context of the connection, which therefore ends with
    // it. Each group needs a key of its own, or two would share one state.
    const auto remember = [s](ExpandableGroup* group, const QString& key) {
        group->setExpanded(s->isPhoneGroupOpen(key));
        QObject::connect(group, &ExpandableGroup::expandedChanged, group,
                         [s, key](bool open) { s->setPhoneGroupOpen(key, open); });
    };

    auto* look = new ExpandableGroup(AppIcon::palette, screen.lookedUp(QStringLiteral("المظهر")),
                                     QStringLiteral("phoneAppearanceGroup"), parent);
    followWhileAlive(look, c, appAppearanceProvider, [look, s = &screen](AppAppearanceNotifier& n) {
        const AppAppearanceSettings& a = n.state();
        // The three choices stand in one line of the header, where they can be read while the
        // group is closed. Each name is looked up by itself and joined afterwards, as the joined
        // line would be another text to look up.
        look->header()->setSubtitle(s->lookedUp(themeName(a.themePreference)) + QStringLiteral(" • ") +
                                    s->lookedUp(accentName(a.accentColor)) + QStringLiteral(" • ") +
                                    s->lookedUp(textSizeWord(a.textScale)));
    });
    look->body()->addWidget(themeChips(screen, look));
    look->body()->addWidget(accentSwatches(screen, look));
    look->body()->addWidget(textScaleSlider(screen, look));
    remember(look, QStringLiteral("appearance"));
    list->addWidget(look);

    auto* language =
        new ExpandableGroup(AppIcon::language, screen.lookedUp(QStringLiteral("اللغة / Language")),
                            QStringLiteral("phoneLanguageGroup"), parent);
    followWhileAlive(language, c, localeProvider, [language, s](LocaleNotifier& n) {
        language->header()->setSubtitle(s->lookedUp(languageName(n.state())));
    });
    language->body()->addWidget(languageChips(screen, language));
    remember(language, QStringLiteral("language"));
    list->addWidget(language);

    // The row follows the same provider as the one in the desktop pane, so both report the same
    // currency.
    list->addWidget(currencyRow(screen, screen.lookedUp(QStringLiteral("العملة الافتراضية")), screen.isEnglish(), parent,
                                QStringLiteral("phoneCurrencyRow")));

    auto* workspace = new ExpandableGroup(AppIcon::spaceDashboard, screen.lookedUp(QStringLiteral("تبسيط الواجهة")),
                                          QStringLiteral("phoneWorkspaceGroup"), parent);
    followWhileAlive(workspace, c, workspacePreferencesProvider,
                     [workspace, s = &screen](WorkspacePreferencesNotifier& n) {
                         workspace->header()->setSubtitle(s->lookedUp(QStringLiteral("الوضع الحالي: ")) +
                                                          s->lookedUp(presetName(n.state().preset)));
                     });
    workspace->body()->addWidget(
        styledLabel(screen.lookedUp(QStringLiteral("يمكنك اختيار وضع نقطة بيع مبسّط ثم الرجوع لأي وضع آخر متى أردت.")),
                    TextStyle::bodySmall, workspace, mutedTextColor(workspace)));
    workspace->body()->addWidget(presetChips(screen, workspace));
    const auto& specs = workspaceSwitchSpecs();
    // The phone gets the dashboard switches alone; the navigation entries that the desktop pane
    // adds in a second loop are left out. The flag is false here where the pane passes true.
    for (int i = 0; i < kDashboardSwitchCount; ++i)
        workspace->body()->addWidget(workspaceSwitchRow(screen, specs[size_t(i)], false, workspace));
    remember(workspace, QStringLiteral("workspace"));
    list->addWidget(workspace);
}

} // namespace tamvoria
