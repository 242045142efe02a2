// The financial reports engine on a small ledger of one trading month worked
// out by hand: trial balance, income statement, balance sheet and account
// ledgers, with drafts, voided entries, another company's postings, an
// account without a type and balances too small to show.
#include "database/database_errors.h"
#include "database/schema_indexes.h"
#include "engine/accounting_engine/account_statement_pages.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "ledger_fixture.h"
#include "statement_log.h"
#include "test_support.h"

#include <QScopeGuard>

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::at;
using tamvoria::test::LedgerFixture;

namespace {

QDateTime endOfDay(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(23, 59, 59, 999));
}
QDateTime startOfDay(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// A statement read page after page from the top (at most 100 pages).
std::vector<StatementRow> everyPage(const AccountStatementPages& pages, const StatementHead& head, int size) {
    std::vector<StatementRow> rows;
    std::optional<StatementRow> after;
    for (int guard = 0; guard < 100; ++guard) {
        auto page = pages.page(head, after, size);
        if (page.empty())
            break;
        after = page.back();
        rows.insert(rows.end(), page.begin(), page.end());
    }
    return rows;
}

struct Row {
    const char* code;
    double a = 0; // trial balance: debit; statements: balance
    double b = 0; // trial balance: credit
};

// The ledger (all 2024, entries at 12:00 unless noted):
//   E1  03-01 Cash 10000 Dr / Capital 10000 Cr
//   E2  03-02 Equipment 3000 Dr / Loan 3000 Cr
//   E3  03-03 Inventory 2000 Dr / Suppliers 2000 Cr
//   E4  03-05 Receivables 1500 Dr, Cash 500 Dr / Sales 2000 Cr
//   E5  03-05 COGS 1200 Dr / Inventory 1200 Cr
//   E6  03-10 Rent 600 Dr / Cash 600 Cr
//   E7  03-12 draft:  Cash 999 Dr / Sales 999 Cr
//   E8  03-13 voided: Rent 111 Dr / Cash 111 Cr
//   E9  03-15 Suppliers 2100 Dr / Cash 2100 Cr (supplier overpaid by 100)
//   E10 04-02 Cash 700 Dr / Sales 700 Cr, reference INV-7
//   E11 04-03 Suspense (no type) 50 Dr / Cash 50 Cr
//   E12 04-04 Petty cash 0.0004 Dr / Rounding 0.0004 Cr
//   E13 05-01 Cash 5 Dr / Sales 5 Cr, "late sale", created 10:00
//   E14 05-01 Cash 30 Dr ("first"), Cash 20 Dr ("second") / Sales 50 Cr,
//             blank entry description, created 09:00
// Company t2: 03-04 Cash 999 Dr / Sales 999 Cr.
class LedgerAccountsReports : public tamvoria::test::DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        engine = std::make_unique<LocalAccountingEngine>(*db);
        LedgerFixture f(*db);
        cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
        const QString petty = f.account(QStringLiteral("1150"), QStringLiteral("asset"));
        const QString receivables = f.account(QStringLiteral("1200"), QStringLiteral("asset"));
        const QString inventory = f.account(QStringLiteral("1300"), QStringLiteral("asset"));
        const QString equipment = f.account(QStringLiteral("1510"), QStringLiteral("asset"));
        suppliers = f.account(QStringLiteral("2100"), QStringLiteral("liability"));
        const QString loan = f.account(QStringLiteral("2510"), QStringLiteral("liability"));
        const QString capital = f.account(QStringLiteral("3100"), QStringLiteral("equity"));
        const QString sales = f.account(QStringLiteral("4100"), QStringLiteral("revenue"));
        const QString cogs = f.account(QStringLiteral("5100"), QStringLiteral("expense"));
        const QString rent = f.account(QStringLiteral("5200"), QStringLiteral("expense"));
        const QString rounding = f.account(QStringLiteral("5900"), QStringLiteral("expense"));
        suspense = f.account(QStringLiteral("9000"), QStringLiteral("asset"));
        db->accounts().update(AccountsCompanion().set(&Account::accountTypeId, qint64(99)),
                              QStringLiteral("id = ?"), {suspense});
        for (const QString& id : {equipment, loan})
            db->accounts().update(
                AccountsCompanion().set(&Account::classification, QStringLiteral("non_current")),
                QStringLiteral("id = ?"), {id});
        db->accounts().update(AccountsCompanion().set(&Account::nameAr, QStringLiteral(u"الصندوق")),
                              QStringLiteral("id = ?"), {cash});

        const QString posted = QStringLiteral("posted");
        f.entry(atNoon(2024, 3, 1), posted, {{cash, 10000, 0}, {capital, 0, 10000}});
        f.entry(atNoon(2024, 3, 2), posted, {{equipment, 3000, 0}, {loan, 0, 3000}});
        f.entry(atNoon(2024, 3, 3), posted, {{inventory, 2000, 0}, {suppliers, 0, 2000}});
        f.entry(atNoon(2024, 3, 5), posted, {{receivables, 1500, 0}, {cash, 500, 0}, {sales, 0, 2000}});
        f.entry(atNoon(2024, 3, 5), posted, {{cogs, 1200, 0}, {inventory, 0, 1200}});
        f.entry(atNoon(2024, 3, 10), posted, {{rent, 600, 0}, {cash, 0, 600}});
        f.entry(atNoon(2024, 3, 12), QStringLiteral("draft"), {{cash, 999, 0}, {sales, 0, 999}});
        f.entry(atNoon(2024, 3, 13), QStringLiteral("void"), {{rent, 111, 0}, {cash, 0, 111}});
        f.entry(atNoon(2024, 3, 15), posted, {{suppliers, 2100, 0}, {cash, 0, 2100}});
        const QString e10 = f.entry(atNoon(2024, 4, 2), posted, {{cash, 700, 0}, {sales, 0, 700}});
        f.entry(atNoon(2024, 4, 3), posted, {{suspense, 50, 0}, {cash, 0, 50}});
        f.entry(atNoon(2024, 4, 4), posted, {{petty, 0.0004, 0}, {rounding, 0, 0.0004}});
        const QString e13 =
            f.entry(atNoon(2024, 5, 1), posted, {{cash, 5, 0}, {sales, 0, 5}}, at(2024, 5, 1, 10, 0));
        const QString e14 = f.entry(atNoon(2024, 5, 1), posted,
                                    {{cash, 30, 0}, {cash, 20, 0}, {sales, 0, 50}}, at(2024, 5, 1, 9, 0));
        setEntry(e10, &Transaction::reference, QStringLiteral("INV-7"));
        setEntry(e13, &Transaction::description, QStringLiteral("late sale"));
        setEntry(e14, &Transaction::description, QStringLiteral("   "));
        setLineDescription(e14, 1, "first");
        setLineDescription(e14, 2, "second");

        LedgerFixture other(*db, QStringLiteral("t2"));
        const QString otherCash = other.account(QStringLiteral("1100"), QStringLiteral("asset"));
        const QString otherSales = other.account(QStringLiteral("4100"), QStringLiteral("revenue"));
        other.entry(atNoon(2024, 3, 4), posted, {{otherCash, 999, 0}, {otherSales, 0, 999}});
    }

    void setEntry(const QString& id, std::optional<QString> Transaction::*field, const QString& value) {
        db->transactions().update(TransactionsCompanion().set(field, value), QStringLiteral("id = ?"), {id});
    }
    void setLineDescription(const QString& entryId, int lineOrder, const char* text) {
        db->transactionLines().update(
            TransactionLinesCompanion().set(&TransactionLine::description, QString::fromLatin1(text)),
            QStringLiteral("transaction_id = ? AND line_order = ?"), {entryId, lineOrder});
    }

    static void expectTrialBalance(const TrialBalance& tb, const std::vector<Row>& rows) {
        ASSERT_EQ(tb.entries.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(tb.entries[i].accountCode, QString::fromLatin1(rows[i].code)) << i;
            EXPECT_DOUBLE_EQ(tb.entries[i].debit, rows[i].a) << rows[i].code;
            EXPECT_DOUBLE_EQ(tb.entries[i].credit, rows[i].b) << rows[i].code;
        }
    }
    static void expectLines(const std::vector<ReportLine>& lines, const std::vector<Row>& rows) {
        ASSERT_EQ(lines.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(lines[i].accountCode, QString::fromLatin1(rows[i].code)) << i;
            EXPECT_DOUBLE_EQ(lines[i].balance, rows[i].a) << rows[i].code;
        }
    }

    QString cash, suppliers, suspense;
    std::unique_ptr<LocalAccountingEngine> engine;
};

} // namespace

TEST_F(LedgerAccountsReports, TrialBalanceAtTwoDates) {
    const TrialBalance march = engine->getTrialBalance(QStringLiteral("t1"), endOfDay(2024, 3, 31));
    //                 code     debit   credit
    expectTrialBalance(march, {{"1100", 7800, 0},
                               {"1200", 1500, 0},
                               {"1300", 800, 0},
                               {"1510", 3000, 0},
                               {"2100", 100, 0}, // credit-normal with a debit balance
                               {"2510", 0, 3000},
                               {"3100", 0, 10000},
                               {"4100", 0, 2000},
                               {"5100", 1200, 0},
                               {"5200", 600, 0}});
    EXPECT_DOUBLE_EQ(march.totalDebit, 15000);
    EXPECT_DOUBLE_EQ(march.totalCredit, 15000);
    EXPECT_TRUE(march.isBalanced);
    EXPECT_EQ(march.asOfDate, endOfDay(2024, 3, 31));
    EXPECT_EQ(march.entries[0].accountName, QStringLiteral("Cash"));
    EXPECT_EQ(march.entries[0].accountNameAr, QStringLiteral(u"الصندوق"));
    EXPECT_EQ(march.entries[1].accountNameAr, QString());

    // 1150 and 5900 (0.0004 each) round to nothing; the untyped 9000 is credit-normal.
    const TrialBalance april = engine->getTrialBalance(QStringLiteral("t1"), endOfDay(2024, 4, 30));
    expectTrialBalance(april, {{"1100", 8450, 0},
                               {"1200", 1500, 0},
                               {"1300", 800, 0},
                               {"1510", 3000, 0},
                               {"2100", 100, 0},
                               {"2510", 0, 3000},
                               {"3100", 0, 10000},
                               {"4100", 0, 2700},
                               {"5100", 1200, 0},
                               {"5200", 600, 0},
                               {"9000", 50, 0}});
    EXPECT_DOUBLE_EQ(april.totalDebit, 15700);
    EXPECT_DOUBLE_EQ(april.totalCredit, 15700);

    // The bound is inclusive: an entry at exactly the as-of instant counts.
    EXPECT_EQ(engine->getTrialBalance(QStringLiteral("t1"), atNoon(2024, 3, 1)).entries.size(), 2u);
    EXPECT_TRUE(engine->getTrialBalance(QStringLiteral("t1"), at(2024, 3, 1, 11, 59, 59)).entries.empty());

    const TrialBalance none = engine->getTrialBalance(QStringLiteral("nobody"), endOfDay(2024, 12, 31));
    EXPECT_TRUE(none.entries.empty());
    EXPECT_DOUBLE_EQ(none.totalDebit, 0);
    EXPECT_TRUE(none.isBalanced);
}

TEST_F(LedgerAccountsReports, IncomeStatementOverAPeriod) {
    const struct {
        std::optional<QDateTime> from;
        QDateTime to;
        std::vector<Row> revenues, expenses;
        double totalRevenue, totalExpenses;
    } cases[] = {
        {startOfDay(2024, 3, 1),
         endOfDay(2024, 3, 31),
         {{"4100", 2000}},
         {{"5100", 1200}, {"5200", 600}},
         2000,
         1800},
        {startOfDay(2024, 4, 1), endOfDay(2024, 4, 30), {{"4100", 700}}, {}, 700, 0},
        {std::nullopt, endOfDay(2024, 4, 30), {{"4100", 2700}}, {{"5100", 1200}, {"5200", 600}}, 2700, 1800},
        {startOfDay(2024, 3, 5), atNoon(2024, 3, 5), {{"4100", 2000}}, {{"5100", 1200}}, 2000, 1200},
        {startOfDay(2024, 6, 1), endOfDay(2024, 6, 30), {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toString(Qt::ISODate).toStdString());
        const IncomeStatement is = engine->getIncomeStatement(QStringLiteral("t1"), c.from, c.to);
        expectLines(is.revenues, c.revenues);
        expectLines(is.expenses, c.expenses);
        EXPECT_DOUBLE_EQ(is.totalRevenue, c.totalRevenue);
        EXPECT_DOUBLE_EQ(is.totalExpenses, c.totalExpenses);
        EXPECT_EQ(is.fromDate, c.from);
        EXPECT_EQ(is.toDate, c.to);
    }
}

TEST_F(LedgerAccountsReports, BalanceSheetWithNetIncomeBesideEquity) {
    const BalanceSheet march = engine->getBalanceSheet(QStringLiteral("t1"), endOfDay(2024, 3, 31));
    expectLines(march.assets, {{"1100", 7800}, {"1200", 1500}, {"1300", 800}, {"1510", 3000}});
    expectLines(march.currentAssets(), {{"1100", 7800}, {"1200", 1500}, {"1300", 800}});
    expectLines(march.nonCurrentAssets(), {{"1510", 3000}});
    expectLines(march.liabilities, {{"2100", -100}, {"2510", 3000}});
    expectLines(march.currentLiabilities(), {{"2100", -100}});
    expectLines(march.nonCurrentLiabilities(), {{"2510", 3000}});
    expectLines(march.equity, {{"3100", 10000}});
    EXPECT_DOUBLE_EQ(march.totalAssets, 13100);
    EXPECT_DOUBLE_EQ(march.totalLiabilities, 2900);
    EXPECT_DOUBLE_EQ(march.totalEquity, 10000);
    EXPECT_DOUBLE_EQ(march.netIncome, 200); // 2000 - 1200 - 600
    EXPECT_DOUBLE_EQ(march.totalLiabilitiesAndEquity(), 13100);
    EXPECT_TRUE(march.isBalanced());
    EXPECT_EQ(march.assets[3].accountId, QStringLiteral("t1-1510"));
    EXPECT_TRUE(march.assets[3].isNonCurrent());

    // The untyped 9000 (50) is in no section, so the April sheet is off by 50.
    const BalanceSheet april = engine->getBalanceSheet(QStringLiteral("t1"), endOfDay(2024, 4, 30));
    EXPECT_DOUBLE_EQ(april.totalAssets, 13750);
    EXPECT_DOUBLE_EQ(april.totalLiabilities, 2900);
    EXPECT_DOUBLE_EQ(april.totalEquity, 10000);
    EXPECT_DOUBLE_EQ(april.netIncome, 900); // 2700 - 1800
    EXPECT_DOUBLE_EQ(april.totalLiabilitiesAndEquity(), 13800);
    EXPECT_DOUBLE_EQ(april.difference(), -50);
    EXPECT_FALSE(april.isBalanced());

    const BalanceSheet before = engine->getBalanceSheet(QStringLiteral("t1"), endOfDay(2024, 2, 29));
    EXPECT_TRUE(before.assets.empty() && before.liabilities.empty() && before.equity.empty());
    EXPECT_DOUBLE_EQ(before.netIncome, 0);
    EXPECT_TRUE(before.isBalanced());
}

TEST_F(LedgerAccountsReports, AccountLedgerRunsFromItsOpeningBalance) {
    const struct {
        const char* number;
        QDateTime date;
        double debit, credit, running;
        std::optional<QString> reference;
    } expected[] = {
        {"JV-000004", atNoon(2024, 3, 5), 500, 0, 10500, std::nullopt},
        {"JV-000006", atNoon(2024, 3, 10), 0, 600, 9900, std::nullopt},
        {"JV-000009", atNoon(2024, 3, 15), 0, 2100, 7800, std::nullopt},
        {"JV-000010", atNoon(2024, 4, 2), 700, 0, 8500, QStringLiteral("INV-7")},
        {"JV-000011", atNoon(2024, 4, 3), 0, 50, 8450, std::nullopt},
    };
    const AccountLedger ledger =
        engine->getAccountLedger(cash, startOfDay(2024, 3, 5), endOfDay(2024, 4, 30));
    EXPECT_EQ(ledger.accountCode, QStringLiteral("1100"));
    EXPECT_EQ(ledger.accountName, QStringLiteral("Cash"));
    EXPECT_EQ(ledger.accountNameAr, QStringLiteral(u"الصندوق"));
    EXPECT_DOUBLE_EQ(ledger.openingBalance, 10000);
    EXPECT_EQ(ledger.fromDate, startOfDay(2024, 3, 5));
    ASSERT_EQ(ledger.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = ledger.entries[i];
        EXPECT_EQ(ledger.transactionNumber(e), QString::fromLatin1(expected[i].number));
        EXPECT_EQ(e.date, expected[i].date);
        EXPECT_DOUBLE_EQ(e.debit, expected[i].debit) << i;
        EXPECT_DOUBLE_EQ(e.credit, expected[i].credit) << i;
        EXPECT_DOUBLE_EQ(e.runningBalance, expected[i].running) << i;
        EXPECT_EQ(ledger.reference(e), expected[i].reference);
        EXPECT_EQ(ledger.description(e), QString());
    }
    EXPECT_DOUBLE_EQ(ledger.closingBalance, 8450);

    // Credit-normal account, no bounds: opens at 0 and goes below it.
    const AccountLedger supplier = engine->getAccountLedger(suppliers, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(supplier.openingBalance, 0);
    ASSERT_EQ(supplier.entries.size(), 2u);
    EXPECT_DOUBLE_EQ(supplier.entries[0].runningBalance, 2000);
    EXPECT_DOUBLE_EQ(supplier.entries[1].runningBalance, -100);
    EXPECT_DOUBLE_EQ(supplier.closingBalance, -100);
    EXPECT_EQ(supplier.fromDate, std::nullopt);
    EXPECT_EQ(supplier.accountNameAr, QString());
}

TEST_F(LedgerAccountsReports, LedgerOrderDescriptionsAndEmptyPeriods) {
    // Same date: E14 was created first; its two cash lines keep their order.
    // E14's blank description gives way to the line descriptions.
    const AccountLedger may = engine->getAccountLedger(cash, startOfDay(2024, 5, 1), std::nullopt);
    EXPECT_DOUBLE_EQ(may.openingBalance, 8450);
    const struct {
        const char* number;
        const char* description;
        double running;
    } expected[] = {
        {"JV-000014", "first", 8480}, {"JV-000014", "second", 8500}, {"JV-000013", "late sale", 8505}};
    ASSERT_EQ(may.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(may.transactionNumber(may.entries[i]), QString::fromLatin1(expected[i].number));
        EXPECT_EQ(may.description(may.entries[i]), QString::fromLatin1(expected[i].description));
        EXPECT_DOUBLE_EQ(may.entries[i].runningBalance, expected[i].running);
    }
    EXPECT_DOUBLE_EQ(may.closingBalance, 8505);

    const AccountLedger june = engine->getAccountLedger(cash, startOfDay(2024, 6, 1), std::nullopt);
    EXPECT_TRUE(june.entries.empty());
    EXPECT_DOUBLE_EQ(june.openingBalance, 8505);
    EXPECT_DOUBLE_EQ(june.closingBalance, 8505);

    // A start inside a second (12:00:00.500) still counts the 12:00:00 line once:
    // in the ledger, not also in the opening balance.
    const AccountLedger split =
        engine->getAccountLedger(cash, atNoon(2024, 3, 5).addMSecs(500), endOfDay(2024, 3, 31));
    EXPECT_DOUBLE_EQ(split.openingBalance, 10000);
    ASSERT_FALSE(split.entries.empty());
    EXPECT_EQ(split.transactionNumber(split.entries.front()), QStringLiteral("JV-000004"));
    EXPECT_DOUBLE_EQ(split.closingBalance, 7800);
}

TEST_F(LedgerAccountsReports, AccountBalanceAndUnknownAccounts) {
    EXPECT_DOUBLE_EQ(engine->getAccountBalance(cash), 8505);
    EXPECT_DOUBLE_EQ(engine->getAccountBalance(suppliers), -100);
    EXPECT_DOUBLE_EQ(engine->getAccountBalance(suspense), -50); // no type: credit-normal
    EXPECT_DOUBLE_EQ(engine->getAccountBalance(QStringLiteral("nope")), 0);

    const AccountLedger untyped = engine->getAccountLedger(suspense, std::nullopt, std::nullopt);
    ASSERT_EQ(untyped.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(untyped.entries[0].runningBalance, -50);

    try {
        engine->getAccountLedger(QStringLiteral("nope"), std::nullopt, std::nullopt);
        ADD_FAILURE() << "no error for an unknown account";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral(u"الحساب غير موجود: nope"));
    }
}

// A window of the statement anywhere (the first, one in the middle, one
// across a day's edge, the last) takes its opening balance from the kept
// totals and gives the rows a read from the top gives, balances to the bit;
// also after a posting dated back among the earlier lines, and on a period.
class StatementWindows : public DbTest {};

TEST_F(StatementWindows, TheirBalancesEqualAReadFromTheTop) {
    LedgerFixture f(*db);
    const QString cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
    const QString sales = f.account(QStringLiteral("4100"), QStringLiteral("revenue"));
    const QString suppliers = f.account(QStringLiteral("2100"), QStringLiteral("liability"));
    const QString posted = QStringLiteral("posted");
    // 12 days of three sales and a payment each; two sales of a day share their second.
    for (int day = 1; day <= 12; ++day) {
        const QDateTime noon = atNoon(2024, 3, day);
        f.entry(noon, posted, {{cash, 100.125 * day, 0}, {sales, 0, 100.125 * day}});
        f.entry(noon, posted, {{cash, 7.5, 0}, {cash, 2.25, 0}, {sales, 0, 9.75}}, noon.addSecs(-60));
        f.entry(noon.addSecs(3600), posted, {{cash, 0.001, 0}, {sales, 0, 0.001}});
        f.entry(noon.addSecs(7200), posted, {{suppliers, 40.2, 0}, {cash, 0, 40.2}});
        f.entry(noon.addSecs(7300), QStringLiteral("draft"), {{cash, 999, 0}, {sales, 0, 999}});
    }
    AccountStatementPages pages(*db);
    const auto fromTop = [&](const StatementHead& head) {
        std::vector<StatementRow> rows;
        std::optional<StatementRow> after;
        for (auto page = pages.page(head, after, 7); !page.empty(); page = pages.page(head, after, 7)) {
            after = page.back();
            rows.insert(rows.end(), page.begin(), page.end());
        }
        return rows;
    };
    const auto check = [&](const char* scene, const QString& account, std::optional<QDateTime> from,
                           std::optional<QDateTime> to) {
        const StatementHead head = pages.head(QStringLiteral("t1"), account, from, to);
        const std::vector<StatementRow> rows = fromTop(head);
        ASSERT_EQ(qint64(rows.size()), head.rowCount()) << scene;
        const qint64 n = head.rowCount();
        const struct {
            const char* name;
            qint64 first;
            int count;
        } windows[] = {{"first", 0, 5},          {"from the first line", 1, 4}, {"middle", n / 2, 6},
                       {"across a day", 4, 8},   {"a tie's second line", 2, 1}, {"last", n - 5, 5},
                       {"past the end", n - 2, 9}, {"the closing row", n - 1, 1}};
        for (const auto& w : windows) {
            const auto window = pages.window(head, w.first, w.count);
            const auto end = std::min<qint64>(w.first + w.count, n);
            ASSERT_EQ(window.size(), size_t(end - w.first)) << scene << ", " << w.name;
            for (size_t i = 0; i < window.size(); ++i) {
                const StatementRow& expected = rows[size_t(w.first) + i];
                EXPECT_EQ(window[i].key, expected.key) << scene << ", " << w.name << " " << i;
                // To the bit: the window's balance starts from the totals, the top's from the opening.
                EXPECT_EQ(window[i].balance, expected.balance) << scene << ", " << w.name << " " << i;
                EXPECT_EQ(window[i], expected) << scene << ", " << w.name << " " << i;
            }
        }
    };
    check("cash, all", cash, std::nullopt, std::nullopt);
    check("suppliers (credit-normal), all", suppliers, std::nullopt, std::nullopt);
    check("cash, the 4th to the 9th", cash, startOfDay(2024, 3, 4), endOfDay(2024, 3, 9));
    // Posted now, dated on the 3rd: every balance after it moves.
    f.entry(at(2024, 3, 3, 8, 0), posted, {{cash, 5000.5, 0}, {sales, 0, 5000.5}}, at(2024, 3, 20, 9, 0));
    check("cash, after a back-dated posting", cash, std::nullopt, std::nullopt);
    check("cash, the 3rd on, after it", cash, startOfDay(2024, 3, 3), std::nullopt);
    // An amount past what the totals hold exactly: windows walk the lines before them instead.
    f.entry(at(2024, 3, 6, 8, 0), posted, {{suppliers, 2e12, 0}, {sales, 0, 2e12}});
    check("cash, totals that cannot answer", cash, std::nullopt, std::nullopt);
    check("suppliers, totals that cannot answer", suppliers, startOfDay(2024, 3, 2), endOfDay(2024, 3, 11));
}

// The paged statement, read in pages of every size and both ways, is the
// whole-statement ledger row for row: same order, balances and sums.
TEST_F(LedgerAccountsReports, StatementPagesAgreeWithTheWholeLedger) {
    AccountStatementPages pages(*db);
    const struct {
        const char* name;
        QString account;
        std::optional<QDateTime> from, to;
    } periods[] = {
        {"cash, all", cash, std::nullopt, std::nullopt},
        {"cash, March to April", cash, startOfDay(2024, 3, 5), endOfDay(2024, 4, 30)},
        {"cash, one day of three lines", cash, startOfDay(2024, 5, 1), endOfDay(2024, 5, 1)},
        {"cash, an empty June", cash, startOfDay(2024, 6, 1), endOfDay(2024, 6, 30)},
        {"suppliers (credit-normal), all", suppliers, std::nullopt, std::nullopt},
        {"suspense (no type)", suspense, std::nullopt, std::nullopt},
    };
    for (const auto& p : periods) {
        const AccountLedger whole = engine->getAccountLedger(p.account, p.from, p.to);
        // Entries first also on a file that lacks the index of (entry,
        // account), as a read-only handle opens an older file.
        const struct {
            const char* name;
            bool entriesFirst;
            bool entryAccountIndex;
        } ways[] = {{", entries first", true, true},
                    {", entries first without the (entry, account) index", true, false},
                    {", lines first", false, true}};
        for (const auto& way : ways) {
            const bool entriesFirst = way.entriesFirst;
            if (!way.entryAccountIndex)
                db->execute(QStringLiteral("DROP INDEX idx_transaction_lines_transaction_account"));
            const auto restoreIndex = qScopeGuard([&] {
                if (!way.entryAccountIndex)
                    createSchemaIndexes(*db);
            });
            for (const int size : {1, 2, 3, 100}) {
                const std::string scene = std::string(p.name) + way.name + ", pages of " + std::to_string(size);
                StatementHead head = pages.head(QStringLiteral("t1"), p.account, p.from, p.to);
                head.entriesFirst = entriesFirst;
                const std::vector<StatementRow> rows = everyPage(pages, head, size);
                ASSERT_EQ(qint64(rows.size()), head.rowCount()) << scene;
                EXPECT_EQ(rows.front().kind, StatementRow::Kind::opening) << scene;
                EXPECT_DOUBLE_EQ(rows.front().balance, whole.openingBalance) << scene;
                EXPECT_EQ(rows.front().date, p.from.value_or(QDateTime())) << scene;
                double debits = 0, credits = 0;
                for (size_t i = 0; i < whole.entries.size(); ++i) {
                    const StatementRow& row = rows[i + 1];
                    const LedgerEntry& e = whole.entries[i];
                    EXPECT_EQ(row.kind, StatementRow::Kind::line) << scene;
                    EXPECT_EQ(row.entryNumber, whole.transactionNumber(e)) << scene << " " << i;
                    EXPECT_EQ(row.date, e.date) << scene;
                    EXPECT_EQ(row.description, whole.description(e)) << scene;
                    EXPECT_EQ(row.reference, whole.reference(e)) << scene;
                    EXPECT_DOUBLE_EQ(row.balance, e.runningBalance) << scene << " " << i;
                    debits += row.debit;
                    credits += row.credit;
                }
                const StatementRow& closing = rows.back();
                EXPECT_EQ(closing.kind, StatementRow::Kind::closing) << scene;
                EXPECT_DOUBLE_EQ(closing.balance, whole.closingBalance) << scene;
                EXPECT_DOUBLE_EQ(closing.debit, debits) << scene;
                EXPECT_DOUBLE_EQ(closing.credit, credits) << scene;
                EXPECT_TRUE(pages.page(head, closing, size).empty()) << scene;
                if (size != 100)
                    continue;
                // A window anywhere is the same rows, balances included.
                for (qint64 first = 0; first < head.rowCount(); ++first)
                    for (const int count : {1, 3}) {
                        const auto window = pages.window(head, first, count);
                        const auto end = std::min<qint64>(first + count, head.rowCount());
                        EXPECT_EQ(window, std::vector<StatementRow>(rows.begin() + first, rows.begin() + end))
                            << scene << ", window at " << first << " of " << count;
                    }
                EXPECT_TRUE(pages.window(head, head.rowCount(), 3).empty()) << scene;
            }
        }
        const AccountLedger paged = pages.ledger(pages.head(QStringLiteral("t1"), p.account, p.from, p.to));
        ASSERT_EQ(paged.entries.size(), whole.entries.size()) << p.name;
        EXPECT_DOUBLE_EQ(paged.closingBalance, whole.closingBalance) << p.name;
        EXPECT_EQ(paged.accountCode, whole.accountCode);
        EXPECT_EQ(paged.accountNameAr, whole.accountNameAr);
    }

    // The head counts the period's lines from the kept totals; cash is on
    // most lines of this ledger, so its pages walk the entries.
    const StatementHead march = pages.head(QStringLiteral("t1"), cash, startOfDay(2024, 3, 1), endOfDay(2024, 3, 31));
    EXPECT_EQ(march.lines, 4);
    EXPECT_DOUBLE_EQ(march.totalDebit, 10500);
    EXPECT_DOUBLE_EQ(march.totalCredit, 2700);
    EXPECT_TRUE(march.entriesFirst);

    // Another company's account, and an unknown one, are not found.
    const QString otherCash = db->accounts().selectOne(QStringLiteral("WHERE tenant_id = 't2'"))->id;
    for (const QString& id : {otherCash, QStringLiteral("nope")}) {
        try {
            pages.head(QStringLiteral("t1"), id, std::nullopt, std::nullopt);
            ADD_FAILURE() << id.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QStringLiteral(u"الحساب غير موجود"));
        }
    }
}

// An hour busy with another account's entries, as the opening stock of a new
// shop is (thousands of entries in its first second, none on the cash box):
// the cash statement's windows there are still the statement row for row, and
// the top window does not walk the busy second.
class StatementBusyHour : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        fixture.emplace(*db);
        LedgerFixture& f = *fixture;
        cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
        inventory = f.account(QStringLiteral("1300"), QStringLiteral("asset"));
        capital = f.account(QStringLiteral("3100"), QStringLiteral("equity"));
        sales = f.account(QStringLiteral("4100"), QStringLiteral("revenue"));
        const QString posted = QStringLiteral("posted");
        const QDateTime busy = at(2024, 3, 1, 9, 0);
        db->transaction([&] {
            f.entry(at(2024, 3, 1, 8, 10), posted, {{cash, 100, 0}, {capital, 0, 100}});
            for (int i = 0; i < kBusyEntries; ++i) {
                f.entry(busy, posted, {{inventory, 10, 0}, {capital, 0, 10}});
                // A few cash sales in the very same second, created with the
                // stock, among its entries.
                if (i % 700 == 350)
                    f.entry(busy, posted, {{cash, 7 + i, 0}, {sales, 0, 7 + i}});
            }
            // One made before the stock and written after it sorts first.
            f.entry(busy, posted, {{cash, 3, 0}, {sales, 0, 3}}, at(2024, 3, 1, 8, 59));
            f.entry(at(2024, 3, 1, 9, 20), posted, {{cash, 0, 40}, {inventory, 40, 0}});
            f.entry(at(2024, 3, 1, 9, 20), posted, {{cash, 25.125, 0}, {cash, 4.5, 0}, {sales, 0, 29.625}});
            f.entry(at(2024, 3, 1, 9, 21), QStringLiteral("draft"), {{cash, 999, 0}, {sales, 0, 999}});
            f.entry(at(2024, 3, 1, 10, 15), posted, {{cash, 60, 0}, {sales, 0, 60}});
            f.entry(at(2024, 3, 2, 11, 0), posted, {{cash, 0, 15}, {capital, 15, 0}});
        });
    }

    // The statement as one sorted read of the account's lines (the way taken
    // for an account with few lines), which walks no entry.
    std::vector<StatementRow> sortedRead(const StatementHead& entriesFirst) {
        StatementHead head = entriesFirst;
        head.entriesFirst = false;
        return AccountStatementPages(*db).page(head, std::nullopt, 100000);
    }

    // A shop's cash box is on about one line in ten, and its statement walks
    // the entries; here it is on few of them, so that way is asked for.
    static StatementHead entriesFirst(StatementHead head) {
        head.entriesFirst = true;
        return head;
    }

    static constexpr int kBusyEntries = 3000;
    std::optional<LedgerFixture> fixture;
    QString cash, inventory, capital, sales;
};

TEST_F(StatementBusyHour, WindowsAreTheStatementRowForRow) {
    AccountStatementPages pages(*db);
    const struct {
        const char* name;
        std::optional<QDateTime> from, to;
    } periods[] = {
        {"all", std::nullopt, std::nullopt},
        {"the busy day", startOfDay(2024, 3, 1), endOfDay(2024, 3, 1)},
        {"from inside the hour before to inside the busy hour", at(2024, 3, 1, 8, 30), at(2024, 3, 1, 9, 10)},
        {"the busy second alone", at(2024, 3, 1, 9, 0), at(2024, 3, 1, 9, 0, 0, 999)},
        {"from inside the busy hour on", at(2024, 3, 1, 9, 10), std::nullopt},
    };
    // The hour read where it was written, and an entry written long after its
    // date into the busy hour, whose hour is then walked.
    for (const bool lateEntry : {false, true}) {
        if (lateEntry)
            fixture->entry(at(2024, 3, 1, 9, 5), QStringLiteral("posted"), {{cash, 0, 12}, {capital, 12, 0}},
                           at(2024, 3, 1, 9, 5));
        for (const auto& p : periods) {
            const std::string scene = std::string(p.name) + (lateEntry ? ", an entry written late" : "");
            const StatementHead head = entriesFirst(pages.head(QStringLiteral("t1"), cash, p.from, p.to));
            const std::vector<StatementRow> rows = sortedRead(head);
            ASSERT_EQ(qint64(rows.size()), head.rowCount()) << scene;
            for (const int size : {1, 4, 100})
                EXPECT_EQ(everyPage(pages, head, size), rows) << scene << ", pages of " << size;
            for (qint64 first = 0; first < head.rowCount(); ++first)
                for (const int count : {1, 3, 50}) {
                    const auto end = std::min<qint64>(first + count, head.rowCount());
                    EXPECT_EQ(pages.window(head, first, count),
                              std::vector<StatementRow>(rows.begin() + first, rows.begin() + end))
                        << scene << ", window at " << first << " of " << count;
                }
        }
    }
    // The statement as the workbook reads it agrees too.
    const StatementHead all =
        entriesFirst(pages.head(QStringLiteral("t1"), cash, std::nullopt, std::nullopt));
    const AccountLedger ledger = pages.ledger(all);
    const std::vector<StatementRow> rows = sortedRead(all);
    ASSERT_EQ(ledger.entries.size() + 2, rows.size());
    for (size_t i = 0; i < ledger.entries.size(); ++i) {
        EXPECT_EQ(ledger.transactionNumber(ledger.entries[i]), rows[i + 1].entryNumber) << i;
        EXPECT_DOUBLE_EQ(ledger.entries[i].runningBalance, rows[i + 1].balance) << i;
    }
}

TEST_F(StatementBusyHour, TheTopWindowDoesNotWalkTheBusySecond) {
    AccountStatementPages pages(*db);
    const StatementHead head = entriesFirst(pages.head(QStringLiteral("t1"), cash, std::nullopt, std::nullopt));
    const auto sorted = sortedRead(head);
    ASSERT_LT(sorted.size(), 50u);
    StatementLog log(*db);
    EXPECT_EQ(pages.window(head, 0, 50), sorted);
    // Walking the busy second costs about eight steps an entry (24,600 here);
    // the window's hours, read where they were written, about 2,000.
    EXPECT_LT(log.steps(), kBusyEntries) << "the top window walked the busy second";
}

// The whole ledger (the workbook, the ledger report) is one read of the
// account's lines put in the statement's order, its progress told as it goes:
// the entries of the busy second that have no line on the account are not walked.
TEST_F(StatementBusyHour, TheWholeLedgerReadsTheAccountsLinesAloneInTheStatementsOrder) {
    AccountStatementPages pages(*db);
    for (const auto& [from, to] : std::vector<std::pair<std::optional<QDateTime>, std::optional<QDateTime>>>{
             {std::nullopt, std::nullopt}, {at(2024, 3, 1, 8, 59), at(2024, 3, 1, 9, 20)}}) {
        const StatementHead head = entriesFirst(pages.head(QStringLiteral("t1"), cash, from, to));
        const auto sorted = sortedRead(head);
        std::vector<std::pair<qint64, qint64>> told;
        StatementLog log(*db);
        const AccountLedger whole =
            pages.ledger(head, [&](qint64 read, qint64 total) { told.emplace_back(read, total); });
        EXPECT_LT(log.steps(), kBusyEntries) << "the whole ledger walked the busy second";
        ASSERT_EQ(whole.entries.size() + 2, sorted.size());
        for (size_t i = 0; i < whole.entries.size(); ++i) {
            const StatementRow& row = sorted[i + 1];
            const LedgerEntry& e = whole.entries[i];
            EXPECT_EQ(e.date, row.date) << i;
            EXPECT_EQ(whole.description(e), row.description) << i;
            EXPECT_DOUBLE_EQ(e.debit, row.debit) << i;
            EXPECT_DOUBLE_EQ(e.credit, row.credit) << i;
            EXPECT_DOUBLE_EQ(e.runningBalance, row.balance) << i;
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), std::pair(head.lines, head.lines));
    }
}
