// Trial balance, income statement and balance sheet over one hand-worked set of
// books, plus the rounding, sign and grouping rules of each statement.
#include "accounting_reports/accounting_equation.h"
#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"
#include "accounting_reports/trial_balance.h"

#include "report_fixtures.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace tamvoria;
using report_fixtures::account;
using report_fixtures::balance;
using report_fixtures::codesOf;

namespace {

// Capital 800 paid in cash; equipment 500 and stock 200 bought, 400 of it on
// credit; a 300 loan; a sale of 100 on account that cost 60.
//   account                  debits  credits  balance
//   1100 cash (asset)          1000      300      700
//   1200 receivable (asset)     200        0      200
//   1300 stock (asset)          200       60      140
//   1500 equipment (non-cur.)   500        0      500
//   2100 payables                 0      400      400
//   2500 loan (non-current)       0      300      300
//   3100 capital                  0      800      800
//   4100 sales                    0      100      100
//   5100 cost of sales           60        0       60
std::vector<AccountBalance> books() {
    // The boolean marks a debit-normal account, followed by total debits, total credits,
    // classification and Arabic name. signedBalances turns the totals into a balance on the normal
    // side: cash is 1000 - 300 = 700 and payables 400 - 0 = 400. Debits and credits both add up to
    // 1960, and any change must keep them equal, or the balanced checks below fail. Several tests
    // also rely on the derived totals.
    return signedBalances({
        account("1100", "asset", true, 1000, 300, nullptr, "الصندوق"),
        account("1200", "asset", true, 200, 0, "current"),
        account("1300", "asset", true, 200, 60),
        account("1500", "asset", true, 500, 0, "non_current"),
        account("2100", "liability", false, 0, 400),
        account("2500", "liability", false, 0, 300, "non_current"),
        account("3100", "equity", false, 0, 800),
        account("4100", "revenue", false, 0, 100),
        account("5100", "expense", true, 60, 0),
    });
}

// The last millisecond of 2024, in UTC so that the value does not depend on the machine's time
// zone.
const QDateTime kAsOf(QDate(2024, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc());

} // namespace

TEST(TrialBalance, ListsEveryBalanceInItsColumn) {
    const TrialBalance trial = buildTrialBalance(books(), kAsOf);
    const struct {
        const char* code;
        double debit;
        double credit;
    } expected[] = {
        {"1100", 700, 0}, {"1200", 200, 0}, {"1300", 140, 0}, {"1500", 500, 0}, {"2100", 0, 400},
        {"2500", 0, 300}, {"3100", 0, 800}, {"4100", 0, 100}, {"5100", 60, 0},
    };
    // Fatal on purpose: the loop indexes expected by the size of trial.entries and would read past
    // the table if there were more rows.
    ASSERT_EQ(trial.entries.size(), std::size(expected));
    for (size_t i = 0; i < trial.entries.size(); ++i) {
        EXPECT_EQ(trial.entries[i].accountCode, expected[i].code);
        EXPECT_EQ(trial.entries[i].debit, expected[i].debit) << expected[i].code;
        EXPECT_EQ(trial.entries[i].credit, expected[i].credit) << expected[i].code;
    }
    EXPECT_EQ(trial.entries[0].accountName, "Account 1100");
    EXPECT_EQ(trial.entries[0].accountNameAr, QString::fromUtf8("الصندوق"));
    EXPECT_EQ(trial.entries[1].accountNameAr, "");
    // Debit side 700 + 200 + 140 + 500 + 60, credit side 400 + 300 + 800 + 100. The totals add the
    // balances shown, not the raw debits and credits, which would give 1960.
    EXPECT_EQ(trial.totalDebit, 1600);
    EXPECT_EQ(trial.totalCredit, 1600);
    EXPECT_TRUE(trial.isBalanced);
    EXPECT_EQ(trial.asOfDate, kAsOf);
}

TEST(TrialBalance, BalancesAgainstTheNormalSideSwitchColumns) {
    // A balance is signed relative to the account's normal side. A negative one moves to the
    // opposite column as a positive amount, so -50 on a debit-normal account becomes a credit of
    // 50.
    const TrialBalance trial = buildTrialBalance(
        {balance("1100", "asset", true, -50), balance("2100", "liability", false, -20)}, kAsOf);
    ASSERT_EQ(trial.entries.size(), 2u);
    EXPECT_EQ(trial.entries[0].debit, 0);
    EXPECT_EQ(trial.entries[0].credit, 50) << "an overdrawn cash account";
    EXPECT_EQ(trial.entries[1].debit, 20) << "a supplier with a debit balance";
    EXPECT_EQ(trial.entries[1].credit, 0);
}

TEST(TrialBalance, BalancedWithinOneCentOfRoundedTotals) {
    // The first pair is 0.009 apart and counts as balanced, the second 0.02 apart and does not.
    // The third differs merely in the last bits of the doubles, which must not unbalance the
    // books.
    const struct {
        double debit;
        double credit;
        bool balanced;
    } cases[] = {
        {1000.004, 1000.013, true},
        {1000, 1000.02, false},
        {0.1 + 0.2, 0.3, true},
    };
    for (const auto& c : cases) {
        const TrialBalance trial = buildTrialBalance(
            {balance("1100", "asset", true, c.debit), balance("3100", "equity", false, c.credit)}, kAsOf);
        EXPECT_EQ(trial.isBalanced, c.balanced) << c.debit << " vs " << c.credit;
    }
}

TEST(TrialBalance, TotalsAreRoundedSums) {
    const TrialBalance trial =
        buildTrialBalance({balance("1", "asset", true, 0.1), balance("2", "asset", true, 0.2),
                           balance("3", "equity", false, 0.3)},
                          kAsOf);
    // EXPECT_EQ on doubles is exact, so this passes only if the sum itself was rounded.
    EXPECT_EQ(trial.totalDebit, 0.3) << "0.1 + 0.2 is 0.30000000000000004 before rounding";
    EXPECT_EQ(trial.totalCredit, 0.3);
}

TEST(TrialBalance, EmptyBooksAreBalanced) {
    // Two zero totals do not differ, so a company without postings is reported as balanced and not
    // as an error.
    const TrialBalance trial = buildTrialBalance({}, kAsOf);
    EXPECT_TRUE(trial.entries.empty());
    EXPECT_EQ(trial.totalDebit, 0);
    EXPECT_EQ(trial.totalCredit, 0);
    EXPECT_TRUE(trial.isBalanced);
}

TEST(IncomeStatement, TakesRevenueAndExpenseLinesOnly) {
    const std::optional<QDateTime> from = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    // All nine accounts go in, and the type of each decides whether it is listed, so callers need
    // not filter beforehand. Both dates come back exactly as passed.
    const IncomeStatement statement = buildIncomeStatement(books(), from, kAsOf);
    EXPECT_EQ(codesOf(statement.revenues), QStringList{"4100"});
    EXPECT_EQ(codesOf(statement.expenses), QStringList{"5100"});
    EXPECT_EQ(statement.totalRevenue, 100);
    EXPECT_EQ(statement.totalExpenses, 60);
    EXPECT_EQ(statement.fromDate, from);
    EXPECT_EQ(statement.toDate, kAsOf);

    const ReportLine& sales = statement.revenues[0];
    EXPECT_EQ(sales.accountId, "id-4100");
    EXPECT_EQ(sales.accountName, "Account 4100");
    EXPECT_EQ(sales.accountNameAr, "");
    EXPECT_EQ(sales.balance, 100);
    // A missing classification stays absent, unlike the missing Arabic name above, which becomes
    // an empty string.
    EXPECT_FALSE(sales.classification.has_value());

    EXPECT_FALSE(buildIncomeStatement(books(), std::nullopt, kAsOf).fromDate.has_value());
}

TEST(IncomeStatement, TotalsAreRoundedSumsOfLines) {
    // The expenses are -0.7 + 0.4. Taking absolute values would give 1.1 instead of -0.3, and
    // without rounding neither total would equal its decimal literal exactly.
    const IncomeStatement statement =
        buildIncomeStatement({balance("4100", "revenue", false, 0.1), balance("4200", "revenue", false, 0.2),
                              balance("5100", "expense", true, -0.7), balance("5200", "expense", true, 0.4)},
                             std::nullopt, kAsOf);
    EXPECT_EQ(statement.totalRevenue, 0.3);
    EXPECT_EQ(statement.totalExpenses, -0.3) << "a contra expense counts with its sign";
}

TEST(BalanceSheet, GroupsTheBooksAndCarriesNetIncome) {
    // Assets are 700 + 200 + 140 + 500 = 1540, liabilities 400 + 300 = 700. Net income is 100 - 60
    // = 40 and is kept apart from the equity lines and from totalEquity. It enters through
    // totalLiabilitiesAndEquity(), 700 + 800 + 40 = 1540; adding it to equity as well would count
    // it twice.
    const BalanceSheet sheet = buildBalanceSheet(books());
    EXPECT_EQ(codesOf(sheet.assets), (QStringList{"1100", "1200", "1300", "1500"}));
    EXPECT_EQ(codesOf(sheet.liabilities), (QStringList{"2100", "2500"}));
    EXPECT_EQ(codesOf(sheet.equity), QStringList{"3100"});
    EXPECT_EQ(sheet.totalAssets, 1540);
    EXPECT_EQ(sheet.totalLiabilities, 700);
    EXPECT_EQ(sheet.totalEquity, 800);
    EXPECT_EQ(sheet.netIncome, 40);
    EXPECT_EQ(sheet.totalLiabilitiesAndEquity(), 1540);
    EXPECT_EQ(sheet.difference(), 0);
    EXPECT_TRUE(sheet.isBalanced());

    // An account without a classification falls on the current side, as 1100, 1300 and 2100 do
    // here, so no line drops out when a group is split in two.
    EXPECT_EQ(codesOf(sheet.currentAssets()), (QStringList{"1100", "1200", "1300"}));
    EXPECT_EQ(codesOf(sheet.nonCurrentAssets()), QStringList{"1500"});
    EXPECT_EQ(codesOf(sheet.currentLiabilities()), QStringList{"2100"});
    EXPECT_EQ(codesOf(sheet.nonCurrentLiabilities()), QStringList{"2500"});
    EXPECT_TRUE(sheet.assets[3].isNonCurrent());
    EXPECT_FALSE(sheet.assets[1].isNonCurrent()) << "classification \"current\"";
    EXPECT_FALSE(sheet.assets[0].isNonCurrent()) << "no classification";
}

TEST(BalanceSheet, NetIncomeIsZeroBeforeAnyRevenueOrExpense) {
    const BalanceSheet sheet =
        buildBalanceSheet({balance("1100", "asset", true, 800), balance("3100", "equity", false, 800)});
    EXPECT_EQ(sheet.netIncome, 0);
    EXPECT_TRUE(sheet.isBalanced());
}

TEST(BalanceSheet, NetIncomeIsRoundedAfterSubtracting) {
    // Revenue and expense accounts reach the sheet solely as net income, which is why the three
    // lists end up empty although three balances were passed.
    const BalanceSheet sheet =
        buildBalanceSheet({balance("4100", "revenue", false, 0.3), balance("5100", "expense", true, 0.1),
                           balance("5200", "expense", true, 0.2)});
    EXPECT_EQ(sheet.netIncome, 0.0) << "0.3 - (0.1 + 0.2) is -5.6e-17 before rounding";
    EXPECT_TRUE(sheet.assets.empty() && sheet.liabilities.empty() && sheet.equity.empty());
}

TEST(BalanceSheet, BalancedWhenDifferenceIsBelowOneCent) {
    const struct {
        double assets;
        bool balanced;
    } cases[] = {{100.009, true}, {99.991, true}, {100.01, false}, {99.99, false}, {100, true}};
    for (const auto& c : cases) {
        // The fields are set by hand, bypassing buildBalanceSheet, so that the methods see totals
        // with exact gaps. The other side is 30 + 60 + 10 = 100 in each case, and a gap of a full
        // cent in either direction is too much.
        BalanceSheet sheet;
        sheet.totalAssets = c.assets;
        sheet.totalLiabilities = 30;
        sheet.totalEquity = 60;
        sheet.netIncome = 10;
        EXPECT_EQ(sheet.isBalanced(), c.balanced) << c.assets;
        // The difference is signed and not rounded: 99.991 gives about -0.009. isBalanced() must
        // therefore judge its size, or every shortfall in assets would pass.
        EXPECT_EQ(sheet.difference(), c.assets - (30 + (60 + 10.0)));
    }
}

TEST(Statements, AccountsWithoutAKnownTypeAppearOnlyInTheTrialBalance) {
    // Account 8000 has no type at all and 9000 has one that no statement knows. Their amounts, 12
    // and 3, differ from the 5 of the ordinary accounts, so a leak into another statement would
    // show in its figures.
    const auto balances = signedBalances({
        account("1100", "asset", true, 5, 0),
        account("3100", "equity", false, 0, 5),
        account("8000", nullptr, false, 0, 12),
        account("9000", "memo", true, 3, 0),
    });
    EXPECT_EQ(codesOf(buildTrialBalance(balances, kAsOf).entries),
              (QStringList{"1100", "3100", "8000", "9000"}));
    // Index 2 is account 8000, as the trial balance keeps the order of its input.
    EXPECT_EQ(buildTrialBalance(balances, kAsOf).entries[2].credit, 12) << "missing type is credit-normal";

    const IncomeStatement statement = buildIncomeStatement(balances, std::nullopt, kAsOf);
    EXPECT_TRUE(statement.revenues.empty() && statement.expenses.empty());
    const BalanceSheet sheet = buildBalanceSheet(balances);
    EXPECT_EQ(codesOf(sheet.assets), QStringList{"1100"});
    EXPECT_EQ(codesOf(sheet.equity), QStringList{"3100"});
    EXPECT_TRUE(sheet.liabilities.empty());
    // The 12 on the credit side is not mistaken for revenue, nor the 3 for an expense; otherwise
    // this would be 12, -3 or 9.
    EXPECT_EQ(sheet.netIncome, 0);
}

TEST(AccountingEquation, FilledFromTheExportedStatement) {
    // An income statement knows nothing of assets, liabilities or equity, so these stay zero and
    // do not mean that the books hold none. Net income is worked out from its totals, 100 - 60 =
    // 40.
    const auto fromStatement = accountingEquationFor(buildIncomeStatement(books(), std::nullopt, kAsOf));
    EXPECT_EQ(fromStatement.totalAssets, 0);
    EXPECT_EQ(fromStatement.totalLiabilities, 0);
    EXPECT_EQ(fromStatement.totalEquity, 0);
    EXPECT_EQ(fromStatement.totalRevenue, 100);
    EXPECT_EQ(fromStatement.totalExpenses, 60);
    EXPECT_EQ(fromStatement.netIncome, 40);

    // Here revenue and expenses are the zeros. Net income is still 40, so it has to be taken from
    // the sheet: computed from those two fields it would be 0.
    const auto fromSheet = accountingEquationFor(buildBalanceSheet(books()));
    EXPECT_EQ(fromSheet.totalAssets, 1540);
    EXPECT_EQ(fromSheet.totalLiabilities, 700);
    EXPECT_EQ(fromSheet.totalEquity, 800);
    EXPECT_EQ(fromSheet.totalRevenue, 0);
    EXPECT_EQ(fromSheet.totalExpenses, 0);
    EXPECT_EQ(fromSheet.netIncome, 40);
}
