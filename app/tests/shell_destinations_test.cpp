// The main shell's rules without widgets: the destinations each role sees
// with the preferences and the business type, the highlighted entry, the
// width classes, the phone bar's "more" mapping, the tab titles, and the
// workspace's tab operations (front tab after a close, split partner, cycle,
// ids never reused, closed tabs released only after the event).
#include "core/business/business_profile.h"
#include "core/providers/workspace_preferences.h"
#include "core/workspace/shell_destinations.h"
#include "core/workspace/workspace_state.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace tamvoria::test {
namespace shell_destinations_tests {

QStringList pathsFor(AppRole role, const WorkspacePreferences& prefs, BusinessType type) {
    QStringList paths;
    for (const ShellDestination& d : shellDestinations({.role = role,
                                     .preferences = prefs,
                                     .profile = businessProfileFor(type),
                                     .locale = QLocale(QLocale::Arabic)}))
        paths << d.path;
    return paths;
}

TEST(ShellDestinationsTest, EachRoleSeesItsDestinations) {
    const auto full = WorkspacePreferences::forPreset(WorkspacePreset::full);
    struct Case {
        AppRole role;
        QStringList paths;
    };
    const std::vector<Case> cases = {
        {AppRole::owner,
         {"/", "/accounts", "/transactions", "/invoices", "/insurance-claims", "/pos", "/contacts",
          "/products", "/expiry-report", "/reports", "/employees"}},
        {AppRole::cashier, {"/invoices", "/pos", "/contacts", "/products"}},
        {AppRole::accountant,
         {"/", "/accounts", "/transactions", "/invoices", "/insurance-claims", "/contacts", "/products",
          "/expiry-report", "/reports", "/employees"}},
        {AppRole::viewer, {"/", "/invoices", "/contacts", "/products", "/expiry-report", "/reports"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathsFor(c.role, full, BusinessType::pharmacy), c.paths) << int(c.role);
    // A general shop adds neither profile screen; the simple preset hides accounts and entries.
    EXPECT_EQ(pathsFor(AppRole::owner, WorkspacePreferences::defaults(), BusinessType::general),
              QStringList({"/", "/invoices", "/pos", "/contacts", "/products", "/reports", "/employees"}));
}

TEST(ShellDestinationsTest, ProfileScreensGoLastWhenTheirAnchorIsHidden) {
    auto prefs = WorkspacePreferences::forPreset(WorkspacePreset::full);
    prefs.showProductsNav = false;
    prefs.showInvoicesNav = false;
    const QStringList paths = pathsFor(AppRole::owner, prefs, BusinessType::pharmacy);
    EXPECT_EQ(paths.mid(paths.size() - 2), QStringList({"/expiry-report", "/insurance-claims"}));
    // After the preferences turn the point of sale off, it leaves the navigation.
    prefs.showPosNav = false;
    EXPECT_FALSE(pathsFor(AppRole::owner, prefs, BusinessType::pharmacy).contains("/pos"));
}

TEST(ShellDestinationsTest, LabelsFollowTheLanguage) {
    const auto full = WorkspacePreferences::forPreset(WorkspacePreset::full);
    auto labels = [&](QLocale::Language language) {
        QStringList out;
        for (const ShellDestination& d : shellDestinations({.role = AppRole::owner,
                                         .preferences = full,
                                         .profile = businessProfileFor(BusinessType::pharmacy),
                                         .locale = QLocale(language)}))
            out << d.destination.label;
        return out;
    };
    EXPECT_EQ(labels(QLocale::Arabic).mid(0, 2), QStringList({"الرئيسية", "الحسابات"}));
    EXPECT_EQ(labels(QLocale::English),
              QStringList({"Home", "Accounts", "Journal Entries", "Invoices", "Insurance Claims",
                           "Point of Sale", "Contacts", "Products", "Expiry", "Reports", "Employees"}));
}

TEST(ShellDestinationsTest, ThePageInFrontLightsItsOwnEntryItsSectionOrItsOpenersAndHomeOnlyOnHome) {
    const auto list =
        shellDestinations({.role = AppRole::owner,
                           .preferences = WorkspacePreferences::forPreset(WorkspacePreset::full),
                           .profile = businessProfileFor(BusinessType::general),
                           .locale = QLocale(QLocale::Arabic)});
    auto indexOf = [&](const QString& path) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].path == path)
                return int(i);
        return -1;
    };
    // The router's pages, bottom to top, and the entry lit ("" for none).
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"/"}, "/"},
        {{"/?tab=2"}, "/"},
        {{"/accounts"}, "/accounts"},
        {{"/accounts/acc-1/edit"}, "/accounts"},
        {{"/products/new#top"}, "/products"},
        // A screen of a section lights that section, however it was reached.
        {{"/products", "/stock-counts"}, "/products"},
        {{"/stock-counts/c-1"}, "/products"},
        {{"/warehouses/new"}, "/products"},
        {{"/", "/debts"}, "/contacts"},
        {{"/insurance-claims"}, "/invoices"},
        {{"/invoices", "/verify-transfer"}, "/invoices"},
        {{"/exchange-rates"}, "/accounts"},
        // A new record's form opened from another page lights that page's entry.
        {{"/invoices", "/invoices/new", "/contacts/new?type=customer"}, "/invoices"},
        {{"/pos", "/contacts/new?type=insurer"}, "/pos"},
        {{"/contacts", "/contacts/new"}, "/contacts"},
        {{"/", "/contacts/new"}, "/contacts"},
        {{"/", "/settings", "/products/new"}, "/products"},
        {{"/invoices", "/contacts/c-1"}, "/contacts"},
        // Elsewhere the screen that opened it, but never Home under another page.
        {{"/contacts", "/contacts/c-1", "/settings"}, "/contacts"},
        {{"/", "/settings"}, ""},
        {{"/settings"}, ""},
        {{"/accountsx"}, ""},
        {{"/stock-countsx"}, ""},
        {{}, ""},
    };
    for (const auto& [pages, expected] : cases)
        EXPECT_EQ(selectedDestinationIndex(pages, list), expected.isEmpty() ? -1 : indexOf(expected))
            << pages.join(u' ').toStdString();

    // Without Home (a cashier), an unknown place lights nothing; a hidden
    // section lights nothing either.
    const auto cashier = shellDestinations({.role = AppRole::cashier,
                                            .preferences = WorkspacePreferences::defaults(),
                                            .profile = businessProfileFor(BusinessType::general),
                                            .locale = QLocale(QLocale::Arabic)});
    EXPECT_EQ(selectedDestinationIndex({"/"}, cashier), -1);
    EXPECT_EQ(selectedDestinationIndex({"/pos"}, cashier), 1);
    EXPECT_EQ(selectedDestinationIndex({"/pos", "/shifts"}, cashier), 1);
    EXPECT_EQ(selectedDestinationIndex({"/exchange-rates"}, cashier), -1);
    // Where the claims have an entry of their own, they light it.
    const auto pharmacy =
        shellDestinations({.role = AppRole::owner,
                           .preferences = WorkspacePreferences::forPreset(WorkspacePreset::full),
                           .profile = businessProfileFor(BusinessType::pharmacy),
                           .locale = QLocale(QLocale::Arabic)});
    const int claims = selectedDestinationIndex({"/", "/insurance-claims"}, pharmacy);
    ASSERT_GE(claims, 0);
    EXPECT_EQ(pharmacy[size_t(claims)].path, QStringLiteral("/insurance-claims"));
}

TEST(AdaptiveLayoutTest, WidthClassesAndThePhoneBar) {
    EXPECT_EQ(widthClassFor(1200), WidthClass::desktop);
    EXPECT_EQ(widthClassFor(1199), WidthClass::tablet);
    EXPECT_EQ(widthClassFor(600), WidthClass::tablet);
    EXPECT_EQ(widthClassFor(599), WidthClass::phone);

    EXPECT_EQ(mobileBarLayout(5, 4), (MobileBarLayout{.items = {0, 1, 2, 3, 4}, .selectedItem = 4}));
    EXPECT_EQ(
        mobileBarLayout(6, 2),
        (MobileBarLayout{.items = {0, 1, 2, 3}, .hasMore = true, .selectedItem = 2, .sheetItems = {4, 5}}));
    // Destination 5 of 7: the bar highlights "more".
    EXPECT_EQ(mobileBarLayout(7, 5),
              (MobileBarLayout{
                  .items = {0, 1, 2, 3}, .hasMore = true, .selectedItem = 4, .sheetItems = {4, 5, 6}}));
    // With the shell's actions in the sheet, "more" is always there.
    EXPECT_EQ(
        mobileBarLayout(5, 4, true),
        (MobileBarLayout{.items = {0, 1, 2, 3}, .hasMore = true, .selectedItem = 4, .sheetItems = {4}}));
    EXPECT_EQ(mobileBarLayout(3, 1, true),
              (MobileBarLayout{.items = {0, 1, 2}, .hasMore = true, .selectedItem = 1}));
}

TEST(WorkspaceTitleTest, TitlesOfLocations) {
    const QLocale ar(QLocale::Arabic);
    const std::vector<std::pair<QString, QString>> cases = {
        {"/", "الرئيسية"},
        {"", "الرئيسية"},
        {"/invoices?open=inv-9", "الفواتير"},
        {"/contacts/new", "العملاء والموردون · جديد"},
        {"/products/p-1/edit", "الأصناف · تفاصيل"},
        {"/debts?type=payable", "الديون"},
        {"/insurance-claims", "مطالبات التأمين"},
    };
    for (const auto& [location, title] : cases)
        EXPECT_EQ(workspaceTitle(ar, location), title) << location.toStdString();
    EXPECT_EQ(workspaceTitle(QLocale(QLocale::English), "/contacts/new"), "Customers & suppliers · New");
    EXPECT_EQ(workspaceTitle(QLocale(QLocale::English), "/debts"), "Debts");
    EXPECT_EQ(workspaceTitle(QLocale(QLocale::English), "/shifts/s-1"), "Shift history · Details");
    // A segment without a title is shown as it is, through the lookup.
    EXPECT_EQ(workspaceTitle(QLocale(QLocale::English), "/later-screen"), "later-screen");
}

class WorkspaceNotifierTest : public ::testing::Test {
  protected:
    QStringList ids() const {
        QStringList out;
        for (const auto& t : ws.state().tabs)
            out << t->id();
        return out;
    }
    WorkspaceNotifier ws;
};

TEST_F(WorkspaceNotifierTest, ClosingPicksTheTabBeforeAndNeverTheMainTab) {
    ws.closeActive();
    EXPECT_EQ(ids(), QStringList({"main"}));
    ws.openTab();
    ws.openTab();
    ws.openTab();
    EXPECT_EQ(ws.state().activeId, "tab-3");
    ws.closeActive(); // index 3 -> index 2
    EXPECT_EQ(ws.state().activeId, "tab-2");
    ws.activate("tab-1");
    ws.closeActive(); // index 1 -> the main tab
    EXPECT_EQ(ws.state().activeId, "main");
    ws.closeTab("main");
    EXPECT_EQ(ids(), QStringList({"main", "tab-2"}));
    // Ids are never reused.
    EXPECT_EQ(ws.openTab(), "tab-4");
}

TEST_F(WorkspaceNotifierTest, SplitPartnersAndSwaps) {
    ws.toggleSplit(); // only the main tab: a new tab in front, main its partner
    EXPECT_EQ(ws.state().activeId, "tab-1");
    EXPECT_EQ(ws.state().splitWithId, "main");
    EXPECT_TRUE(ws.state().isSplit());
    ws.activate("main"); // a press into the partner swaps the roles
    EXPECT_EQ(ws.state().activeId, "main");
    EXPECT_EQ(ws.state().splitWithId, "tab-1");
    ws.toggleSplit();
    EXPECT_FALSE(ws.state().isSplit());

    ws.openTab(); // tab-2, three tabs
    ws.activate("main");
    ws.toggleSplit();
    EXPECT_EQ(ws.state().splitWithId, "tab-1"); // first active: the second is its partner
    ws.toggleSplit();
    ws.activate("tab-2");
    ws.toggleSplit();
    EXPECT_EQ(ws.state().splitWithId, "tab-1"); // third active: the second
    ws.closeTab("tab-1");                       // closing the partner ends the split
    EXPECT_FALSE(ws.state().isSplit());

    ws.toggleSplit(); // tab-2 active, partner main
    EXPECT_EQ(ws.state().splitWithId, "main");
    ws.closeActive(); // the new front is the partner: the split ends
    EXPECT_EQ(ws.state().activeId, "main");
    EXPECT_FALSE(ws.state().splitWithId.has_value());
}

TEST_F(WorkspaceNotifierTest, CycleWrapsBothWays) {
    ws.cycle();
    EXPECT_EQ(ws.state().activeId, "main");
    ws.openTab();
    ws.openTab();
    ws.cycle(); // from the last to the first
    EXPECT_EQ(ws.state().activeId, "main");
    ws.cycle(true); // from the first to the last
    EXPECT_EQ(ws.state().activeId, "tab-2");
    ws.cycle(true);
    EXPECT_EQ(ws.state().activeId, "tab-1");
}

TEST_F(WorkspaceNotifierTest, AClosedTabAndItsPagesGoOnlyAfterTheEvent) {
    ws.openTab(QStringLiteral("/invoices"));
    WorkspaceTab* tab = ws.state().active();
    ASSERT_NE(tab->router(), nullptr);
    EXPECT_EQ(tab->location(), "/invoices");
    QPointer<WorkspaceTab> tabAlive(tab);
    QPointer<QWidget> view(tab->view());
    tab->router()->go(QStringLiteral("/products"));
    EXPECT_EQ(tab->location(), "/products");
    ws.closeActive();
    EXPECT_TRUE(tabAlive);
    EXPECT_TRUE(view);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tabAlive);
    EXPECT_FALSE(view);

    ws.openTab();
    ws.reset();
    EXPECT_EQ(ws.state().tabs.size(), 1u);
    EXPECT_EQ(ws.state().activeId, "main");
}

} // namespace shell_destinations_tests
} // namespace tamvoria::test
