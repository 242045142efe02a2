// The appearance and preferences section: what theme, accent and text size
// store (and under which keys), the size words, the text size previewed
// while dragging and stored once where the slider is let go, the presets'
// switches and a switch turning the preset to "مخصص", a new language built
// on the same section (asked first while a tab holds typed work), and the
// company's currency in the currency row.
#include "core/config/currencies.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/workspace/workspace_state.h"
#include "discard_question_support.h"
#include "presentation/widgets/shell/main_shell.h"
#include "scanner_keys.h"
#include "presentation/screens/settings/settings_appearance_controls.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "settings_test_support.h"
#include "tables/tenants.h"

#include <QPlainTextEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tamvoria::test {
namespace settings_preferences_tests {

// The helpers read the same choice from three places, the settings table, the provider state and
// the widgets in the pane, so a test can tell a choice that was only drawn from one that was also
// stored.
class SettingsPreferencesTest : public SettingsTest {
  protected:
    // The Arabic default matters: the tests that compare Arabic words rely on it. The reference is
    // good only while this screen lives; a change of language builds another one, so code after
    // such a change must ask settings() again.
    SettingsScreen& openPreferences(const QLocale& locale = QLocale(QLocale::Arabic)) {
        SettingsScreen& screen = openSettings(kDesktopWidth, QStringLiteral("/settings"), locale);
        select(SettingsSection::preferences);
        return screen;
    }
    // The guard lifts the ban on touching the database from the UI thread for the length of this
    // one read. A key with no value gives an empty optional, which equals no string, so storedAs()
    // goes on waiting for it.
    std::optional<QString> stored(const QString& key) {
        AllowDatabaseOnUiThread reading;
        return c().read(databaseProvider).getSetting(key);
    }
    // Waits until the setting holds `value`.
    bool storedAs(const QString& key, const QString& value) {
        // Polls because the write may land after the click has returned. A timeout gives false, so
        // the result has to be wrapped in an expectation to fail the test.
        return waitUntil([&] { return stored(key) == value; });
    }
    // ASSERT_NE leaves only this helper when the group is missing. The failure is recorded, but
    // the calling test carries on with the chip not clicked.
    void chip(const char* group, const QString& key) {
        auto* chips = inPane<ChipGroup>(group);
        ASSERT_NE(chips, nullptr) << group;
        click(chips->chip(key));
    }
    // A row that is not in the pane reads as an empty string, so the comparison in the test fails
    // with a readable message.
    QString subtitle(const char* row) {
        auto* r = inPane<QWidget>(row);
        return r ? r->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text() : QString();
    }
    WorkspacePreferences workspace() { return c().read(workspacePreferencesProvider).state(); }
    // Reads the switches as they are drawn, in the order of workspaceSwitchSpecs(). flagsOf()
    // walks the same list, so the two vectors compare place by place and a switch added to the
    // list is covered by both.
    std::vector<bool> switches() {
        std::vector<bool> on;
        for (const WorkspaceSwitchSpec& entry : workspaceSwitchSpecs())
            on.push_back(
                inPane<ToggleSwitch>(qPrintable(QStringLiteral("switch_") + entry.flag))->isChecked());
        return on;
    }
    // The specs carry pointers to members, so p.*entry.value reads the flag a switch stands for
    // without naming it here.
    static std::vector<bool> flagsOf(const WorkspacePreferences& p) {
        std::vector<bool> on;
        for (const WorkspaceSwitchSpec& entry : workspaceSwitchSpecs())
            on.push_back(p.*entry.value);
        return on;
    }
};

// Two choices made one after the other must end in one record holding both: the accent's write
// must not put the theme back to light.
TEST_F(SettingsPreferencesTest, ThemeAccentAndScaleAreStoredAsTheirJson) {
    openPreferences();
    EXPECT_EQ(subtitle("themeRow"), QStringLiteral("فاتح"));
    chip("themeChips", QStringLiteral("dark"));
    click(inPane("accentSwatch_teal"));
    // The text is compared whole, so the order of the keys and the scale written as 1.0 rather
    // than 1 are part of what is checked.
    EXPECT_TRUE(
        storedAs(QStringLiteral("app_appearance_settings"),
                 QStringLiteral(R"({"themePreference":"dark","accentColor":"teal","textScale":1.0})")))
        << stored(QStringLiteral("app_appearance_settings")).value_or(QString()).toStdString();
    // The pane is built again in the new colours and shows the new choices.
    settle();
    // Each widget is looked up afresh from here on, as a pointer taken before the clicks would
    // belong to the pane that was replaced.
    EXPECT_EQ(subtitle("themeRow"), QStringLiteral("داكن"));
    EXPECT_EQ(subtitle("accentRow"), QStringLiteral("تركواز"));
    EXPECT_TRUE(inPane<AccentSwatch>("accentSwatch_teal")->isCurrent());
    EXPECT_FALSE(inPane<AccentSwatch>("accentSwatch_blue")->isCurrent());
    EXPECT_EQ(inPane<ChipGroup>("themeChips")->selectedKey(), QStringLiteral("dark"));
}

TEST_F(SettingsPreferencesTest, TheSizeWordFollowsTheScale) {
    // The values sit close to both changes of word: 0.92 is still small and 0.95 is the default,
    // 1.10 is still the default and 1.15 is large.
    const std::pair<double, const char*> cases[] = {{0.85, "صغير"},    {0.90, "صغير"},   {0.92, "صغير"},
                                                    {0.95, "افتراضي"}, {1.0, "افتراضي"}, {1.10, "افتراضي"},
                                                    {1.15, "كبير"},    {1.3, "كبير"}};
    for (const auto& [scale, word] : cases)
        EXPECT_EQ(textSizeWord(scale), QString::fromUtf8(word)) << scale;
    openPreferences();
    EXPECT_EQ(inPane<QLabel>("textScaleValue")->text(), QStringLiteral("1.00"));
    // Slider positions are whole steps of 0.05 counted from 0.85: position 3 is 0.85 + 3 × 0.05 =
    // 1.00, and position 6 further down is 1.15.
    EXPECT_EQ(inPane<QSlider>("textScaleSlider")->value(), 3);
    // The scale is set on the provider and not through the slider, to show that the word, the
    // number and the handle follow the state whoever changes it.
    c().read(appAppearanceProvider).setTextScale(1.15);
    settle();
    EXPECT_EQ(subtitle("textSizeRow"), QStringLiteral("كبير"));
    EXPECT_EQ(inPane<QLabel>("textScaleValue")->text(), QStringLiteral("1.15"));
    EXPECT_EQ(inPane<QSlider>("textScaleSlider")->value(), 6);
}

// The word "Default" stands under the default's tick, a third of the way
// along the scale, and the two other words under the slider's two ends, in
// either language.
TEST_F(SettingsPreferencesTest, TheDefaultWordStandsUnderTheDefaultTick) {
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        openPreferences(locale);
        settle();
        auto* slider = inPane<QSlider>("textScaleSlider");
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->value(), 3); // the default scale
        // QSlider keeps its own initStyleOption() protected, so the option is filled by hand. It
        // must match what the slider draws with, or the handle's rectangle would be computed for
        // another position.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        // Right to left is expressed once, by turning the scale round, while the direction below
        // stays left to right, as QSlider itself does. Leaving the direction right to left as well
        // could mirror the handle twice.
        option.upsideDown = slider->layoutDirection() == Qt::RightToLeft;
        option.direction = Qt::LeftToRight;
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        // The handle and the words are different widgets with their own coordinates, so positions
        // are compared on the screen's x axis.
        const int tick = slider->mapToGlobal(handle.center()).x();
        const auto centre = [](const char* name, QWidget* pane) {
            auto* label = pane->findChild<QLabel*>(QString::fromLatin1(name));
            // A missing label gives a place far from the slider, so the checks below fail instead
            // of reading through a null pointer.
            return label ? label->mapToGlobal(label->rect().center()).x() : -1000;
        };
        QWidget* pane = slider->parentWidget();
        // A few pixels are allowed for rounding in the layout and in the handle's centre.
        EXPECT_NEAR(centre("textScaleDefault", pane), tick, 4);
        // Small at the slider's low end, large at its high end: the right in Arabic.
        const int low = centre("textScaleSmall", pane), high = centre("textScaleLarge", pane);
        // x grows to the right, so the low end has the larger x in Arabic and the smaller one in
        // English.
        EXPECT_EQ(low > high, locale.language() == QLocale::Arabic);
        const int sliderLeft = slider->mapToGlobal(QPoint()).x();
        for (const int x : {low, high}) {
            EXPECT_GE(x, sliderLeft);
            EXPECT_LE(x, sliderLeft + slider->width());
        }
        // The window goes before the next language opens its own, and the slider, pane and labels
        // found above go with it; nothing from this round may be used after this line.
        window.reset();
        settle();
    }
}

TEST_F(SettingsPreferencesTest, TheTextSizePreviewsWhileDraggingAndIsStoredOncePerRelease) {
    SettingsScreen& screen = openPreferences();
    // Waits for the default record first. If that write landed after the revision is read below,
    // it would be counted as one made by the drag.
    EXPECT_TRUE(
        storedAs(QStringLiteral("app_appearance_settings"),
                 QStringLiteral(R"({"themePreference":"light","accentColor":"blue","textScale":1.0})")));
    AppDatabase& db = c().read(databaseProvider);
    settle();
    const qint64 before = db.dataRevision();
    // The heading and the slider are held through the whole drag, so the preview has to restyle
    // the pane in place; a pane built again at each step would take both away.
    auto* heading = inPane<QLabel>("preferencesHeading");
    const int basePixels = heading->font().pixelSize();

    auto* slider = inPane<QSlider>("textScaleSlider");
    // Marks the slider as held, the state in which changes of value are a preview. The positions 4
    // to 7 then stand for 1.05, 1.10, 1.15 and 1.20.
    slider->setSliderDown(true);
    for (int position : {4, 5, 6, 7}) {
        slider->setValue(position);
        settle();
    }
    // Every step shows: the state, the label and the screen's own text styles.
    EXPECT_DOUBLE_EQ(c().read(appAppearanceProvider).state().textScale, 1.2);
    EXPECT_EQ(inPane<QLabel>("textScaleValue")->text(), QStringLiteral("1.20"));
    // The expected size is rounded to the nearest whole pixel: a base of 22 would give 26.4 and so
    // 26.
    EXPECT_EQ(heading->font().pixelSize(), int(std::lround(basePixels * 1.2)));
    EXPECT_EQ(db.dataRevision(), before) << "nothing is written while dragging";

    slider->setSliderDown(false); // let go
    EXPECT_TRUE(
        storedAs(QStringLiteral("app_appearance_settings"),
                 QStringLiteral(R"({"themePreference":"light","accentColor":"blue","textScale":1.2})")));
    settle();
    // Four steps of dragging add exactly one to the revision, the write made on release.
    EXPECT_EQ(db.dataRevision(), before + 1);

    // A key press moves it one step and stores at once.
    slider->setFocus();
    // In a right-to-left layout the Left key raises a horizontal slider, so the key is chosen to
    // go up in either direction: from 1.20 to 1.25.
    QTest::keyClick(slider, screen.layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_TRUE(
        storedAs(QStringLiteral("app_appearance_settings"),
                 QStringLiteral(R"({"themePreference":"light","accentColor":"blue","textScale":1.25})")));
    EXPECT_EQ(db.dataRevision(), before + 2);
}

TEST_F(SettingsPreferencesTest, APresetSetsItsSwitchesAndASwitchMakesItCustom) {
    openPreferences();
    // "simple" stands last on purpose: the part after the loop starts from the preset the loop
    // leaves chosen.
    const std::pair<const char*, WorkspacePreset> presets[] = {{"pos", WorkspacePreset::pos},
                                                               {"sales", WorkspacePreset::sales},
                                                               {"accounting", WorkspacePreset::accounting},
                                                               {"full", WorkspacePreset::full},
                                                               {"simple", WorkspacePreset::simple}};
    for (const auto& [key, preset] : presets) {
        SCOPED_TRACE(key);
        chip("presetChips", QString::fromLatin1(key));
        EXPECT_EQ(workspace().preset, preset);
        // The expected flags come from forPreset(), so this checks that the pane and the state
        // agree with the preset's definition, not what that definition holds.
        EXPECT_EQ(switches(), flagsOf(WorkspacePreferences::forPreset(preset)));
        EXPECT_EQ(inPane<ChipGroup>("presetChips")->selectedKey(), QString::fromLatin1(key));
    }

    // Under "بسيط", turning off the alerts makes the preset custom and keeps the rest.
    click(inPane("switch_showDashboardAlerts"));
    // Only the flags of this copy are compared. Its own preset field still says simple, which is
    // why the preset is checked apart against custom.
    WorkspacePreferences expected = WorkspacePreferences::forPreset(WorkspacePreset::simple);
    expected.showDashboardAlerts = false;
    EXPECT_EQ(workspace().preset, WorkspacePreset::custom);
    EXPECT_EQ(switches(), flagsOf(expected));
    EXPECT_EQ(inPane<ChipGroup>("presetChips")->selectedKey(), QStringLiteral("custom"));
    // The record's key ends in the company's id, here t1. Only the preset part is searched for, so
    // other fields may change without breaking this.
    EXPECT_TRUE(waitUntil([&] {
        return stored(QStringLiteral("workspace_preferences:t1"))
            .value_or(QString())
            .contains(QStringLiteral(R"("preset":"custom")"));
    }));

    // Choosing "مخصص" itself turns every switch on.
    chip("presetChips", QStringLiteral("custom"));
    EXPECT_EQ(switches(), std::vector<bool>(workspaceSwitchSpecs().size(), true));
}

TEST_F(SettingsPreferencesTest, EnglishRebuildsTheWindowOnTheSameSection) {
    openPreferences();
    chip("languageChips", QStringLiteral("en"));
    settle();
    // The screen is asked for again because the new language replaced the one that
    // openPreferences() returned.
    SettingsScreen* screen = settings();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->section(), SettingsSection::preferences);
    EXPECT_EQ(inPane<QLabel>("preferencesHeading")->text(), QStringLiteral("Appearance & Preferences"));
    EXPECT_EQ(subtitle("languageRow"), QStringLiteral("English"));
    EXPECT_EQ(subtitle("themeRow"), QStringLiteral("Light"));
    EXPECT_EQ(subtitle("textSizeRow"), QStringLiteral("Default"));
    EXPECT_TRUE(storedAs(QStringLiteral("app_locale"), QStringLiteral("en")));

    // Choosing the language already on leaves nothing behind for a later screen.
    chip("languageChips", QStringLiteral("en"));
    // Leaving and coming back must open the first section. If choosing the same language had kept
    // "return to preferences" waiting for a rebuild that does not come, this visit would use it up
    // and land there.
    window->router().go(QStringLiteral("/"));
    settle();
    window->router().go(QStringLiteral("/settings"));
    settle();
    EXPECT_EQ(settings()->section(), SettingsSection::profile);
}

// A new language builds every page again: while a tab holds a journal entry
// typed and not saved, choosing it asks first, and the default keeps the
// entry and the language; a discard changes the language.
TEST_F(SettingsPreferencesTest, ANewLanguageAsksFirstWhileATabHoldsTypedWork) {
    openPreferences();
    WorkspaceNotifier& tabs = window->shell().workspace();
    tabs.openTab(QStringLiteral("/transactions/new"));
    settle();
    // A tab has a router of its own, so its page is found through that one and not through the
    // window's.
    AppRouter* tabRouter = tabs.state().tabs.back()->router();
    ASSERT_NE(tabRouter, nullptr);
    // A QPointer turns null when the editor is destroyed, which lets the check after the refused
    // change tell whether the page was built again.
    QPointer<QPlainTextEdit> description;
    ASSERT_TRUE(waitUntil([&] {
        QWidget* page = tabRouter->currentPage();
        description = page ? page->findChild<QPlainTextEdit*>(QStringLiteral("entryDescription")) : nullptr;
        return description != nullptr;
    }));
    settle();
    description->setFocus();
    typeAsAPerson(description, QStringLiteral("Rent"));
    settle();
    // The language chips are on the main tab. The entry stays open, unsaved, in the tab behind it.
    tabs.activate(QStringLiteral("main"));
    settle();

    chip("languageChips", QStringLiteral("en"));
    answerByDefault(shownDiscardQuestion("typedRecordDiscardDialog"));
    settle();
    EXPECT_EQ(c().read(localeProvider).languageCode(), QStringLiteral("ar"));
    // The clicked chip must go back too, or the row would show English while the app is still in
    // Arabic.
    EXPECT_EQ(inPane<ChipGroup>("languageChips")->selectedKey(), QStringLiteral("ar"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Rent"));

    // The same choice asks a second time: keeping the entry once is not remembered as an answer.
    chip("languageChips", QStringLiteral("en"));
    pressButton(shownDiscardQuestion("typedRecordDiscardDialog"), "discardTypedButton");
    EXPECT_TRUE(storedAs(QStringLiteral("app_locale"), QStringLiteral("en")));
    EXPECT_EQ(c().read(localeProvider).languageCode(), QStringLiteral("en"));
}

TEST_F(SettingsPreferencesTest, TheCurrencyRowNamesTheCompanysCurrencyAndDoesNothing) {
    {
        // The guard ends with this block, so opening the screen below runs under the usual ban on
        // database work on the UI thread.
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider)
            .saveTenant(TenantsCompanion()
                            .set(&Tenant::id, QStringLiteral("t1"))
                            .set(&Tenant::companyName, QStringLiteral("Noor"))
                            .set(&Tenant::currency, QStringLiteral("USD"))
                            .set(&Tenant::createdAt, clock.now())
                            .set(&Tenant::updatedAt, clock.now()));
    }
    SettingsScreen& screen = openPreferences();
    // The name is waited for, since the company's record may reach the row after the pane is
    // shown.
    EXPECT_TRUE(waitUntil([&] {
        return subtitle("currencyRow") == currencyFor(QStringLiteral("USD")).labelAr();
    })) << subtitle("currencyRow").toStdString();
    QWidget* pane = screen.currentPane();
    click(inPane("currencyRow"));
    // The same pane object after the click means the row neither moved to another section nor
    // rebuilt this one.
    EXPECT_EQ(screen.currentPane(), pane);
    EXPECT_EQ(openDialog("currencyDialog"), nullptr);
    // The phone layout has a list and a currency row of its own, so the name is checked there
    // separately.
    resizeTo(kPhoneWidth);
    auto* phone = screen.phoneList()->findChild<SettingsListRow*>(QStringLiteral("phoneCurrencyRow"));
    EXPECT_TRUE(waitUntil(
        [&] { return phone->subtitleLabel()->text() == currencyFor(QStringLiteral("USD")).labelAr(); }));
}

} // namespace settings_preferences_tests
} // namespace tamvoria::test
