// Dashboard figures on a small ledger worked out by hand (now is 2025-03-15):
// the month's figures against February, six months of the chart, the
// expense breakdown, the recent entries, and the account-name rules behind
// cash, receivables and payables.
#include "ledger_posting_fixture.h"
#include "services/dashboard_service.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Sets up the dashboard service on a test database, next to a ledger fixture that writes to the
// same database, with the clock fixed in the middle of March 2025. Tests create accounts and
// entries through account() and posted(), then read the figures back through dashboard. The fixed
// clock decides which month is the current one, so the expected months and changes follow from it.
class DashboardTest : public DbTest {
  protected:
    // The base setup has to come first, because both objects built here work on *db.
    void SetUp() override {
        DbTest::SetUp();
        chart = std::make_unique<LedgerFixture>(*db);
        dashboard = std::make_unique<DashboardService>(*db, clock);
    }
    QString account(const char* code, const char* type, const char* nameEn,
                    const char16_t* nameAr = nullptr) {
        const QString id =
            chart->account(QString::fromLatin1(code), QString::fromLatin1(type), QString::fromLatin1(nameEn));
        // The ledger fixture is given just an English name, so the Arabic one is written
        // afterwards; without nameAr the account stays as the fixture created it.
        if (nameAr)
            db->accounts().update(AccountsCompanion().set(&Account::nameAr, QString::fromUtf16(nameAr)),
                                  QStringLiteral("id = ?"), {id});
        return id;
    }
    // Writes a balanced entry of two lines and returns its id: posted(date, rent, cash, 100)
    // debits rent by 100 and credits cash by 100.
    QString posted(const QDateTime& date, const QString& debit, const QString& credit, double amount) {
        return chart->entry(date, QStringLiteral("posted"), {{debit, amount, 0.0}, {credit, 0.0, amount}});
    }

    // Declared before dashboard, so it is destroyed after the service that was built with it.
    FixedClock clock{at(2025, 3, 15, 10, 0)};
    std::unique_ptr<LedgerFixture> chart;
    std::unique_ptr<DashboardService> dashboard;
};

// The ledger of the figures below, entry by entry.
class DashboardLedgerTest : public DashboardTest {
  protected:
    void SetUp() override {
        DashboardTest::SetUp();
        cash = account("1100", "asset", "Cash", u"الصندوق");
        bank = account("1110", "asset", "Bank");
        receivable = account("1200", "asset", "Accounts Receivable");
        taxReceivable = account("1300", "asset", "Purchase Tax Receivable");
        inventory = account("1400", "asset", "Inventory");
        customers = account("1900", "asset", "Customers", u"ذمم عملاء");
        payable = account("2000", "liability", "Accounts Payable");
        // A liability with "Bank" in its name: matching on the name alone would add it to the cash
        // balance.
        loan = account("2050", "liability", "Bank loan");
        sales = account("4000", "revenue", "Sales");
        cogs = account("5100", "expense", "Cost of Goods Sold");
        // The same trap from the expense side, with "Cash" in the name.
        overShort = account("5160", "expense", "Cash Over/Short");
        rent = account("5300", "expense", "Rent", u"الإيجار");
        power = account("5310", "expense", "Electricity");

        // March 2025
        chart->entry(at(2025, 3, 2, 9), QStringLiteral("posted"),
                     {{cash, 700, 0}, {receivable, 300, 0}, {sales, 0, 1000}});
        posted(at(2025, 3, 2, 9), cogs, inventory, 600);
        posted(at(2025, 3, 3, 9), taxReceivable, cash, 15);
        posted(at(2025, 3, 4, 9), customers, sales, 100);
        posted(at(2025, 3, 5, 9), rent, cash, 100);
        // Counted by mistake, this draft would lift the month's expenses from 135 to 5135.
        chart->entry(at(2025, 3, 10, 9), QStringLiteral("draft"), {{rent, 5000, 0}, {cash, 0, 5000}});
        // Credits an expense account, so March expenses fall by 15 and 5160 ends the month below
        // zero.
        posted(at(2025, 3, 12, 9), cash, overShort, 15);
        // Dated after the clock's 15 March but still inside the month. Paying 230 against the 200
        // owed takes the payable past zero.
        posted(at(2025, 3, 20, 9), payable, cash, 230);
        lastSecond = posted(at(2025, 3, 31, 23, 59, 59), power, bank, 50);
        // The first instant after March, which catches an upper bound that includes the start of
        // the next month.
        nextMonth = posted(at(2025, 4, 1, 0, 0, 0), rent, cash, 999);
        // February
        posted(at(2025, 2, 10, 9), cash, sales, 800);
        // Rent on credit gives February an expense of 200 without moving cash, and creates the
        // debt that March overpays.
        posted(at(2025, 2, 11, 9), rent, payable, 200);
        // Earlier months of the chart, a refund month, and one before the chart.
        posted(at(2025, 1, 15, 9), cash, sales, 500);
        // Rent is credited with nothing spent beside it, so December's expenses net to -30, which
        // the chart shows as 0.
        posted(at(2024, 12, 5, 9), cash, rent, 30);
        posted(at(2024, 10, 10, 9), rent, cash, 40);
        // One second before October, the chart's first month: a lower bound set too early would
        // show 10000 of revenue there.
        posted(at(2024, 9, 30, 23, 59, 59), cash, sales, 10000);
        posted(at(2024, 6, 1, 9), bank, loan, 5000);
    }
    // The last two hold entry ids, kept for the test that edits those entries; the others hold
    // account ids.
    QString cash, bank, receivable, taxReceivable, inventory, customers, payable, loan, sales, cogs,
        overShort, rent, power, lastSecond, nextMonth;
};

TEST_F(DashboardLedgerTest, StatsOfTheMonthAgainstThePreviousOne) {
    // Income figures take March alone, balances take all dates. Account 1100 is 700 - 15 - 100 +
    // 15 - 230 - 999 from March on, plus 800 + 500 + 30 - 40 + 10000 from before, which makes
    // 10661.
    const DashboardStats s = dashboard->getDashboardStats(QStringLiteral("t1"));
    EXPECT_DOUBLE_EQ(s.revenue, 1100);    // 1000 + 100
    EXPECT_DOUBLE_EQ(s.costOfSales, 600); // 5100
    EXPECT_DOUBLE_EQ(s.expenses, 135);    // 100 rent + 50 on the last second - 15 overage
    // Cost of sales is kept apart from expenses, so both come off: 1100 - 600 - 135.
    EXPECT_DOUBLE_EQ(s.netProfit, 365);
    // All time, the entry dated in April included: 1100 is 10661, 1110 is 5000 - 50.
    EXPECT_DOUBLE_EQ(s.cashBalance, 10661 + 4950) << "2050 'Bank loan' and 5160 'Cash Over/Short' stay out";
    EXPECT_DOUBLE_EQ(s.receivables, 300 + 15 + 100) << "1300 by its English name, 1900 by its Arabic one";
    EXPECT_DOUBLE_EQ(s.payables, 30) << "200 owed, 230 paid: the absolute value";
    // Changes are percentages of the previous month: (1100 - 800) / 800 is 37.5%.
    EXPECT_DOUBLE_EQ(s.revenueChange, 37.5);   // 800 -> 1100
    EXPECT_DOUBLE_EQ(s.expensesChange, -32.5); // 200 -> 135
}

TEST_F(DashboardLedgerTest, SixMonthsOfRevenueAndExpenses) {
    const auto months = dashboard->getMonthlyChartData(QStringLiteral("t1"));
    // An ASSERT, because the loop below indexes six elements and must not run on a shorter list.
    ASSERT_EQ(months.size(), 6u);
    // Oldest month first, each dated at midnight on its first day. November has no entries and
    // still gets a row of zeros.
    const struct {
        QDateTime month;
        double revenue, expenses;
        const char16_t* label;
    } expected[] = {
        {at(2024, 10, 1), 0, 40, u"أكتوبر"},   {at(2024, 11, 1), 0, 0, u"نوفمبر"},
        {at(2024, 12, 1), 0, 0, u"ديسمبر"},    {at(2025, 1, 1), 500, 0, u"يناير"},
        {at(2025, 2, 1), 800, 200, u"فبراير"}, {at(2025, 3, 1), 1100, 135, u"مارس"},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(months[i].month, expected[i].month) << i;
        EXPECT_DOUBLE_EQ(months[i].revenue, expected[i].revenue) << i;
        EXPECT_DOUBLE_EQ(months[i].expenses, expected[i].expenses) << i << " (December is a refund month)";
        EXPECT_EQ(months[i].monthLabel(), QString::fromUtf16(expected[i].label));
    }
}

TEST_F(DashboardLedgerTest, ExpenseBreakdownLeavesOutCostOfSalesAndRefunds) {
    const auto items = dashboard->getExpenseBreakdown(QStringLiteral("t1"));
    // Two of the four expense accounts remain: 5100 is cost of sales and 5160 stands at -15. The
    // slices therefore add up to 150, not to the 135 of the month's expenses.
    ASSERT_EQ(items.size(), 2u);
    // The Arabic name is shown where there is one; Electricity was given none and shows its
    // English name.
    EXPECT_EQ(items[0].accountName, QStringLiteral("الإيجار"));
    EXPECT_DOUBLE_EQ(items[0].amount, 100);
    EXPECT_EQ(items[1].accountName, QStringLiteral("Electricity"));
    EXPECT_DOUBLE_EQ(items[1].amount, 50);
}

TEST_F(DashboardLedgerTest, RecentEntriesIncludeDraftsNewestFirst) {
    // One entry without a number shows the start of its id; one with an empty description keeps it.
    db->transactions().update(TransactionsCompanion().set(&Transaction::transactionNumber, std::nullopt),
                              QStringLiteral("id = ?"), {nextMonth});
    db->transactions().update(TransactionsCompanion().set(&Transaction::description, QString()),
                              QStringLiteral("id = ?"), {lastSecond});
    const auto recent = dashboard->getRecentTransactions(QStringLiteral("t1"));
    // The five newest of the ledger's 17 entries.
    ASSERT_EQ(recent.size(), 5u);
    const struct {
        QDateTime date;
        double amount;
    } expected[] = {{at(2025, 4, 1), 999},
                    {at(2025, 3, 31, 23, 59, 59), 50},
                    {at(2025, 3, 20, 9), 230},
                    {at(2025, 3, 12, 9), 15},
                    {at(2025, 3, 10, 9), 5000}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(recent[i].date, expected[i].date) << i;
        EXPECT_DOUBLE_EQ(recent[i].amount, expected[i].amount) << i;
        EXPECT_EQ(recent[i].type, QStringLiteral("journal"));
    }
    EXPECT_EQ(recent[0].description, QStringLiteral("قيد #") + nextMonth.left(8));
    EXPECT_EQ(recent[1].description, QString());
    // The payable entry was the eighth one written, the draft included: numbers follow the order
    // of writing, not the dates.
    EXPECT_EQ(recent[2].description, QStringLiteral("قيد #JV-000008"));
}

TEST_F(DashboardTest, ChangeFigures) {
    // With nothing to compare against, a rise counts as 100 and anything else as 0. The last case
    // divides by the size of the previous figure: (20 + 40) / 40 is 150%, where dividing by -40
    // would turn the rise into a fall.
    const struct {
        double previous, current, change;
    } cases[] = {{0, 500, 100}, {0, 0, 0}, {0, -20, 0}, {200, 150, -25}, {-40, 20, 150}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DashboardService::_calculateChange(c.previous, c.current), c.change)
            << c.previous << " -> " << c.current;
}

TEST_F(DashboardTest, ACompanyWithoutAccountsGetsZerosAndAMissingTypeIsAnError) {
    const DashboardStats s = dashboard->getDashboardStats(QStringLiteral("empty"));
    EXPECT_EQ(s.revenue, 0.0);
    EXPECT_EQ(s.cashBalance, 0.0);
    EXPECT_EQ(s.revenueChange, 0.0);
    const auto months = dashboard->getMonthlyChartData(QStringLiteral("empty"));
    ASSERT_EQ(months.size(), 6u);
    // The months come from the clock, not from the entries, so a company without any still gets
    // its chart.
    EXPECT_EQ(months.back().month, at(2025, 3, 1));
    EXPECT_TRUE(dashboard->getExpenseBreakdown(QStringLiteral("empty")).empty());
    EXPECT_TRUE(dashboard->getRecentTransactions(QStringLiteral("empty")).empty());

    // A missing account type has to be reported even for a company without accounts, where zeros
    // would look like a valid answer.
    db->execute(QStringLiteral("DELETE FROM account_types WHERE code = 'revenue'"));
    const QString missingRevenue = QStringLiteral("نوع الحساب غير موجود: revenue");
    EXPECT_EQ(messageOf<AppException>([&] { dashboard->getDashboardStats(QStringLiteral("empty")); }),
              missingRevenue);
    EXPECT_EQ(messageOf<AppException>([&] { dashboard->getMonthlyChartData(QStringLiteral("empty")); }),
              missingRevenue);
    // The breakdown does not need the revenue type, so it fails only once the expense type is gone
    // as well.
    EXPECT_NO_THROW(dashboard->getExpenseBreakdown(QStringLiteral("empty")));
    db->execute(QStringLiteral("DELETE FROM account_types WHERE code = 'expense'"));
    EXPECT_EQ(messageOf<AppException>([&] { dashboard->getExpenseBreakdown(QStringLiteral("empty")); }),
              QStringLiteral("نوع الحساب غير موجود: expense"));
}

} // namespace
