// Screenshots of the settings screen for a person to look at: the desktop
// panes (appearance, business, profiles, fiscal periods, account and the
// rest) and the phone list with its groups open, in Arabic and English,
// light and dark, with nothing cut off.
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_profiles_section.h"
#include "presentation/widgets/common/chip_group.h"
#include "services/fiscal_period_service.h"
#include "settings_test_support.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace tamvoria::test {
namespace settings_look_tests {

// Both tests call seed() before they open a screen, so the profile and period panes have rows to
// show. The pictures are for a person to judge; what the first test can check by itself is that
// nothing is clipped.
class SettingsLookTest : public SettingsTest {
  protected:
    void seed() {
        // Held until seed() returns, because the profile and period calls below run directly on
        // the test's thread.
        AllowDatabaseOnUiThread seeding;
        const LocalProfile owner =
            addProfile(QStringLiteral("أحمد"), QStringLiteral("1111"), QStringLiteral("owner"));
        // The owner is made the active profile because the settings turn a cashier or an
        // accountant away.
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        addProfile(QStringLiteral("سارة"), QStringLiteral("2222"), QStringLiteral("cashier"));
        addProfile(QStringLiteral("خالد"), QStringLiteral("3333"), QStringLiteral("accountant"));
        FiscalPeriodService& periods = c().read(fiscalPeriodServiceProvider);
        // One period is closed and the next left open, so the pane shows both states. The dates
        // meet without overlapping: the first ends on 31 December 2025 and the second starts on 1
        // January 2026.
        const FiscalPeriod closed =
            periods.createPeriod({QStringLiteral("t1"), QStringLiteral("2025"),
                                  QDate(2025, 1, 1).startOfDay(), QDate(2025, 12, 31).startOfDay()});
        periods.closePeriod(closed.id);
        periods.createPeriod({QStringLiteral("t1"), QStringLiteral("2026"), QDate(2026, 1, 1).startOfDay(),
                              QDate(2026, 12, 31).startOfDay()});
    }
};

TEST_F(SettingsLookTest, TheDesktopPanesAndThePhoneList) {
    seed();
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        // Each look starts from a new window, so neither language, theme nor an opened group is
        // carried over from the look before.
        window.reset();
        settle();
        SettingsScreen& screen =
            openSettings(kDesktopWidth, QStringLiteral("/settings"), look.locale, look.theme);
        window->resize(kDesktopWidth, 860);
        // Every pane in the light theme; the dark theme on the busiest ones.
        const bool dark = look.theme == AppThemePreference::dark;
        // A light look takes nine panes and a dark one four, which keeps the number of pictures
        // down.
        const std::vector<SettingsSection> sections =
            dark ? std::vector<SettingsSection>{SettingsSection::preferences, SettingsSection::fiscalPeriods,
                                                SettingsSection::profiles, SettingsSection::account}
                 : std::vector<SettingsSection>{SettingsSection::profile,       SettingsSection::business,
                                                SettingsSection::preferences,   SettingsSection::auditLog,
                                                SettingsSection::fiscalPeriods, SettingsSection::profiles,
                                                SettingsSection::cloud,         SettingsSection::about,
                                                SettingsSection::account};
        for (SettingsSection section : sections) {
            screen.selectSection(section);
            settle();
            // Profiles and periods load after their pane appears, and a picture taken at once
            // would show the loading state. Panes without either marker pass straight through.
            waitUntil([&] {
                return !screen.currentPane()->findChild<QWidget*>(QStringLiteral("profilesLoading")) &&
                       !screen.currentPane()->findChild<QWidget*>(QStringLiteral("periodsLoading"));
            });
            // The sidebar's fade, run to its end.
            for (QVariantAnimation* fade : screen.findChildren<QVariantAnimation*>())
                fade->setCurrentTime(fade->duration());
            // Lets the final frame of the fades be drawn before the picture is taken.
            settle();
            // The name joins the section key and the look's suffix, for example
            // settings_fiscalPeriods_ followed by the suffix, so no look overwrites the picture of
            // another.
            const QString scene = QStringLiteral("settings_") + settingsSectionKey(section) + u'_' +
                                  QString::fromLatin1(look.suffix);
            shoot(scene);
            expectNothingClipped(scene);
        }
        // Narrowing the same window switches the screen to its phone list, with the language and
        // theme already set.
        window->resize(kPhoneWidth, 900);
        settle();
        for (const char* group : {"phoneAppearanceGroup", "phoneLanguageGroup"})
            static_cast<ExpandableGroup*>(inScreen(group))->setExpanded(true);
        // The opened groups make the list longer, and the layout must have caught up before the
        // picture and before the scroll range is read below.
        settle();
        shoot(QStringLiteral("settings_phone_") + QString::fromLatin1(look.suffix));
        expectNothingClipped(QStringLiteral("settings_phone_") + QString::fromLatin1(look.suffix));
        // The list's end: the cloud, about and account rows.
        auto* list = static_cast<QScrollArea*>(screen.phoneList());
        // The maximum is read from the bar itself, so the view reaches the end however tall the
        // rows are in this language.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
        shoot(QStringLiteral("settings_phone_end_") + QString::fromLatin1(look.suffix));
    }
}

TEST_F(SettingsLookTest, TheDialogs) {
    seed();
    // The dialogs are taken in both languages but in one theme, and the tag keeps their file names
    // apart.
    for (const auto& [locale, tag] :
         {std::pair{QLocale(QLocale::Arabic), "ar"}, std::pair{QLocale(QLocale::English), "en"}}) {
        window.reset();
        closeDialogs();
        settle();
        SettingsScreen& screen = openSettings(kDesktopWidth, QStringLiteral("/settings"), locale);
        // Takes a picture of the dialog alone, then rejects it so the action it offers is not
        // carried out and the next dialog starts from the same data. A dialog that does not appear
        // ends only this helper, so the remaining ones are still tried.
        const auto shootDialog = [&](const char* name, const QString& scene) {
            QDialog* d = dialogNamed(name);
            ASSERT_NE(d, nullptr);
            settle();
            // save() returns false when the file cannot be written, which fails the test instead
            // of leaving a picture out unnoticed.
            EXPECT_TRUE(d->grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR) + u'/' + scene +
                                       QStringLiteral(".png")));
            d->reject();
            closeDialogs();
            settle();
        };
        screen.selectSection(SettingsSection::profiles);
        settle();
        // The pane must have finished loading its profiles before the add button is clicked.
        waitUntil([&] { return !inPane<ProfileManagementPane>("profileManagement")->isLoading(); });
        click(inPane("addProfileButton"));
        shootDialog("createProfileDialog",
                    QStringLiteral("settings_dialog_profile_") + QString::fromLatin1(tag));
        screen.selectSection(SettingsSection::fiscalPeriods);
        settle();
        click(inPane("createPeriodButton"));
        shootDialog("createPeriodDialog",
                    QStringLiteral("settings_dialog_period_") + QString::fromLatin1(tag));
        screen.selectSection(SettingsSection::account);
        settle();
        // The row only opens the confirmation; rejecting it leaves the account in place for the
        // steps that follow.
        click(inPane("deleteAccountRow"));
        shootDialog("deleteAccountDialog",
                    QStringLiteral("settings_dialog_delete_") + QString::fromLatin1(tag));
        screen.selectSection(SettingsSection::business);
        settle();
        // Picking another type asks for confirmation first, and that question is the dialog wanted
        // here.
        click(inPane<ChipGroup>("businessTypeChips")->chip(QStringLiteral("clothing")));
        shootDialog("businessTypeDialog",
                    QStringLiteral("settings_dialog_business_") + QString::fromLatin1(tag));
    }
}

} // namespace settings_look_tests
} // namespace tamvoria::test
