// What the dashboard offers each role that may open it: the toolbar's
// buttons, the quick actions, the today card's new sale, the narrow app bar's
// settings and the quick-add sheet show only where the role may go, so
// nothing is shown only to be bounced back; the shift chip opens the till's
// shift only to a role of the counter.
#include "dashboard_screen_fixture.h"

#include "core/providers/workspace_preferences_provider.h"
#include "presentation/widgets/dashboard/quick_actions.h"

#include <QPushButton>
#include <QRegularExpression>

namespace tamvoria::test {
namespace {

using DashboardRolesTest = DashboardScreenFixture;

TEST_F(DashboardRolesTest, EachRoleIsOfferedOnlyWhereItMayGo) {
    seedCompany();
    const struct {
        AppRole role;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
        std::vector<const char*> narrowShown;
        std::vector<const char*> narrowHidden;
        std::vector<const char*> quickAdd; // the options of the quick-add sheet
    } cases[] = {
        {AppRole::owner,
         {"toolbarNewEntry", "toolbarNewInvoice", "toolbarSettings", "quickAction_pos", "quickAction_newEntry",
          "quickAction_transferVerifier", "newSaleButton"},
         {},
         {"appBarSettings", "quickAddFab"},
         {},
         {"salesInvoice", "purchaseInvoice", "journalEntry"}},
        {AppRole::accountant,
         {"toolbarNewEntry", "toolbarNewInvoice", "quickAction_newEntry", "quickAction_exchangeRates"},
         {"toolbarSettings", "quickAction_pos", "quickAction_transferVerifier", "newSaleButton"},
         {"quickAddFab"},
         {"appBarSettings"},
         {"salesInvoice", "purchaseInvoice", "journalEntry"}},
        {AppRole::viewer,
         {"toolbarRefresh", "quickAction_invoices", "quickAction_dailySummary"},
         {"toolbarNewEntry", "toolbarNewInvoice", "toolbarSettings", "quickAction_pos", "quickAction_newEntry",
          "quickAction_exchangeRates", "quickAction_transferVerifier", "newSaleButton"},
         {},
         {"appBarSettings", "quickAddFab"},
         {}},
    };
    const auto visible = [&](const char* name) {
        QWidget* w = screen()->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(screen());
    };
    for (const auto& k : cases) {
        window.reset();
        settle();
        make({activeRoleProvider.overrideWithValue(k.role)});
        c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
        openDashboard(QLocale(QLocale::Arabic));
        for (const char* name : k.shown)
            EXPECT_TRUE(visible(name)) << int(k.role) << " " << name;
        for (const char* name : k.hidden)
            EXPECT_FALSE(visible(name)) << int(k.role) << " " << name;

        // Twice: the desktop's minimum width is let go only after its layout ran.
        for (int i = 0; i < 2; ++i) {
            window->resize(420, 860);
            settle();
        }
        ASSERT_EQ(screen()->isDesktopLayout(), false);
        for (const char* name : k.narrowShown)
            EXPECT_TRUE(visible(name)) << int(k.role) << " " << name;
        for (const char* name : k.narrowHidden)
            EXPECT_FALSE(visible(name)) << int(k.role) << " " << name;
        auto* fab = screen()->findChild<QuickAddFab*>(QStringLiteral("quickAddFab"));
        ASSERT_TRUE(fab);
        QWidget* sheet = fab->openSheet();
        settle();
        QStringList options;
        for (auto* option : sheet->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^quickAddOption_"))))
            options << option->objectName().mid(int(qstrlen("quickAddOption_")));
        QStringList expected;
        for (const char* key : k.quickAdd)
            expected << QString::fromLatin1(key);
        EXPECT_EQ(options, expected) << int(k.role);
        sheet->close();
        settle();
    }
}

// The till's shift follows the counter's rule: an accountant, refused the
// counter, reads the chip and cannot start a shift from it.
TEST_F(DashboardRolesTest, OnlyARoleOfTheCounterStartsAShiftFromTheChip) {
    seedCompany();
    for (const auto& [role, tills] :
         {std::pair{AppRole::accountant, false}, std::pair{AppRole::owner, true}}) {
        window.reset();
        settle();
        make({activeRoleProvider.overrideWithValue(role)});
        openDashboard(QLocale(QLocale::Arabic));
        auto* chip = screen()->findChild<QWidget*>(QStringLiteral("shiftChip"));
        ASSERT_TRUE(chip && chip->isVisibleTo(screen()));
        EXPECT_EQ(chip->focusPolicy() != Qt::NoFocus, tills) << int(role);
        tap("shiftChip");
        const auto sheetShown = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("shiftSheet") && w->isVisible())
                    return true;
            return false;
        };
        if (tills) {
            EXPECT_TRUE(waitUntil(sheetShown));
        } else {
            settle();
            EXPECT_FALSE(sheetShown()) << int(role);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("shiftSheet"))
                w->close();
        settle();
    }
}

} // namespace
} // namespace tamvoria::test
