// Journal entries as drafts: what a created entry stores, the refusals with
// their exact texts, the rounding and residual rule, the per-company numbering,
// reading entries back, and journals.
#include "ledger_posting_fixture.h"

#include "database/database_errors.h"

#include <cmath>
#include <limits>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Runs journal entries through TransactionRepository and compares three things: the object handed
// back, the rows in the tables and the company's counter setting. Entries are built with the
// inherited helpers. Refused ones have to leave both tables and the counter as they were, so
// number, header and lines stand or fall together. The helper here goes around the repository and
// writes bare headers, which gives the numbering rows it has never counted. The amounts overloads
// reduce input lines and stored lines to the same pairs, so one form of expected value serves the
// rounding rule alone and the entries stored through it.
class LedgerPostingEntries : public LedgerPostingTest {
  protected:
    // Headers without lines, of every status in turn, as a data import leaves them.
    void addEntries(const QString& tenant, int n) {
        // The order matters with i % 3 below: four entries come out as posted, draft, void,
        // posted.
        static const QString statuses[] = {QStringLiteral("posted"), QStringLiteral("draft"),
                                           QStringLiteral("void")};
        for (int i = 0; i < n; ++i) {
            // The number stays unset and the counter setting is not touched, so the numbering can
            // learn of these rows only by counting them.
            Transaction t;
            t.id = newId();
            t.tenantId = tenant;
            // The journal is t1's even when the rows belong to t2; only the tenant id tells the
            // companies apart.
            t.journalId = journal;
            // Day 1 + i has to stay inside January, so n may be at most 31.
            t.transactionDate = t.createdAt = t.updatedAt = atNoon(2025, 1, 1 + i);
            t.status = statuses[i % 3];
            db->transactions().insert(t);
        }
    }
};

// Keeps the order and the exact doubles, so a comparison also shows which line took a residual,
// not just that the totals agree.
std::vector<std::tuple<double, double>> amounts(const std::vector<TransactionLineInput>& lines) {
    std::vector<std::tuple<double, double>> out;
    for (const auto& l : lines)
        out.emplace_back(l.debit, l.credit);
    return out;
}

// The same reduction for lines read back from the repository; the element type of the vector
// selects the overload.
std::vector<std::tuple<double, double>> amounts(const std::vector<TransactionLine>& lines) {
    std::vector<std::tuple<double, double>> out;
    for (const auto& l : lines)
        out.emplace_back(l.debit, l.credit);
    return out;
}

} // namespace

TEST_F(LedgerPostingEntries, ABalancedEntryIsStoredAsANumberedDraftWithItsLinesInOrder) {
    // The stored metadata is compared as text, so the order of the keys counts; ordered_json
    // writes them in the order they were added.
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    // A floating-point value without a fraction has to keep its .0 in the stored text; an integer
    // 12 would be written as 12.
    metadata["rate"] = 12.0;
    metadata["source"] = "قسيمة";
    // Debits of 60 and 40 meet one credit of 100, so neither rounding nor a residual changes an
    // amount here. The bank line is given no text, to see how a missing one is stored.
    auto e =
        entry({dr(cash, 60, QStringLiteral("till")), dr(bank, 40), cr(sales, 100, QStringLiteral("sale"))},
              at(2025, 3, 10, 9, 15));
    e.reference = QStringLiteral("INV-7");
    e.description = QStringLiteral("Sale 7");
    e.metadata = metadata;

    const auto created = repo->createTransaction(e);
    const Transaction& t = created.transaction;
    EXPECT_EQ(t.tenantId, QStringLiteral("t1"));
    EXPECT_EQ(t.journalId, journal);
    EXPECT_EQ(t.transactionNumber, QStringLiteral("JV-000001"));
    EXPECT_EQ(t.reference, QStringLiteral("INV-7"));
    EXPECT_EQ(t.description, QStringLiteral("Sale 7"));
    EXPECT_EQ(t.transactionDate, at(2025, 3, 10, 9, 15));
    EXPECT_EQ(t.status, QStringLiteral("draft"));
    EXPECT_EQ(t.metadata, QStringLiteral(R"({"rate":12.0,"source":"قسيمة"})"));
    // Exact equality with the clock works because it stands still until a test sets it.
    EXPECT_EQ(t.createdAt, clock.now());
    EXPECT_EQ(t.updatedAt, clock.now());
    EXPECT_EQ(t.createdById, QStringLiteral("system"));
    EXPECT_FALSE(t.postedAt.has_value());
    EXPECT_FALSE(t.originalTransactionId.has_value());
    EXPECT_FALSE(t.reversedById.has_value());
    EXPECT_EQ(t.version, 1);
    EXPECT_FALSE(t.isSynced);
    EXPECT_EQ(QUuid::fromString(t.id).version(), QUuid::Random);
    // The counter holds the last number given out, not the next one: after JV-000001 it reads 1.
    EXPECT_EQ(*counter(), QStringLiteral("1"));

    // This has to stop the test on a mismatch, because the loop below indexes the returned lines
    // by position.
    ASSERT_EQ(created.lines.size(), 3u);
    // Line order counts from 1, and a line without text comes back as no value rather than as an
    // empty string.
    const std::vector<std::tuple<QString, double, double, std::optional<QString>, qint64>> expected = {
        {cash, 60, 0, QStringLiteral("till"), 1},
        {bank, 40, 0, std::nullopt, 2},
        {sales, 0, 100, QStringLiteral("sale"), 3}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& l = created.lines[i];
        // std::tie compares the five fields as one tuple, and the index is printed to tell which
        // line differs.
        EXPECT_EQ(std::tie(l.accountId, l.debit, l.credit, l.description, l.lineOrder), expected[i]) << i;
        EXPECT_EQ(l.transactionId, t.id);
    }
    EXPECT_NE(created.lines[0].id, created.lines[1].id);
    // The stored rows are what came back.
    EXPECT_EQ(db->getTransactionLines(t.id), created.lines);
}

TEST_F(LedgerPostingEntries, RefusedEntriesLeaveNoRowsAndAnUnchangedCounter) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity minus infinity is NaN, and NaN compares false with any limit, so a balance test
    // alone could not be relied on to refuse infinite amounts on both sides.
    const double inf = std::numeric_limits<double>::infinity();
    const QString notBalanced = QStringLiteral("Transaction is not balanced. Total Debit: ");
    const struct {
        const char* name;
        std::vector<TransactionLineInput> lines;
        QString message;
        // Chooses the expected exception type: sums that differ have a type of their own, while
        // the line count and the single lines fail as validation errors.
        bool unbalanced;
    } cases[] = {
        {"single line", {dr(cash, 100)}, QStringLiteral("Transaction must have at least 2 lines"), false},
        {"no lines", {}, QStringLiteral("Transaction must have at least 2 lines"), false},
        {"negative credit on a debit line",
         {{cash, 5, -3, {}}, cr(sales, 5)},
         QStringLiteral("Debit and credit amounts must be non-negative"),
         false},
        {"both sides",
         {{cash, 5, 5, {}}, cr(sales, 5)},
         QStringLiteral("Line cannot have both debit and credit amounts"),
         false},
        // One non-zero line and one zero line stay whole, and the zero line is named.
        {"zero line",
         {dr(cash, 100), cr(sales, 0)},
         QStringLiteral("Line must have either debit or credit amount"),
         false},
        {"zero after rounding",
         {dr(cash, 100), cr(sales, 0.0004)},
         QStringLiteral("Line must have either debit or credit amount"),
         false},
        // The first failing line stops the check: line 1 is negative before line 2 has both sides.
        {"first failing line wins",
         {dr(cash, -1), {sales, 2, 2, {}}},
         QStringLiteral("Debit and credit amounts must be non-negative"),
         false},
        {"NaN debit",
         {dr(cash, nan), cr(sales, 100)},
         QStringLiteral("Debit and credit amounts must be finite numbers"),
         false},
        {"infinite credit",
         {dr(cash, 100), cr(sales, inf)},
         QStringLiteral("Debit and credit amounts must be finite numbers"),
         false},
        {"infinite on both sides",
         {dr(cash, inf), cr(sales, inf)},
         QStringLiteral("Debit and credit amounts must be finite numbers"),
         false},
        {"difference of 0.006 is not absorbed",
         {dr(cash, 100), cr(sales, 99.994)},
         notBalanced + QStringLiteral("100.0, Total Credit: 99.994, Difference: 0.006000000000000227"),
         true},
        {"whole numbers keep .0",
         {dr(cash, 100), cr(sales, 90)},
         notBalanced + QStringLiteral("100.0, Total Credit: 90.0, Difference: 10.0"),
         true},
    };
    // A known starting value makes a lost number visible: had a refused entry kept its number, the
    // counter would read 42.
    db->setSetting(QStringLiteral("journal_seq_t1"), QStringLiteral("41"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is created inside the lambda so that the exception is thrown within messageOf,
        // which catches it and checks its type.
        const auto create = [&] { repo->createTransaction(entry(c.lines)); };
        if (c.unbalanced) {
            EXPECT_EQ(messageOf<UnbalancedTransactionException>(create), c.message);
        } else {
            EXPECT_EQ(messageOf<TransactionValidationException>(create), c.message);
        }
        // The cases share one database that is not cleared between them, so a row left by any
        // refused entry would also fail the cases after it.
        EXPECT_EQ(count(QStringLiteral("transactions")), 0);
        EXPECT_EQ(count(QStringLiteral("transaction_lines")), 0);
        EXPECT_EQ(*counter(), QStringLiteral("41"));
    }
    // Every ledger error's text form is its message.
    try {
        repo->createTransaction(entry({dr(cash, 1)}));
    } catch (const TransactionException& e) {
        // fromStdString decodes the bytes of what() as UTF-8, so the comparison would hold for the
        // Arabic messages too.
        EXPECT_EQ(QString::fromStdString(e.what()), e.message());
        EXPECT_EQ(e.toString(), e.message());
    }
}

TEST_F(LedgerPostingEntries, ATooLongReferenceIsRefusedByTheTableAndRollsBackTheCounter) {
    auto e = entry({dr(cash, 1), cr(sales, 1)});
    // The two lines balance and pass every ledger check, so the 51 characters of the reference are
    // the only thing that can fail.
    e.reference = QString(51, u'R');
    EXPECT_THROW(repo->createTransaction(e), InvalidDataError);
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
    // This database had no counter before the attempt, so rolling back means that the setting is
    // absent again, not that it reads 0.
    EXPECT_FALSE(counter().has_value());
}

TEST_F(LedgerPostingEntries, RoundingToThreeDecimalsAndTheResidualRule) {
    using Lines = std::vector<TransactionLineInput>;
    using Amounts = std::vector<std::tuple<double, double>>;
    // roundLines is static and works on the lines alone, so these accounts need not exist in the
    // database.
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"),
                  d = QStringLiteral("d");
    // The side with the larger total gives way, through its largest line. In "three thirds" each
    // debit becomes 0.333, together 0.999, so the credit of 1.0 drops by 0.001. In "largest credit
    // absorbs" the credits come to 100.004, so the 60 gives up 0.004 and becomes 59.996.
    const struct {
        const char* name;
        Lines in;
        Amounts out;
    } cases[] = {
        // x * 1000 rounded half away from zero: 1.0005 * 1000 is 1000.5 in doubles.
        {"halves away from zero",
         {dr(a, 1.0005), dr(b, 0.0005), cr(c, 1.0015)},
         {{1.001, 0}, {0.001, 0}, {0, 1.002}}},
        {"three thirds",
         {dr(a, 0.3334), dr(b, 0.3334), dr(c, 0.3334), cr(d, 1.0)},
         {{0.333, 0}, {0.333, 0}, {0.333, 0}, {0, 0.999}}},
        {"largest debit absorbs, first on ties",
         {dr(a, 50), dr(b, 50), cr(c, 99.996)},
         {{49.996, 0}, {50, 0}, {0, 99.996}}},
        {"largest credit absorbs",
         {dr(a, 100), cr(b, 40.004), cr(c, 60)},
         {{100, 0}, {0, 40.004}, {0, 59.996}}},
        {"0.005 is absorbed", {dr(a, 100), cr(b, 99.995)}, {{99.995, 0}, {0, 99.995}}},
        // 99.9949 rounds to 99.995 first, so what is left is the absorbable 0.005.
        {"a raw 0.0051 rounds to 0.005 first", {dr(a, 100), cr(b, 99.9949)}, {{99.995, 0}, {0, 99.995}}},
        {"0.006 is left to validation", {dr(a, 100), cr(b, 99.994)}, {{100, 0}, {0, 99.994}}},
        {"a line rounding to zero is dropped", {dr(a, 0.0004), dr(b, 10), cr(c, 10)}, {{10, 0}, {0, 10}}},
        {"fewer than two left keeps all", {dr(a, 5), cr(b, 0.0004)}, {{5, 0}, {0, 0}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The pairs are compared with no tolerance, so an absorbed amount has to come out as the
        // very double written as 49.996, not as one close to it.
        EXPECT_EQ(amounts(TransactionRepository::roundLines(k.in)), k.out);
    }
    // Accounts and descriptions travel with their lines, in the order given.
    const auto kept =
        TransactionRepository::roundLines({dr(a, 0.0001), dr(b, 3, QStringLiteral("x")), cr(c, 3)});
    // The first of the three lines rounds to zero and goes; two remain, which is enough for the
    // drop to be allowed.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], dr(b, 3, QStringLiteral("x")));
    EXPECT_EQ(kept[1].accountId, c);
}

TEST_F(LedgerPostingEntries, StoredLinesAreRoundedAndTheDropOfAZeroLineRenumbersTheRest) {
    // Debits of 100 against 99.996 leave 0.004, which the first of the two equal debits gives up
    // before anything is stored.
    const auto absorbed = repo->createTransaction(entry({dr(cash, 50), dr(bank, 50), cr(sales, 99.996)}));
    EXPECT_EQ(amounts(absorbed.lines),
              (std::vector<std::tuple<double, double>>{{49.996, 0}, {50, 0}, {0, 99.996}}));

    // The rent line rounds to zero. The other two still make a full entry, so it is dropped
    // instead of being refused as a zero line.
    const auto dropped = repo->createTransaction(entry({dr(rent, 0.0004), dr(cash, 10), cr(sales, 10)}));
    ASSERT_EQ(dropped.lines.size(), 2u);
    EXPECT_EQ(dropped.lines[0].accountId, cash);
    EXPECT_EQ(dropped.lines[0].lineOrder, 1);
    EXPECT_EQ(dropped.lines[1].lineOrder, 2);
}

TEST_F(LedgerPostingEntries, TheDaoAbsorbsNothingAndRefusesAnyDifferenceAboveATenThousandth) {
    // Callers that bypass the repository get no rounding: 0.0051 is refused outright.
    const auto header = [&](const QString& id) {
        // The companion carries just the columns set here; the caller supplies the id and dates
        // itself and gives no number.
        return TransactionsCompanion()
            .set(&Transaction::id, id)
            .set(&Transaction::tenantId, QStringLiteral("t1"))
            .set(&Transaction::journalId, journal)
            .set(&Transaction::transactionDate, atNoon(2025, 3, 1))
            .set(&Transaction::createdAt, atNoon(2025, 3, 1))
            .set(&Transaction::updatedAt, atNoon(2025, 3, 1));
    };
    // Both lines may sit on the cash account, because what is under test is the difference of the
    // sums and not the accounts.
    const auto line = [&](const QString& tx, const QString& id, double debit, double credit) {
        return TransactionLinesCompanion()
            .set(&TransactionLine::id, id)
            .set(&TransactionLine::transactionId, tx)
            .set(&TransactionLine::accountId, cash)
            .set(&TransactionLine::debit, debit)
            .set(&TransactionLine::credit, credit);
    };
    // Through the repository the same amounts would be stored, with 99.995 on each side after
    // rounding and absorbing.
    EXPECT_THROW(
        repo->dao().createTransaction(header(QStringLiteral("x1")),
                                      {line(QStringLiteral("x1"), QStringLiteral("l1"), 100, 0),
                                       line(QStringLiteral("x1"), QStringLiteral("l2"), 0, 99.9949)}),
        UnbalancedTransactionException);
    // The header must not survive the refusal of its lines either.
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
    // The difference is 0.00009, just under the limit of 0.0001, so the lines are taken as they
    // are.
    repo->dao().createTransaction(header(QStringLiteral("x2")),
                                  {line(QStringLiteral("x2"), QStringLiteral("l1"), 100, 0),
                                   line(QStringLiteral("x2"), QStringLiteral("l2"), 0, 99.99991)});
    EXPECT_EQ(count(QStringLiteral("transaction_lines")), 2);
}

TEST_F(LedgerPostingEntries, NumbersComeFromTheCompanysCounterOrElseItsNumberOfEntries) {
    // A counter that reads as a whole number of zero or more wins over the row count: 41 with
    // three entries gives 42. Text such as "abc", "12.5" or "-5" falls back to the number of
    // entries plus one, so "abc" with seven entries gives 8.
    const struct {
        const char* name;
        // No value means that the setting is not written at all, which is a different case from a
        // setting holding empty text.
        std::optional<QString> setting;
        int existing; // entries of t1 already there, of mixed statuses
        QString number;
        QString after;
    } cases[] = {
        {"first entry", std::nullopt, 0, QStringLiteral("JV-000001"), QStringLiteral("1")},
        {"counter 41", QStringLiteral("41"), 3, QStringLiteral("JV-000042"), QStringLiteral("42")},
        {"letters", QStringLiteral("abc"), 7, QStringLiteral("JV-000008"), QStringLiteral("8")},
        {"empty text", QString(), 2, QStringLiteral("JV-000003"), QStringLiteral("3")},
        {"no counter after an import", std::nullopt, 4, QStringLiteral("JV-000005"), QStringLiteral("5")},
        {"decimal point", QStringLiteral("12.5"), 1, QStringLiteral("JV-000002"), QStringLiteral("2")},
        {"negative", QStringLiteral("-5"), 2, QStringLiteral("JV-000003"), QStringLiteral("3")},
        {"the fill never shortens", QStringLiteral("999999"), 0, QStringLiteral("JV-1000000"),
         QStringLiteral("1000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines are deleted before the entries they point to, an order that works whether or not
        // foreign keys are enforced.
        db->execute(QStringLiteral("DELETE FROM transaction_lines"));
        db->execute(QStringLiteral("DELETE FROM transactions"));
        db->execute(QStringLiteral("DELETE FROM app_settings WHERE key LIKE 'journal_seq_%'"));
        addEntries(QStringLiteral("t1"), c.existing);
        // SQLite starts again at rowid 1 once the table is empty, so this marks the first entry
        // just added. Deleted entries still count: with seven rows, one of them deleted, the next
        // number is 8.
        if (c.existing > 0)
            db->execute(QStringLiteral("UPDATE transactions SET deleted_at = 1 WHERE rowid = 1"));
        // Another company's entries never count.
        addEntries(QStringLiteral("t2"), 1);
        // This has to follow the cleaning above, which removes every counter.
        if (c.setting)
            db->setSetting(QStringLiteral("journal_seq_t1"), *c.setting);

        const auto created = repo->createTransaction(entry({dr(cash, 1), cr(sales, 1)}));
        EXPECT_EQ(created.transaction.transactionNumber, c.number);
        // The counter is written even when the number came from counting rows, so the next entry
        // can go on from it.
        EXPECT_EQ(*counter(), c.after);
        // The t2 entry was written straight to the table, and creating an entry for t1 must not
        // start a counter for t2.
        EXPECT_FALSE(counter(QStringLiteral("t2")).has_value());
    }
}

TEST_F(LedgerPostingEntries, EachCompanyCountsOnItsOwn) {
    // Creates one small balanced entry for the given company and returns its number; each call
    // uses up one number of that company.
    const auto first = [&](const char* tenant) {
        return *repo->createTransaction(
                        entry({dr(cash, 1), cr(sales, 1)}, atNoon(2025, 3, 1), QString::fromLatin1(tenant)))
                    .transaction.transactionNumber;
    };
    EXPECT_EQ(first("t1"), QStringLiteral("JV-000001"));
    EXPECT_EQ(first("t1"), QStringLiteral("JV-000002"));
    EXPECT_EQ(first("t2"), QStringLiteral("JV-000001"));
    // The t2 entry in between does not shift t1, which goes on with 3 and not 4.
    EXPECT_EQ(first("t1"), QStringLiteral("JV-000003"));
    EXPECT_EQ(*counter(QStringLiteral("t2")), QStringLiteral("1"));
}

TEST_F(LedgerPostingEntries, ReadingEntriesBackByIdAndByCompany) {
    const auto mine = repo->createTransaction(entry({dr(cash, 5), cr(sales, 5)}));
    const auto theirs =
        repo->createTransaction(entry({dr(cash, 7), cr(sales, 7)}, atNoon(2025, 3, 1), QStringLiteral("t2")));

    EXPECT_FALSE(repo->getTransactionById(QStringLiteral("missing")).has_value());
    EXPECT_FALSE(repo->getTransactionById(QStringLiteral("missing"), QStringLiteral("t1")).has_value());
    // Without a company argument the read does not check who owns the entry.
    EXPECT_EQ(repo->getTransactionById(theirs.transaction.id)->transaction.tenantId, QStringLiteral("t2"));
    // With a company argument, an entry of another company raises an error, whereas an unknown id
    // just gives no value. The text says that the entry does not exist.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { repo->getTransactionById(theirs.transaction.id, QStringLiteral("t1")); }),
              QStringLiteral("القيد غير موجود"));
    // Marking the entry deleted does not hide it from a read by id, even with the company given.
    db->execute(QStringLiteral("UPDATE transactions SET deleted_at = 1 WHERE id = ?"), {mine.transaction.id});
    const auto found = repo->getTransactionById(mine.transaction.id, QStringLiteral("t1"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->lines, mine.lines);
}

TEST_F(LedgerPostingEntries, ListsAreNewestFirstAndCappedAt1000And50) {
    // The constructor also inserts the journal t3-GJ, to which the bulk entries refer.
    test::LedgerFixture bulk(*db, QStringLiteral("t3"));
    // One database transaction around all the inserts saves a commit for each of the 1005 entries.
    db->transaction([&] {
        for (int i = 0; i < 1005; ++i)
            bulk.entry(QDateTime::fromSecsSinceEpoch(1700000000 + i * 60),
                       i % 2 ? QStringLiteral("posted") : QStringLiteral("draft"), {});
    });
    const auto all = repo->getTransactions(QStringLiteral("t3"));
    ASSERT_EQ(all.size(), 1000u);
    // The entries are a minute apart and the last has i = 1004, so finding it in front shows that
    // the cap does not cut at the new end.
    EXPECT_EQ(all.front().transactionDate, QDateTime::fromSecsSinceEpoch(1700000000 + 1004 * 60));
    // With > as the ordering, is_sorted checks for falling dates.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const Transaction& x, const Transaction& y) {
        return x.transactionDate > y.transactionDate;
    }));

    const auto latest = repo->latestTransactions(QStringLiteral("t3"));
    ASSERT_EQ(latest.size(), 50u);
    EXPECT_EQ(latest.front().id, all.front().id);
    // The status filter has to act before the cap. The newest 50 entries run from i = 955 to 1004
    // and hold just 25 posted ones, so filtering afterwards would return 25.
    const auto posted = repo->latestTransactions(QStringLiteral("t3"), QStringLiteral("posted"));
    ASSERT_EQ(posted.size(), 50u);
    EXPECT_TRUE(std::all_of(posted.begin(), posted.end(),
                            [](const Transaction& t) { return t.status == u"posted"; }));
    // Company t1 has a journal and accounts but no entries, so none of t3's may show up here.
    EXPECT_TRUE(repo->getTransactions(QStringLiteral("t1")).empty());
}

TEST_F(LedgerPostingEntries, JournalsAreCreatedWithoutADuplicateCheckAndListedByCode) {
    const Journal sj = repo->createJournal({.tenantId = QStringLiteral("t1"),
                                            .code = QStringLiteral("SJ"),
                                            .nameEn = QStringLiteral("Sales Journal"),
                                            .nameAr = QStringLiteral("يومية المبيعات")});
    EXPECT_EQ(sj.code, QStringLiteral("SJ"));
    EXPECT_EQ(sj.nameAr, QStringLiteral("يومية المبيعات"));
    // No type was given above, so this is the default.
    EXPECT_EQ(sj.journalType, QStringLiteral("general"));
    EXPECT_FALSE(sj.description.has_value());
    EXPECT_TRUE(sj.isActive);
    EXPECT_FALSE(sj.isSystem);
    EXPECT_FALSE(sj.isSynced);
    EXPECT_EQ(sj.createdAt, clock.now());
    EXPECT_EQ(sj.updatedAt, clock.now());

    // The same company and code are accepted a second time and make a separate journal with its
    // own id.
    const Journal again = repo->createJournal({.tenantId = QStringLiteral("t1"),
                                               .code = QStringLiteral("SJ"),
                                               .nameEn = QStringLiteral("x"),
                                               .nameAr = QStringLiteral("y")});
    EXPECT_NE(again.id, sj.id);
    const Journal aj = repo->createJournal({.tenantId = QStringLiteral("t1"),
                                            .code = QStringLiteral("AJ"),
                                            .nameEn = QStringLiteral("a"),
                                            .nameAr = QStringLiteral("b")});
    // Unlike a read of an entry by id, the journal list leaves out rows marked deleted, so SJ
    // appears once below.
    db->execute(QStringLiteral("UPDATE journals SET deleted_at = 1 WHERE id = ?"), {again.id});

    QStringList codes;
    for (const auto& j : repo->getJournals(QStringLiteral("t1")))
        codes << j.code;
    // GJ comes from the fixture's constructor. AJ was created last and is listed first, so the
    // order follows the code and not the time of creation.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("AJ"), QStringLiteral("GJ"), QStringLiteral("SJ")}));
    EXPECT_EQ(repo->getJournals(QStringLiteral("t1")).front().id, aj.id);
}
