// The shared queries on a small ledger whose figures are worked out by hand,
// the current-company rules, and the data wipe.
#include "database/shared_queries.h"
#include "ledger_fixture.h"
#include "tables/currencies.h"
#include "tables/tenants.h"
#include "test_support.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::at;
using tamvoria::test::DbTest;
using tamvoria::test::LedgerFixture;

namespace {

// Sets just these four columns. The rest stay absent from the companion, so a new row gets its
// currency from a default, which the first test relies on.
TenantsCompanion tenant(const QString& id, const QString& name) {
    return TenantsCompanion()
        .set(&Tenant::id, id)
        .set(&Tenant::companyName, name)
        .set(&Tenant::createdAt, atNoon(2024, 1, 1))
        .set(&Tenant::updatedAt, atNoon(2024, 1, 1));
}

} // namespace

TEST_F(DbTest, CurrentTenantFollowsTheSettingThenFallsBack) {
    EXPECT_FALSE(db->getCurrentTenant().has_value());
    db->saveTenant(tenant(QStringLiteral("t1"), QStringLiteral("First")));
    // Saving the first company also wrote the setting that makes it current; the test never sets
    // it itself.
    EXPECT_EQ(*db->getSetting(QStringLiteral("current_tenant_id")), QStringLiteral("t1"));
    db->saveTenant(tenant(QStringLiteral("t2"), QStringLiteral("Second")));
    EXPECT_EQ(db->getCurrentTenant()->id, QStringLiteral("t1")); // a second company does not become current

    // Saving the same id again updates the row and keeps absent columns.
    db->saveTenant(TenantsCompanion()
                       .set(&Tenant::id, QStringLiteral("t1"))
                       .set(&Tenant::companyName, QStringLiteral("Renamed"))
                       .set(&Tenant::createdAt, atNoon(2024, 1, 1))
                       .set(&Tenant::updatedAt, atNoon(2024, 2, 1)));
    // Still two rows after three saves: the third, with id t1 again, updated its row instead of
    // adding one.
    EXPECT_EQ(db->tenants().select().size(), 2u);
    EXPECT_EQ(db->getCurrentTenant()->companyName, QStringLiteral("Renamed"));
    // No save here gave a currency, so this value came from the default and survived an update
    // that left the column out.
    EXPECT_EQ(db->getCurrentTenant()->currency, QStringLiteral("SDG"));

    // The setting now names a company that does not exist. The lookup must fall back to an
    // existing row; which one is left open.
    db->setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("gone"));
    EXPECT_TRUE(db->getCurrentTenant().has_value()); // some existing company, not none
}

TEST_F(DbTest, BalancesAndPostedTotalsOnAHandWorkedLedger) {
    LedgerFixture f(*db);
    const QString cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"));
    const QString sales = f.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    const QString bank = f.account(QStringLiteral("1110"), QStringLiteral("asset"));
    // Each line reads account, debit, credit. The draft of 500 and the void entry of 700 below are
    // large enough to show in any figure that wrongly counts them.
    f.entry(atNoon(2024, 3, 1), QStringLiteral("posted"), {{cash, 100, 0}, {sales, 0, 100}});
    f.entry(atNoon(2024, 3, 5), QStringLiteral("posted"), {{sales, 30, 0}, {cash, 0, 30}});
    f.entry(atNoon(2024, 3, 6), QStringLiteral("draft"), {{cash, 500, 0}, {sales, 0, 500}});
    f.entry(atNoon(2024, 3, 7), QStringLiteral("void"), {{cash, 700, 0}, {sales, 0, 700}});
    f.entry(at(2024, 3, 10, 23, 59, 59), QStringLiteral("posted"), {{cash, 10, 0}, {sales, 0, 10}});

    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 80.0);  // 100 - 30 + 10
    // Credits of 100 + 10 less the debit of 30 give +80: a revenue account's balance is credit
    // minus debit, the reverse of an asset's.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales), 80.0); // credit-normal
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(bank), 0.0);
    // An unknown account reads as zero, just like the bank account without lines, and does not
    // throw.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(QStringLiteral("missing")), 0.0);
    // asOf equal to an entry's date includes it; the fraction of a second does not count.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.asOf = atNoon(2024, 3, 5)}), 70.0);
    // The last moment of 4 March, 999 milliseconds included, still comes before the entry of 5
    // March, so the first entry's 100 stands alone.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.asOf = at(2024, 3, 4, 23, 59, 59).addMSecs(999)}),
                     100.0);
    // The window leaves out 1 March, so the result is the movement within it, -30 + 10 = -20, with
    // no opening balance carried in.
    EXPECT_DOUBLE_EQ(
        db->calculateAccountBalance(cash, {.startDate = atNoon(2024, 3, 2), .endDate = atNoon(2024, 3, 31)}),
        -20.0);

    const auto totals = db->getPostedAccountTotals(QStringLiteral("t1"), std::nullopt, atNoon(2024, 3, 31));
    // Three accounts exist but two have totals: an account without posted lines gets no entry in
    // the result.
    ASSERT_EQ(totals.size(), 2);
    // Debit and credit are summed apart and not netted: cash has 100 + 10 on the debit side and 30
    // on the credit side.
    EXPECT_DOUBLE_EQ(totals[cash].debit, 110.0);
    EXPECT_DOUBLE_EQ(totals[cash].credit, 30.0);
    EXPECT_DOUBLE_EQ(totals[sales].credit, 110.0);
    const auto windowed =
        db->getPostedAccountTotals(QStringLiteral("t1"), atNoon(2024, 3, 2), atNoon(2024, 3, 9));
    // Between 2 and 9 March the one posted entry is that of 5 March, which credits cash and debits
    // sales.
    EXPECT_DOUBLE_EQ(windowed[cash].debit, 0.0); // all-credit account reads 0.0 debit
    EXPECT_DOUBLE_EQ(windowed[cash].credit, 30.0);
    EXPECT_TRUE(
        db->getPostedAccountTotals(QStringLiteral("other"), std::nullopt, atNoon(2030, 1, 1)).isEmpty());

    // The start date is inclusive, so the entry of 1 March is the first of three lines; the draft
    // and void ones are left out.
    const auto lines = db->getPostedLinesForAccount(cash, atNoon(2024, 3, 1), std::nullopt);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[1].line.credit, 30.0);
    EXPECT_EQ(lines[2].transaction.transactionDate, at(2024, 3, 10, 23, 59, 59));
}

TEST_F(DbTest, PostedLinesOrderByDateThenCreationThenLineOrder) {
    LedgerFixture f(*db);
    const QString cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"));
    const QString sales = f.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    const auto day = atNoon(2024, 5, 1);
    // Both entries share one date, and the one created at 15:00 is inserted first. Reading rows in
    // insertion order would therefore fail the checks below.
    const QString later =
        f.entry(day, QStringLiteral("posted"), {{cash, 1, 0}, {sales, 0, 1}}, at(2024, 5, 1, 15));
    const QString earlier = f.entry(day, QStringLiteral("posted"),
                                    {{cash, 2, 0}, {cash, 3, 0}, {sales, 0, 5}}, at(2024, 5, 1, 9));
    const auto lines = db->getPostedLinesForAccount(cash, std::nullopt, std::nullopt);
    // One cash line from the later entry and two from the earlier; the sales lines belong to
    // another account.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].transaction.id, earlier);
    EXPECT_EQ(lines[0].line.lineOrder, 1);
    EXPECT_EQ(lines[1].line.lineOrder, 2);
    EXPECT_EQ(lines[2].transaction.id, later);
}

TEST_F(DbTest, AccountListsAndRecentEntries) {
    LedgerFixture f(*db);
    f.account(QStringLiteral("999"), QStringLiteral("asset"));
    const QString hidden = f.account(QStringLiteral("1000"), QStringLiteral("asset"));
    f.account(QStringLiteral("5000"), QStringLiteral("expense"));
    // A non-null deleted_at marks the account as deleted while its row stays. Lists skip it, yet a
    // lookup by id still finds it.
    db->execute(QStringLiteral("UPDATE accounts SET deleted_at = 1 WHERE id = ?"), {hidden});
    const auto list = db->getAccountsByTenant(QStringLiteral("t1"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, QStringLiteral("5000")); // text order: "5000" < "999"
    EXPECT_EQ(list[1].code, QStringLiteral("999"));
    EXPECT_TRUE(db->getAccountById(hidden).has_value());

    const QString a = f.account(QStringLiteral("1100"), QStringLiteral("asset"));
    // Odd days are drafts and even days are posted, so the recent list shows whether it takes
    // both.
    for (int d = 1; d <= 7; ++d)
        f.entry(atNoon(2024, 1, d), d % 2 ? QStringLiteral("draft") : QStringLiteral("posted"), {{a, 1, 0}});
    const auto recent = db->getRecentTransactions(QStringLiteral("t1"));
    // Without a limit given, five of the seven come back, newest first: days 7, 6, 5, 4 and 3,
    // drafts included.
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_EQ(recent.front().transactionDate, atNoon(2024, 1, 7));
    EXPECT_EQ(recent.back().transactionDate, atNoon(2024, 1, 3));
    EXPECT_EQ(db->getTransactionLines(recent.front().id).size(), 1u);

    const auto types = db->getAllAccountTypes();
    ASSERT_EQ(types.size(), 5u);
    EXPECT_EQ(types.front().code, QStringLiteral("asset"));
    EXPECT_EQ(types.back().code, QStringLiteral("expense"));
}

TEST_F(DbTest, DeleteAllDataLeavesOnlyTheSeedRows) {
    LedgerFixture f(*db);
    const QString cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"));
    f.entry(atNoon(2024, 3, 1), QStringLiteral("posted"), {{cash, 1, 0}});
    db->saveTenant(tenant(QStringLiteral("t1"), QStringLiteral("Shop")));
    db->setSetting(QStringLiteral("journal_seq_t1"), QStringLiteral("4"));

    db->deleteAllData();
    // Table names come from the schema itself, so a table added later is checked without a change
    // here. The three left out hold SQLite's AUTOINCREMENT counters and the seed rows, which are
    // checked below.
    for (const auto& row :
         db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                   "NOT IN ('sqlite_sequence', 'account_types', 'currencies')"))) {
        const QString table = row.at(0).toText();
        // An identifier cannot be bound as a parameter, so the name is placed in the statement in
        // double quotes.
        EXPECT_EQ(db->select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).at(0).at(0).toInt(), 0)
            << table.toStdString();
    }
    const auto types = db->accountTypes().select(QStringLiteral("ORDER BY id"));
    ASSERT_EQ(types.size(), 5u);
    // Five types had numbers 1 to 5 before the wipe, so the new seeds start at 6. Clearing
    // sqlite_sequence as well would start them at 1 again.
    EXPECT_EQ(types.front().id, 6); // numbers of deleted types are not reused
    EXPECT_EQ(db->table<Currency>().select().size(), 6u);
    EXPECT_FALSE(db->getCurrentTenant().has_value());
    // Settings are wiped with the rest, so journal numbering kept there does not outlive the
    // entries it counted.
    EXPECT_FALSE(db->getSetting(QStringLiteral("journal_seq_t1")).has_value());
}
