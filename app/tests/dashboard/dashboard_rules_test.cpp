// The dashboard's rules as tables: the last-update text in both languages,
// the alert boundaries, the quick actions per role, flags and business type,
// the metric cards' changes, margins and cost tiles, the recent-entry dates.
#include "provider_test_support.h"

#include "core/business/business_profile.h"
#include "presentation/widgets/dashboard/alerts_widget.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"
#include "presentation/widgets/dashboard/quick_actions.h"
#include "presentation/widgets/dashboard/recent_transactions.h"
#include "presentation/widgets/dashboard/stat_card.h"

#include <QRegularExpression>

namespace tamvoria::test {
namespace {

// Feeds fixed inputs to the functions that make the dashboard's texts, alerts, quick actions and
// metric cards, and compares what they return with literal results. The current time is passed in
// as a value, so a row gives the same result on any day. Small helpers build the inputs or reduce
// the results to plain lists of titles or keys, so that one comparison checks content, count and
// order together. The tests share nothing but the two constant locales and can run in any order,
// but inside some tests one input object is changed step by step and later checks rely on what
// earlier steps left in it.
const QLocale arabic(QLocale::Arabic);
const QLocale english(QLocale::English);

// Elapsed time is cut down to whole units of the largest one that fits, never rounded up. 90
// minutes is 5400 seconds and reads as 1 hour, 23 hours 59 minutes stays at 23 hours, and 49 hours
// gives 2 days. The rows on either side of 60 seconds, 60 minutes and 24 hours hold the points
// where the unit changes.
TEST(DashboardTextsTest, LastUpdateText) {
    const QDateTime now = at(2025, 3, 10, 12);
    const struct {
        qint64 secondsAgo;
        // The Arabic needs UTF-16 literals, read up to their terminating null; the English texts
        // are plain ASCII, so Latin-1 is enough for them.
        const char16_t* ar;
        const char* en;
    } cases[] = {
        {0, u"الآن", "Now"},
        {59, u"الآن", "Now"},
        {60, u"منذ 1 دقيقة", "1 min ago"},
        {59 * 60 + 59, u"منذ 59 دقيقة", "59 min ago"},
        {60 * 60, u"منذ 1 ساعة", "1 hr ago"},
        {90 * 60, u"منذ 1 ساعة", "1 hr ago"},
        {23 * 3600 + 59 * 60, u"منذ 23 ساعة", "23 hr ago"},
        {24 * 3600, u"منذ 1 يوم", "1 day ago"},
        {25 * 3600, u"منذ 1 يوم", "1 day ago"},
        {49 * 3600, u"منذ 2 يوم", "2 days ago"},
    };
    for (const auto& c : cases) {
        const QDateTime then = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(lastUpdateText(then, now, arabic), QString::fromUtf16(c.ar)) << c.secondsAgo;
        EXPECT_EQ(lastUpdateText(then, now, english), QString::fromLatin1(c.en)) << c.secondsAgo;
    }
    // A missing time means there has been no update yet, and has its own text so that it cannot be
    // taken for "Now".
    EXPECT_EQ(lastUpdateText(std::nullopt, now, arabic), QStringLiteral(u"لم يتم التحديث"));
    EXPECT_EQ(lastUpdateText(std::nullopt, now, english), QStringLiteral("Not updated"));
}

// Days are counted as whole spans of 24 hours, not as calendar dates. From noon on the 10th, 23
// hours back is 13:00 on the 9th and still reads as today, while 26 hours back is one whole day
// and reads as yesterday. Three and six days back are counted, and eight days back gives the date
// itself.
TEST(DashboardTextsTest, RecentEntryDates) {
    const QDateTime now = at(2025, 3, 10, 12, 0);
    const struct {
        QDateTime date;
        const char16_t* text;
    } cases[] = {
        {at(2025, 3, 10, 9, 5), u"اليوم 09:05"},
        {now.addSecs(-23 * 3600), u"اليوم 13:00"}, // yesterday's clock, less than a whole day
        {now.addSecs(-26 * 3600), u"أمس"},
        {now.addDays(-3), u"منذ 3 أيام"},
        {now.addDays(-6), u"منذ 6 أيام"},
        {now.addDays(-8), u"2025/03/02"},
        {now.addDays(2), u"2025/03/12"}, // dated ahead: the date itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(recentEntryDateText(c.date, now), QString::fromUtf16(c.text))
            << c.date.toString().toStdString();
}

TEST(DashboardTextsTest, ChartAmountsChangesAndMargins) {
    EXPECT_EQ(chartAmountText(0), QStringLiteral("0"));
    EXPECT_EQ(chartAmountText(999.5), QStringLiteral("999.5"));
    EXPECT_EQ(chartAmountText(1000), QStringLiteral("1K"));
    // 1234.5 divided by 1000 is 1.2345, shown with one decimal; a whole result such as 1K drops
    // the decimal.
    EXPECT_EQ(chartAmountText(1234.5), QStringLiteral("1.2K"));
    EXPECT_EQ(chartAmountText(2500000), QStringLiteral("2.5M"));
    // Zero takes the plus sign, so an unchanged figure does not look like a fall.
    EXPECT_EQ(changeText(0), QStringLiteral("+0.0%"));
    EXPECT_EQ(changeText(12.5), QStringLiteral("+12.5%"));
    EXPECT_EQ(changeText(-4.26), QStringLiteral("-4.3%"));
    // With no revenue there is nothing to divide by, so the margin is defined as 0, even for a
    // loss of 300.
    EXPECT_EQ(profitMargin(-300, 0), 0.0);
    EXPECT_EQ(marginText(profitMargin(-300, 0)), QStringLiteral("0.0%"));
    EXPECT_EQ(marginText(profitMargin(250, 1000)), QStringLiteral("25.0%"));
}

// Sets the three figures that the money alerts depend on and leaves the others at their defaults.
// All three parameters are doubles, so swapped arguments would still compile.
DashboardStats stats(double cash, double receivables, double netProfit) {
    DashboardStats s;
    s.cashBalance = cash;
    s.receivables = receivables;
    s.netProfit = netProfit;
    return s;
}

// Keeps the order in which the alerts are returned, so comparing the whole vector also catches an
// extra or misplaced alert. The locale is fixed to Arabic, so expected titles must be Arabic too.
std::vector<QString> alertTitles(const DashboardAlertInputs& in) {
    std::vector<QString> titles;
    for (const DashboardAlert& a : dashboardAlerts(in, arabic))
        titles.push_back(a.title);
    return titles;
}

// Each limit is strict. Cash is low below 1000, so 1000 itself passes; receivables are high above
// twice the cash, so 4000 against 2000 passes and 4000.01 does not; a loss starts below 0.
TEST(DashboardAlertsTest, Boundaries) {
    const QString low = QStringLiteral(u"تحذير: رصيد منخفض");
    const QString high = QStringLiteral(u"مستحقات عالية");
    const QString loss = QStringLiteral(u"تحذير: خسارة");
    const struct {
        DashboardStats stats;
        std::vector<QString> titles;
    } cases[] = {
        {stats(1000, 0, 0), {}},           {stats(999.99, 0, 0), {low}},
        {stats(-100, 0, 0), {low, high}},                           // 0 is above twice -100
        {stats(2000, 4000, 0), {}},                                 // exactly twice
        {stats(2000, 4000.01, 0), {high}}, {stats(5000, 0, 0), {}}, // net profit exactly 0
        {stats(5000, 0, -0.01), {loss}},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps the backup and expiry inputs at their defaults, which
        // add no alert of their own.
        DashboardAlertInputs in;
        in.stats = c.stats;
        EXPECT_EQ(alertTitles(in), c.titles) << c.stats.cashBalance << " " << c.stats.receivables;
    }
    // Without figures, none of the three.
    EXPECT_TRUE(alertTitles({}).empty());
}

// The same inputs object runs through the whole test, so each block starts from the values the
// previous one left. Moving a block changes what it checks.
TEST(DashboardAlertsTest, BackupAndExpiry) {
    const QDateTime now = at(2025, 3, 10, 12);
    DashboardAlertInputs in;
    in.now = now;
    in.backupReminder = true;
    in.expiryAlertEnabled = true;
    // Both dates lie before now, so both count as expired, and the message leaves out the part
    // about near expiry.
    in.expiryDates = std::vector<QDateTime>{now.addDays(-1), now.addDays(-30)};
    auto alerts = dashboardAlerts(in, english);
    // Stops the test here if the count is wrong, because indexing past the end of a vector is
    // undefined behaviour.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("No backup saved outside this computer for over a week"));
    EXPECT_EQ(alerts[0].route, QStringLiteral("/settings"));
    EXPECT_EQ(alerts[0].type, AlertType::overdue);
    EXPECT_EQ(alerts[1].title, QStringLiteral("Product expiry alert"));
    EXPECT_EQ(alerts[1].message, QStringLiteral("2 expired"));
    EXPECT_EQ(alerts[1].actionLabel.value_or(QString()), QStringLiteral("View report"));
    EXPECT_EQ(alerts[1].route, QStringLiteral("/expiry-report"));

    // The count of each kind, in the interface's language.
    const struct {
        std::vector<QDateTime> dates;
        // These members share their names with the two locales. In the loop below, plain arabic is
        // the locale and c.arabic is the expected text.
        QString arabic;
        QString english;
    } counts[] = {
        {{now.addDays(-1), now.addDays(10), now.addDays(80)},
         QStringLiteral(u"1 منتهية و 2 قريبة من الانتهاء"),
         QStringLiteral("1 expired and 2 near expiry")},
        {{now.addDays(10)}, QStringLiteral(u"1 قريبة من الانتهاء"), QStringLiteral("1 near expiry")},
    };
    for (const auto& c : counts) {
        in.expiryDates = c.dates;
        // The backup reminder is still set from above and its alert comes first, so the expiry
        // alert is at index 1.
        EXPECT_EQ(dashboardAlerts(in, arabic)[1].message, c.arabic);
        EXPECT_EQ(dashboardAlerts(in, english)[1].message, c.english);
    }

    // A business type without the alert, a list still loading, a backup status still loading.
    in.expiryAlertEnabled = false;
    // The reminder was still true and would give an alert by itself. The dates of the last row
    // stay set, so the empty list shows that the disabled flag alone holds the expiry alert back.
    in.backupReminder.reset();
    EXPECT_TRUE(dashboardAlerts(in, arabic).empty());
    in.expiryAlertEnabled = true;
    in.expiryDates.reset();
    EXPECT_TRUE(dashboardAlerts(in, arabic).empty());

    // All five, in their order.
    in.backupReminder = true;
    // One set of figures trips all three money rules: -100 is below 1000, 50 is above twice -100,
    // and -10 is a loss. With the backup and the product expiring in three days that makes five.
    in.stats = stats(-100, 50, -10);
    in.expiryDates = std::vector<QDateTime>{now.addDays(3)};
    const auto five = dashboardAlerts(in, arabic);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[1].type, AlertType::lowBalance);
    EXPECT_EQ(five[2].type, AlertType::info);
    // The loss has the same type as the backup alert, so the type alone does not tell which alert
    // it is.
    EXPECT_EQ(five[3].type, AlertType::overdue);
    EXPECT_EQ(five[4].title, QStringLiteral(u"تنبيه صلاحية المنتجات"));
    // In English every title and message is English.
    for (const DashboardAlert& a : dashboardAlerts(in, english))
        for (const QString& text : {a.title, a.message, a.actionLabel.value_or(QString())})
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
                << text.toStdString();
}

// A failed automatic backup stands in the reminder's place; where the
// settings cannot be opened (a read-only company) the alert's action writes
// the backup into a chosen folder instead of leading nowhere.
TEST(DashboardAlertsTest, AFailedAutomaticBackupAndASessionWithoutTheSettings) {
    // A failure replaces the reminder's title when both are set, and raises the alert even when no
    // reminder is due. Whether the settings can be reached changes the action and the route, not
    // whether there is an alert.
    const struct {
        bool reminder;
        bool failed;
        bool settingsReachable;
        const char* title; // none: no backup alert
        AlertAction action;
    } cases[] = {
        {true, false, true, "No backup saved outside this computer for over a week", AlertAction::open},
        {true, true, true, "The automatic backup failed", AlertAction::open},
        {false, true, false, "The automatic backup failed", AlertAction::backUpToFolder},
        {true, false, false, "No backup saved outside this computer for over a week", AlertAction::backUpToFolder},
        {false, false, false, nullptr, AlertAction::open},
    };
    for (const auto& c : cases) {
        DashboardAlertInputs in;
        in.now = at(2025, 3, 10, 12);
        in.backupReminder = c.reminder;
        in.autoBackupFailed = c.failed;
        in.settingsReachable = c.settingsReachable;
        const auto alerts = dashboardAlerts(in, english);
        // A null title stands for an empty list, so the row must end here, before alerts[0] is
        // read.
        if (!c.title) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        SCOPED_TRACE(c.title);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(alerts[0].actionLabel, QStringLiteral("Backup"));
        EXPECT_EQ(alerts[0].action, c.action);
        // The route goes with the open action; writing to a folder leads to no screen, so its
        // route must be empty. The first branch is wrapped in an optional so that both branches
        // have a common type.
        EXPECT_EQ(alerts[0].route, c.action == AlertAction::open ? std::optional(QStringLiteral("/settings"))
                                                                   : std::nullopt);
    }
}

// Reduces the offered actions to their keys in display order, so the table does not depend on
// labels or language.
std::vector<QString> actionKeys(const WorkspacePreferences& p, AppRole role, BusinessType type) {
    std::vector<QString> keys;
    for (const auto& item : dashboardQuickActions(p, role, businessProfileFor(type), arabic))
        keys.push_back(item.key);
    return keys;
}

TEST(DashboardQuickActionsTest, ByRoleFlagsAndBusinessType) {
    const auto keys = [](std::initializer_list<const char*> names) {
        std::vector<QString> out;
        for (const char* n : names)
            out.push_back(QString::fromLatin1(n));
        return out;
    };
    // Starts from the full preset and clears its eight shortcut flags. What remains, the expense
    // and the insurance claims, therefore does not hang on these flags but on the role and the
    // business type.
    WorkspacePreferences none = WorkspacePreferences::forPreset(WorkspacePreset::full);
    none.showPosShortcut = none.showNewEntryShortcut = none.showInvoiceShortcut = none.showInventoryShortcut =
        none.showDebtsShortcut = none.showExchangeRatesShortcut = none.showDailySummaryShortcut =
            none.showTransferVerifierShortcut = false;
    const auto full = WorkspacePreferences::forPreset(WorkspacePreset::full);
    const auto pos = WorkspacePreferences::forPreset(WorkspacePreset::pos);
    const auto accounting = WorkspacePreferences::forPreset(WorkspacePreset::accounting);
    const struct {
        WorkspacePreferences prefs;
        AppRole role;
        BusinessType type;
        // The order counts as well as the content. The role narrows what the preset offers: with
        // the full preset in a pharmacy, the accountant gets the owner's list without pos and
        // transferVerifier.
        std::vector<QString> expected;
    } cases[] = {
        {none, AppRole::viewer, BusinessType::general, {}},
        {none, AppRole::cashier, BusinessType::general, keys({"expense"})},
        // The claims are not among the viewer's screens: the action is left out, not bounced.
        {none, AppRole::viewer, BusinessType::pharmacy, {}},
        {none, AppRole::owner, BusinessType::pharmacy, keys({"expense", "insuranceClaims"})},
        {full, AppRole::owner, BusinessType::pharmacy,
         keys({"pos", "expense", "newEntry", "invoices", "inventory", "debts", "insuranceClaims",
               "exchangeRates", "dailySummary", "transferVerifier"})},
        {full, AppRole::viewer, BusinessType::general, keys({"invoices", "inventory", "debts", "dailySummary"})},
        {full, AppRole::accountant, BusinessType::pharmacy,
         keys({"expense", "newEntry", "invoices", "inventory", "debts", "insuranceClaims", "exchangeRates",
               "dailySummary"})},
        {pos, AppRole::cashier, BusinessType::supermarket, keys({"pos", "expense", "invoices"})},
        {accounting, AppRole::accountant, BusinessType::general,
         keys({"expense", "newEntry", "invoices", "debts", "exchangeRates", "dailySummary"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(actionKeys(c.prefs, c.role, c.type), c.expected) << int(c.role) << " " << int(c.type);

    // The indices below rest on the order proved by the table: pos, then expense, then newEntry.
    const auto items =
        dashboardQuickActions(full, AppRole::owner, businessProfileFor(BusinessType::general), english);
    EXPECT_EQ(items[0].label, QStringLiteral("Point of Sale"));
    EXPECT_EQ(items[0].shortcut, QStringLiteral("Ctrl+P"));
    EXPECT_EQ(items[0].route, QStringLiteral("/pos"));
    EXPECT_EQ(items[1].label, QStringLiteral("Expense"));
    // The expense opens a dialog instead of leading to a route, so its target is what is checked.
    EXPECT_EQ(items[1].target, QuickActionTarget::expenseDialog);
    EXPECT_EQ(items[2].shortcut, QStringLiteral("Ctrl+N"));
    EXPECT_FALSE(items[2].color);
}

TEST(DashboardMetricCardsTest, ChangesMarginsAndCostTiles) {
    DashboardStats s;
    s.revenue = 0;
    s.netProfit = -300;
    // The cost tiles depend on the size of the cost, not its sign: 0.0009 is too small to show
    // any, while -0.002 further down brings up both.
    s.costOfSales = 0.0009;
    s.expensesChange = 12.5;
    MetricCards cards = metricCards(s, QStringLiteral("SDG"), arabic, Qt::blue);
    EXPECT_TRUE(cards.cost.empty());
    EXPECT_EQ(cards.top[0].change, QStringLiteral("+0.0%"));
    EXPECT_TRUE(cards.top[0].positive);
    // Expenses up 12.5 %: a plus sign, but the badge is red and points down.
    EXPECT_EQ(cards.top[1].change, QStringLiteral("+12.5%"));
    EXPECT_FALSE(cards.top[1].positive);
    // The net profit card shows the margin where the other cards show a change. The margin is 0
    // without revenue, yet the badge is negative because it follows the profit of -300.
    EXPECT_EQ(cards.netProfit.change, QStringLiteral("0.0%"));
    EXPECT_FALSE(cards.netProfit.positive);
    EXPECT_EQ(cards.netProfit.icon, AppIcon::warning);
    EXPECT_EQ(cards.netProfit.value, QStringLiteral(u"-300.00 ج.س"));

    // Gross profit is revenue less cost, so 1500 less -0.002 gives 1500.002. The dinar's three
    // decimals make the difference visible; two would hide it.
    s.costOfSales = -0.002;
    s.revenue = 1500;
    s.expensesChange = -4.26;
    // A profit of exactly 0 counts as positive, in line with the loss alert, which needs a figure
    // below 0.
    s.netProfit = 0;
    cards = metricCards(s, QStringLiteral("KWD"), arabic, Qt::blue);
    ASSERT_EQ(cards.cost.size(), 2u);
    EXPECT_EQ(cards.cost[1].value, QStringLiteral(u"1,500.002 د.ك")); // gross profit above revenue
    // Expenses falling: the minus sign in a green badge.
    EXPECT_EQ(cards.top[1].change, QStringLiteral("-4.3%"));
    EXPECT_TRUE(cards.top[1].positive);
    EXPECT_TRUE(cards.netProfit.positive);
    EXPECT_EQ(cards.netProfit.icon, AppIcon::emojiEvents);
    // The receivables tile passes its filter in the route's query, so the query is part of what
    // must match.
    EXPECT_EQ(cards.balances[1].route, QStringLiteral("/debts?type=receivable"));
}

} // namespace
} // namespace tamvoria::test
