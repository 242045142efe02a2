// The ledger's list, detail and report providers over a temporary database: a
// list that follows writes to its table and nothing else, empty results without
// a company, look-ups that stay inside the company, whole-day report bounds, an
// account balance whose failure shows, and the category list and currency.
#include "ledger_fixture.h"
#include "provider_test_support.h"
#include "providers/catalogue_providers.h"
#include "providers/ledger_providers.h"
#include "providers/startup_providers.h"
#include "repositories/currency_repository.h"
#include "tables/products.h"
#include "tables/tenants.h"

namespace tamvoria::test {
namespace ledger_providers_tests {

// Runs the ledger providers of a test container against the container's own database. A test
// writes rows through LedgerFixture, a repository, a table object or raw SQL, then reads the
// providers through c() and compares what they answer. Answers to a write arrive later, so tests
// wait with waitUntil() or settled() before they look. Where raw SQL changes data behind a
// provider, the test calls invalidate() so that the provider runs again.
class LedgerProvidersTest : public ContainerTest {
  protected:
    // The handle comes out of the container, so what a test writes here lands in the same database
    // the providers answer from.
    AppDatabase& database() { return c().read(databaseProvider); }

    // Cash and revenue of company t1 with posted sales on the days around 5 March.
    void postSalesAroundTheFifth() {
        LedgerFixture fx(database());
        cash = fx.account(QStringLiteral("1000"), QStringLiteral("asset"));
        const QString revenue = fx.account(QStringLiteral("4000"), QStringLiteral("revenue"));
        // The amounts use different decimal places, so a total shows which sales were counted: 110
        // is the two sales of the 5th, 5110 adds the one from a millisecond before that day, and
        // 6110 adds the one at the midnight that ends it.
        const std::pair<QDateTime, double> sales[] = {{at(2025, 3, 4, 23, 59, 59, 999), 5000},
                                                      {at(2025, 3, 5), 100},
                                                      {at(2025, 3, 5, 23, 59, 59, 999), 10},
                                                      {at(2025, 3, 6), 1000}};
        // Cash is debited and revenue credited with the same amount, so each entry balances and
        // total cash equals total revenue.
        for (const auto& [date, amount] : sales)
            fx.entry(date, QStringLiteral("posted"), {{cash, amount, 0}, {revenue, 0, amount}});
    }

    // Id of account 1000, empty until postSalesAroundTheFifth() has run; the account ledger and
    // balance look-ups need it as their argument.
    QString cash;
};

TEST_F(LedgerProvidersTest, AListFollowsWritesToItsTableAndNoOtherWrite) {
    int published = 0;
    auto sub = c().listen(transactionsProvider, [&](const AsyncValue<std::vector<Transaction>>& v) {
        // Loading states are passed over, so the count goes up once for each finished answer, be
        // it data or an error.
        if (!v.isLoading())
            ++published;
    });
    // The first answer has to be in before anything is written; otherwise the empty list checked
    // next could already hold the entry.
    ASSERT_TRUE(waitUntil([&] { return published == 1; }));
    EXPECT_TRUE(c().read(transactionsProvider).value().empty());

    LedgerFixture fx(database());
    const QString a = fx.account(QStringLiteral("1000"), QStringLiteral("asset"));
    const QString b = fx.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    fx.entry(at(2025, 3, 1, 12), QStringLiteral("draft"), {{a, 5, 0}, {b, 0, 5}});
    // Waits for the row and not for a number of answers, since one entry is several writes and may
    // make the list answer more than once.
    ASSERT_TRUE(waitUntil([&] { return c().read(transactionsProvider).value().size() == 1; }));
    drain(); // the list's last run for the entry's writes
    const int afterEntry = published;

    // Two writes that leave the transactions table alone: a setting and a new account. Neither may
    // make the list publish again.
    database().setSetting(QStringLiteral("unrelated"), QStringLiteral("1"));
    fx.account(QStringLiteral("1100"), QStringLiteral("asset"));
    ASSERT_TRUE(waitUntil([&] { return c().read(dataRevisionProvider).hasValue(); }));
    drain(); // every run the write sets off has answered
    // Compared with the count taken after the entry, so the test does not depend on how many
    // answers the entry itself caused.
    EXPECT_EQ(published, afterEntry);

    // The one entry is a draft, so it shows in the draft list and is missing from the posted one.
    EXPECT_EQ(settled(c(), draftTransactionsProvider).value().size(), 1u);
    EXPECT_TRUE(settled(c(), postedTransactionsProvider).value().empty());
}

TEST_F(LedgerProvidersTest, WithoutACompanyEveryValueIsEmptyAndNoRepositoryIsBuilt) {
    // The account is removed before make(), so the reads below start out with no company.
    accounts.deleteAccount();
    make();
    // These reads do not go through settled(): without a company the empty answer is expected at
    // the first read, with no wait.
    EXPECT_TRUE(c().read(transactionsProvider).value().empty());
    EXPECT_TRUE(c().read(postedTransactionsProvider).value().empty());
    EXPECT_TRUE(c().read(currenciesProvider).value().empty());
    EXPECT_TRUE(c().read(accountsProvider).value().empty());
    EXPECT_TRUE(c().read(productCategoriesProvider).value().isEmpty());
    // Providers of a single value answer nullopt here, which a caller can tell apart from a real
    // rate or a report full of zeros.
    EXPECT_EQ(c().read(exchangeRateProvider(QStringLiteral("USD"), QStringLiteral("SDG"))).value(),
              std::nullopt);
    EXPECT_EQ(c().read(transactionDetailProvider(QStringLiteral("x"))).value(), std::nullopt);
    EXPECT_EQ(c().read(balanceSheetProvider(at(2025, 3, 5))).value(), std::nullopt);
    EXPECT_EQ(c().read(trialBalanceReportProvider(at(2025, 3, 5))).value(), std::nullopt);
    EXPECT_EQ(c().read(incomeStatementProvider(std::nullopt, at(2025, 3, 5))).value(), std::nullopt);
    EXPECT_EQ(c().read(accountLedgerProvider(QStringLiteral("a"), std::nullopt, std::nullopt)).value(),
              std::nullopt);
    // Looked at last, because the reads above are what could have built a repository or the engine
    // on the way to their empty answers.
    for (const bool built :
         {c().contains(accountRepositoryProvider), c().contains(transactionRepositoryProvider),
          c().contains(currencyRepositoryProvider), c().contains(accountingEngineProvider)})
        EXPECT_FALSE(built);
}

TEST_F(LedgerProvidersTest, ReportsCoverWholeDays) {
    postSalesAroundTheFifth();
    // Times of day in the arguments do not narrow the days.
    const auto income = settled(c(), incomeStatementProvider(at(2025, 3, 5, 15), at(2025, 3, 5, 9)));
    // Stops the test if there is no report, since the next line dereferences the optional.
    ASSERT_TRUE(income.value());
    // The range was given as 15:00 to 09:00 on the same day, yet both sales of the 5th count: 100
    // at its first millisecond and 10 at its last. The 5000 just before and the 1000 just after
    // stay out.
    EXPECT_DOUBLE_EQ(income.value()->totalRevenue, 110);
    const auto sheet = settled(c(), balanceSheetProvider(at(2025, 3, 5, 8)));
    // A balance sheet has an end but no start, so the sale of the 4th joins in: 5000 + 100 + 10.
    // Net income is the same figure because revenue has no expense against it.
    EXPECT_DOUBLE_EQ(sheet.value()->totalAssets, 5110);
    EXPECT_DOUBLE_EQ(sheet.value()->netIncome, 5110);
    const auto trial = settled(c(), trialBalanceReportProvider(at(2025, 3, 5, 8)));
    EXPECT_DOUBLE_EQ(trial.value()->totalDebit, 5110);
    const auto ledger = settled(c(), accountLedgerProvider(cash, at(2025, 3, 5, 12), at(2025, 3, 5, 12)));
    ASSERT_TRUE(ledger.value());
    // The sale of the 4th is not listed but carried into the opening balance: 5000 to open, two
    // entries of 100 and 10, 5110 to close.
    EXPECT_EQ(ledger.value()->entries.size(), 2u);
    EXPECT_DOUBLE_EQ(ledger.value()->openingBalance, 5000);
    EXPECT_DOUBLE_EQ(ledger.value()->closingBalance, 5110);
    // Gives the container a turn to let go of reports nobody listens to. The check that follows
    // must repeat the 08:00 argument used above, or it would ask about a report that was not read.
    pump();
    // Reports are dropped with the screens that showed them.
    EXPECT_FALSE(c().contains(balanceSheetProvider(at(2025, 3, 5, 8))));
}

TEST_F(LedgerProvidersTest, LookUpsByIdStayInsideTheCompany) {
    LedgerFixture own(database());
    // The second company uses the same account codes, so a look-up that ignored the company would
    // find perfectly plausible rows.
    LedgerFixture other(database(), QStringLiteral("t2"));
    const QString a = own.account(QStringLiteral("1000"), QStringLiteral("asset"));
    const QString b = own.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    const QString ownEntry = own.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{a, 5, 0}, {b, 0, 5}});
    const QString x = other.account(QStringLiteral("1000"), QStringLiteral("asset"));
    const QString y = other.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    const QString otherEntry =
        other.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{x, 7, 0}, {y, 0, 7}});
    // Damages the metadata before the first look-up, so the detail has to be put together around
    // text that does not parse.
    database().execute(QStringLiteral("UPDATE transactions SET metadata = ? WHERE id = ?"),
                       {QStringLiteral("{not json"), ownEntry});

    LogCapture log;
    const auto detail = settled(c(), transactionDetailProvider(ownEntry));
    ASSERT_TRUE(detail.value());
    EXPECT_EQ(detail.value()->transaction.lines.size(), 2u);
    EXPECT_EQ(detail.value()->accountsById.size(), 2);
    EXPECT_TRUE(detail.value()->accountsById.contains(a));
    ASSERT_TRUE(detail.value()->journal);
    EXPECT_EQ(detail.value()->journal->code, QStringLiteral("GJ"));
    EXPECT_EQ(detail.value()->metadata, std::nullopt); // logged, the rest still shown

    // This id exists, but in company t2, and the answer is the same nullopt that the made-up id
    // "nope" gets below.
    EXPECT_EQ(settled(c(), transactionDetailProvider(otherEntry)).value(), std::nullopt);
    EXPECT_EQ(settled(c(), accountLedgerProvider(x, std::nullopt, std::nullopt)).value(), std::nullopt);
    EXPECT_EQ(settled(c(), accountLedgerProvider(QStringLiteral("nope"), std::nullopt, std::nullopt)).value(),
              std::nullopt);
    // The counterpart to the two empty ledgers: the same open date bounds with an account of this
    // company do give a ledger, so the bounds were not the reason.
    EXPECT_TRUE(settled(c(), accountLedgerProvider(a, std::nullopt, std::nullopt)).value().has_value());
    // Matches the four failures above: the broken metadata, the other company's entry, its account
    // x, and the unknown account. More errors are tolerated, fewer are not.
    EXPECT_GE(std::count_if(log.entries.begin(), log.entries.end(),
                            [](const auto& e) { return e.level == LogLevel::Error; }),
              4);

    database().execute(QStringLiteral("UPDATE transactions SET metadata = ? WHERE id = ?"),
                       {QStringLiteral("{\"source\":\"pos\",\"n\":2}"), ownEntry});
    // The detail was already built from the broken text; invalidating it makes the next look-up
    // read the repaired row.
    c().invalidate(transactionDetailProvider(ownEntry));
    const auto withMetadata = settled(c(), transactionDetailProvider(ownEntry));
    EXPECT_EQ(withMetadata.value()->metadata->at("source"), "pos");
}

TEST_F(LedgerProvidersTest, AnAccountBalanceFailureIsShownNotZero) {
    postSalesAroundTheFifth();
    // A balance has no date bound, so the four sales add up: 5000 + 100 + 10 + 1000.
    EXPECT_DOUBLE_EQ(settled(c(), accountBalanceProvider(cash)).value(), 6110);
    // With the lines table gone the next calculation must fail. The provider is then run again
    // while it still holds 6110, which is the value checked beside the error.
    database().execute(QStringLiteral("DROP TABLE transaction_lines"));
    c().invalidate(accountBalanceProvider(cash));
    const auto failed = settled(c(), accountBalanceProvider(cash));
    EXPECT_TRUE(failed.hasError());
    EXPECT_DOUBLE_EQ(failed.value(), 6110); // the last data stays readable beside the error
}

TEST_F(LedgerProvidersTest, AccountsAndRatesFollowEveryWrite) {
    // The callback is empty on purpose: the subscription keeps the account list listened to while
    // rows are written below.
    auto sub = c().listen(accountsProvider, [](const AsyncValue<std::vector<Account>>&) {});
    EXPECT_TRUE(settled(c(), accountsProvider).value().empty());
    LedgerFixture fx(database());
    fx.account(QStringLiteral("1000"), QStringLiteral("asset"));
    ASSERT_TRUE(waitUntil([&] { return c().read(accountsProvider).value().size() == 1; }));

    CurrencyRepository rates(database(), clock);
    rates.recordRate({.effectiveDate = at(2025, 3, 1),
                      .fromCurrency = QStringLiteral("USD"),
                      .tenantId = QStringLiteral("t1"),
                      .toCurrency = QStringLiteral("SDG"),
                      .rate = 600});
    EXPECT_EQ(settled(c(), exchangeRateProvider(QStringLiteral("USD"), QStringLiteral("SDG"))).value(),
              600.0);
    // A second rate for the same pair, effective one day later, has to replace 600 as the answer
    // without an invalidate() from the test.
    rates.recordRate({.effectiveDate = at(2025, 3, 2),
                      .fromCurrency = QStringLiteral("USD"),
                      .tenantId = QStringLiteral("t1"),
                      .toCurrency = QStringLiteral("SDG"),
                      .rate = 650});
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(exchangeRateProvider(QStringLiteral("USD"), QStringLiteral("SDG")));
        // While a new run is loading the old value may still be readable, so the wait asks for a
        // finished answer as well as for 650.
        return !v.isLoading() && v.value() == 650.0;
    }));
    EXPECT_FALSE(settled(c(), currenciesProvider).value().empty());
}

TEST_F(LedgerProvidersTest, CategoriesAreDistinctAsStoredAndSortedByCodeUnits) {
    // Five rows qualify: "b", "A", " A", "A" again and "B". The others drop out one reason at a
    // time: a blank category, none, an inactive product, a deleted one and one of company t2.
    const struct {
        const char* tenant;
        std::optional<QString> category;
        bool active;
        bool deleted;
    } products[] = {
        {"t1", QStringLiteral("b"), true, false},   {"t1", QStringLiteral("A"), true, false},
        {"t1", QStringLiteral(" A"), true, false},  {"t1", QStringLiteral("A"), true, false},
        {"t1", QStringLiteral("   "), true, false}, {"t1", std::nullopt, true, false},
        {"t1", QStringLiteral("B"), true, false},   {"t1", QStringLiteral("Z"), false, false},
        {"t1", QStringLiteral("Y"), true, true},    {"t2", QStringLiteral("X"), true, false},
    };
    int n = 0;
    for (const auto& p : products) {
        Product row;
        row.id = QStringLiteral("p%1").arg(++n);
        row.tenantId = QString::fromLatin1(p.tenant);
        row.productType = QStringLiteral("product");
        row.name = row.id;
        row.category = p.category;
        row.isActive = p.active;
        row.createdAt = row.updatedAt = at(2025, 3, 1);
        // Deletion is a date on the row, so the product stays in the table and the provider itself
        // has to leave it out.
        if (p.deleted)
            row.deletedAt = at(2025, 3, 2);
        database().products().insert(row);
    }
    // The second "A" is merged, while " A" keeps its leading space and stays separate. The order
    // follows the code units: space 0x20, A 0x41, B 0x42, b 0x62, so capitals come before small
    // letters.
    EXPECT_EQ(
        settled(c(), productCategoriesProvider).value(),
        (QStringList{QStringLiteral(" A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("b")}));
}

TEST_F(LedgerProvidersTest, CompanyCurrencyAndTheFixedSyncStatus) {
    // Read before the company's row is inserted, so SDG is the answer given without one.
    EXPECT_EQ(settled(c(), companyCurrencyProvider).value(), QStringLiteral("SDG"));
    Tenant company;
    company.id = QStringLiteral("t1");
    company.companyName = QStringLiteral("Shop");
    company.currency = QStringLiteral("USD");
    company.createdAt = company.updatedAt = at(2025, 3, 1);
    database().tenants().insert(company);
    // The insert alone must bring the provider from SDG to USD; nothing invalidates it here.
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(companyCurrencyProvider);
        return !v.isLoading() && v.value() == QStringLiteral("USD");
    }));

    // The status is there without waiting and equals a default-built SyncStatus: not connected,
    // with no pending changes and no conflicts.
    const auto& sync = c().read(syncStatusProvider);
    EXPECT_EQ(sync.value(), SyncStatus());
    EXPECT_FALSE(sync.value().isConnected);
    EXPECT_EQ(sync.value().pendingCount, 0);
    EXPECT_EQ(sync.value().conflictCount, 0);
}

} // namespace ledger_providers_tests
} // namespace tamvoria::test
