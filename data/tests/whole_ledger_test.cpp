// The whole ledger of an account (the workbook, the ledger report) read off
// the statement indexes gives the rows the entries' and lines' own tables
// give: entries written out of date order, voided and reversed entries,
// entries of one second, notes and references.
#include "ledger_posting_fixture.h"

#include "database/schema_indexes.h"
#include "engine/accounting_engine/account_statement_pages.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Builds a small journal around the cash account and compares its ledger first with rows worked
// out by hand, then with a second reading made after the statement indexes are dropped. One helper
// writes and posts an entry, the other reads the ledger for an optional period. The indexed
// readings have to be collected before the drop, since they are what the later ones are measured
// against. The indexes are created again at the end and the ledger is read once more.
class WholeLedger : public LedgerPostingTest {
  protected:
    AccountLedger whole(const std::optional<QDateTime>& from = std::nullopt,
                        const std::optional<QDateTime>& to = std::nullopt) {
        // A new reader for each call, so nothing this object holds can carry over from before the
        // indexes are dropped.
        AccountStatementPages pages(*db);
        return pages.ledger(pages.head(QStringLiteral("t1"), cash, from, to));
    }
    // Creates the entry and then posts it in a second step; an entry that is only created stays a
    // draft and does not show in the ledger.
    QString posted(std::vector<TransactionLineInput> lines, const QDateTime& date, const QString& description,
                   std::optional<QString> reference = std::nullopt) {
        NewTransaction e = entry(std::move(lines), date);
        e.description = description;
        e.reference = std::move(reference);
        const QString id = repo->createTransaction(e).transaction.id;
        repo->postTransaction(id);
        return id;
    }
};

} // namespace

TEST_F(WholeLedger, TheStatementIndexesGiveTheRowsTheTablesGive) {
    // Written in this order; the ledger is by date, then creation, then writing.
    posted({dr(cash, 100), cr(sales, 100)}, atNoon(2025, 3, 10), QStringLiteral("sale"), QStringLiteral("INV-1"));
    posted({dr(rent, 30), cr(cash, 30)}, atNoon(2025, 3, 2), QStringLiteral("rent, entered late"));
    // The third entry created, hence JV-000003 in the text and reference of its reversal. Both
    // stay in the ledger: the 7 credited here takes the balance from -5 to -12, and the reversal's
    // debit takes it from 88 to 95.
    const QString wrong = posted({dr(rent, 7), cr(cash, 7)}, atNoon(2025, 3, 6), QStringLiteral("wrong rent"));
    repo->reverseTransaction(wrong, QStringLiteral("wrong month"));
    // Voided, so its 999 must not reach the rows or the balance. The draft of 555 below must stay
    // out in the same way.
    repo->voidTransaction(
        repo->createTransaction(entry({dr(cash, 999), cr(sales, 999)}, atNoon(2025, 3, 4))).transaction.id);
    repo->createTransaction(entry({dr(cash, 555), cr(sales, 555)}, atNoon(2025, 3, 5))); // a draft
    // Shares its date with the late rent but was created after it, so it follows it. It has two
    // cash lines, which give two rows in line order, and its blank description lets each line's
    // own text show.
    posted({dr(cash, 20, QStringLiteral("first")), dr(cash, 5, QStringLiteral("second")), cr(sales, 25)},
           atNoon(2025, 3, 2), QStringLiteral("  "));
    // Posted, but with no line on cash, so it adds no row to this ledger.
    posted({dr(bank, 1), cr(sales, 1)}, atNoon(2025, 3, 3), QStringLiteral("not on cash"));

    const AccountLedger read = whole();
    const struct {
        const char* description;
        double debit, credit, balance;
        const char* reference;
    } expected[] = {
        {"rent, entered late", 0, 30, -30, nullptr},
        {"first", 20, 0, -10, nullptr},
        {"second", 5, 0, -5, nullptr},
        {"wrong rent", 0, 7, -12, nullptr},
        {"sale", 100, 0, 88, "INV-1"},
        {"Reversal of JV-000003: wrong month", 7, 0, 95, "REV-JV-000003"}, // dated when reversed
    };
    // An assertion that ends the test, because the loop below indexes the entries by the length of
    // the expected list.
    ASSERT_EQ(read.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const LedgerEntry& e = read.entries[i];
        EXPECT_EQ(read.description(e), QString::fromUtf8(expected[i].description)) << i;
        EXPECT_DOUBLE_EQ(e.debit, expected[i].debit) << i;
        EXPECT_DOUBLE_EQ(e.credit, expected[i].credit) << i;
        EXPECT_DOUBLE_EQ(e.runningBalance, expected[i].balance) << i;
        // A null pointer in the table stands for no reference at all, which is not the same as an
        // empty text.
        EXPECT_EQ(read.reference(e), expected[i].reference ? std::optional(QString::fromLatin1(expected[i].reference))
                                                           : std::nullopt)
            << i;
        EXPECT_FALSE(read.transactionNumber(e).isEmpty()) << i;
    }
    EXPECT_DOUBLE_EQ(read.closingBalance, 95);

    // A file without the statement indexes (a read-only handle on an older
    // file) reads the tables, and gets the same rows, whatever the period.
    const std::pair<std::optional<QDateTime>, std::optional<QDateTime>> periods[] = {
        {std::nullopt, std::nullopt}, {atNoon(2025, 3, 2), atNoon(2025, 3, 6)}, {atNoon(2025, 3, 7), std::nullopt}};
    // Filled while both indexes exist, one ledger for each period, in the order of the periods
    // array so that p matches them up later.
    std::vector<AccountLedger> indexed;
    for (const auto& [from, to] : periods)
        indexed.push_back(whole(from, to));
    db->execute(QStringLiteral("DROP INDEX idx_transaction_lines_account_statement"));
    db->execute(QStringLiteral("DROP INDEX idx_transactions_statement"));
    for (size_t p = 0; p < std::size(periods); ++p) {
        const AccountLedger fromTables = whole(periods[p].first, periods[p].second);
        ASSERT_EQ(fromTables.entries.size(), indexed[p].entries.size()) << p;
        for (size_t i = 0; i < fromTables.entries.size(); ++i) {
            const LedgerEntry &a = fromTables.entries[i], &b = indexed[p].entries[i];
            const AccountLedger &x = fromTables, &y = indexed[p];
            // Texts are asked of the ledger the entry came from, so each entry is paired with its
            // own: a with x, b with y.
            EXPECT_EQ(std::tuple(x.transactionNumber(a), a.date, x.description(a), x.reference(a)),
                      std::tuple(y.transactionNumber(b), b.date, y.description(b), y.reference(b)))
                << p << " " << i;
            // Compared exactly, without the tolerance used above: both ways of reading must arrive
            // at identical doubles, running balance included.
            EXPECT_EQ(std::tie(a.debit, a.credit, a.runningBalance), std::tie(b.debit, b.credit, b.runningBalance))
                << p << " " << i;
        }
        // Matters most for the period from 7 March: the rows before it add up to -30 + 20 + 5 - 7
        // = -12, and both readings must open with the same figure.
        EXPECT_EQ(fromTables.openingBalance, indexed[p].openingBalance) << p;
        EXPECT_EQ(fromTables.closingBalance, indexed[p].closingBalance) << p;
    }
    createSchemaIndexes(*db);
    EXPECT_EQ(whole().entries.size(), std::size(expected));
}
