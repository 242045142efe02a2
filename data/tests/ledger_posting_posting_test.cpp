// Posting, voiding and reversal of journal entries, and the fiscal periods
// that block posting: status moves, refusals with their exact texts, the
// closed-period boundaries, and a reversal worked out line by line.
#include "ledger_posting_fixture.h"

#include "services/fiscal_period_service.h"
#include "tables/fiscal_periods.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Follows entries from draft to posted, void or reversed, and checks how closed fiscal periods
// stand in the way. The period service and the repository share one database and one clock: a
// period closed through the service is found by the repository when it posts. Tests therefore
// create a draft, change the periods or the clock, and then post or reverse. After a refusal they
// look at the status, the row counts or the counter to see that nothing moved.
class LedgerPostingPosting : public LedgerPostingTest {
  protected:
    void SetUp() override {
        LedgerPostingTest::SetUp();
        periods = std::make_unique<FiscalPeriodService>(*db, clock);
    }
    // A closed period of t1, stored as the service stores it: both ends at 00:00.
    FiscalPeriod closedPeriod(const QString& name, const QDate& first, const QDate& last,
                              const QString& tenant = QStringLiteral("t1")) {
        // A new period is always open, so blocking needs the second step, and the closed state is
        // what is returned.
        const auto p = periods->createPeriod({.tenantId = tenant,
                                              .name = name,
                                              .startDate = first.startOfDay(),
                                              .endDate = last.startOfDay()});
        return periods->closePeriod(p.id);
    }
    // Balanced at 10 on each side, so when posting fails the reason lies in the status, the period
    // or a later change to the rows.
    QString draft(const QDateTime& date) {
        return repo->createTransaction(entry({dr(cash, 10), cr(sales, 10)}, date)).transaction.id;
    }

    std::unique_ptr<FiscalPeriodService> periods;
};

// Adds nothing to the setup; it gives the tests of the period service a suite name of their own.
class LedgerPostingFiscalPeriods : public LedgerPostingPosting {};

} // namespace

TEST_F(LedgerPostingPosting, PostingMovesADraftToPostedOnceAndOnlyOnce) {
    const QString id = draft(atNoon(2025, 3, 10));
    // Moving the clock between creating and posting separates the two times, so that posted_at can
    // be told from the time of creation.
    clock.set(at(2025, 3, 16, 8, 0));
    const Transaction posted = repo->postTransaction(id);
    EXPECT_EQ(posted.status, QStringLiteral("posted"));
    EXPECT_EQ(posted.postedAt, at(2025, 3, 16, 8, 0));
    EXPECT_FALSE(posted.isSynced);
    EXPECT_EQ(posted.updatedAt, at(2025, 3, 15, 10, 30)); // posting does not touch updated_at

    EXPECT_EQ(messageOf<TransactionValidationException>([&] { repo->postTransaction(id); }),
              QStringLiteral("Only draft transactions can be posted"));
    // A void entry is refused with the same text as one already posted: what is asked is whether
    // it is a draft.
    const QString voided = draft(atNoon(2025, 3, 10));
    repo->voidTransaction(voided);
    EXPECT_EQ(messageOf<TransactionValidationException>([&] { repo->postTransaction(voided); }),
              QStringLiteral("Only draft transactions can be posted"));
    EXPECT_EQ(messageOf<TransactionNotFoundException>([&] { repo->postTransaction(QStringLiteral("nope")); }),
              QStringLiteral("Transaction not found: nope"));
}

TEST_F(LedgerPostingPosting, AClosedPeriodBlocksEveryInstantFromItsStartToTheEndOfItsLastDay) {
    // The end is stored as 31 January at 00:00, yet the whole of that day is closed. An entry at
    // 15:00 lies after the stored end and is still blocked; the first free instant is 1 February
    // at 00:00.
    closedPeriod(QStringLiteral("January"), QDate(2025, 1, 1), QDate(2025, 1, 31));
    const struct {
        QDateTime date;
        bool blocked;
    } cases[] = {
        {at(2024, 12, 31, 23, 59, 59), false}, {at(2025, 1, 1, 0, 0, 0), true},  // the start instant
        {at(2025, 1, 15, 12, 0), true},        {at(2025, 1, 31, 0, 0, 0), true}, // the stored end instant
        {at(2025, 1, 31, 15, 0), true},                                          // later on the last day
        {at(2025, 1, 31, 23, 59, 59), true},   {at(2025, 2, 1, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // Drafts may be created inside a closed period; the period is tested on posting.
        const QString id = draft(c.date);
        if (c.blocked) {
            EXPECT_EQ(messageOf<TransactionValidationException>([&] { repo->postTransaction(id); }),
                      QStringLiteral("Cannot post to closed fiscal period: January"));
            // The refusal leaves the entry a draft, so it can still be posted if the period is
            // opened again.
            EXPECT_EQ(repo->getTransactionById(id)->transaction.status, QStringLiteral("draft"));
        } else {
            EXPECT_EQ(repo->postTransaction(id).status, QStringLiteral("posted"));
        }
    }
    // The stored end is left as it was.
    EXPECT_EQ(periods->getPeriods(QStringLiteral("t1")).front().endDate, at(2025, 1, 31, 0, 0));
}

TEST_F(LedgerPostingPosting, OnlyAClosedPeriodOfTheEntrysOwnCompanyBlocks) {
    // This period covers the date of the entry below but belongs to t2, so it must not stop t1.
    closedPeriod(QStringLiteral("Theirs"), QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("t2"));
    // Same dates, right company, but still open, so it does not block either.
    const auto open = periods->createPeriod({.tenantId = QStringLiteral("t1"),
                                             .name = QStringLiteral("Open"),
                                             .startDate = at(2025, 3, 1, 0, 0),
                                             .endDate = at(2025, 3, 31, 0, 0)});
    EXPECT_EQ(repo->postTransaction(draft(atNoon(2025, 3, 10))).status, QStringLiteral("posted"));

    periods->closePeriod(open.id);
    const QString blocked = draft(atNoon(2025, 3, 10));
    EXPECT_THROW(repo->postTransaction(blocked), TransactionValidationException);
    periods->reopenPeriod(open.id);
    // The very draft that was refused now posts: the period's state is read at each attempt and
    // the failed one left no mark.
    EXPECT_EQ(repo->postTransaction(blocked).status, QStringLiteral("posted"));
}

TEST_F(LedgerPostingPosting, OverlappingClosedPeriodsBlockTheOverlapAndTheEarliestIsNamed) {
    // Both periods contain 10 March. Q1 begins on 1 January and March two months later, so Q1 is
    // the one named.
    closedPeriod(QStringLiteral("Q1"), QDate(2025, 1, 1), QDate(2025, 3, 31));
    closedPeriod(QStringLiteral("March"), QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(
        messageOf<TransactionValidationException>([&] { repo->postTransaction(draft(atNoon(2025, 3, 10))); }),
        QStringLiteral("Cannot post to closed fiscal period: Q1"));
}

TEST_F(LedgerPostingPosting, PostingTestsTheStoredLinesAgain) {
    // The entry is balanced when created, so only the direct change below can make posting fail.
    const QString id = draft(atNoon(2025, 3, 10));
    // As a data import might leave it.
    db->execute(
        QStringLiteral("UPDATE transaction_lines SET credit = 9.5 WHERE transaction_id = ? AND credit > 0"),
        {id});
    // The totals come from the rows as they are now, 10.0 against 9.5, and not from what was
    // checked at creation.
    EXPECT_EQ(
        messageOf<UnbalancedTransactionException>([&] { repo->postTransaction(id); }),
        QStringLiteral("Transaction is not balanced. Total Debit: 10.0, Total Credit: 9.5, Difference: 0.5"));
    EXPECT_EQ(repo->getTransactionById(id)->transaction.status, QStringLiteral("draft"));
}

TEST_F(LedgerPostingPosting, VoidingDiscardsAnythingButAPostedEntry) {
    const QString id = draft(atNoon(2025, 3, 10));
    // Marked as synced by hand, because a new entry starts unsynced and the reset by voiding would
    // not show otherwise.
    db->execute(QStringLiteral("UPDATE transactions SET is_synced = 1 WHERE id = ?"), {id});
    repo->voidTransaction(id);
    repo->voidTransaction(id); // void -> void is no error
    const auto voided = repo->getTransactionById(id)->transaction;
    EXPECT_EQ(voided.status, QStringLiteral("void"));
    EXPECT_FALSE(voided.isSynced);
    EXPECT_EQ(voided.updatedAt, at(2025, 3, 15, 10, 30));

    // Posted entries are final: the way to undo one is a reversal, which leaves the original in
    // the books.
    const QString posted = postedSale(10).transaction.id;
    EXPECT_EQ(messageOf<TransactionImmutableException>([&] { repo->voidTransaction(posted); }),
              QStringLiteral("Posted transactions cannot be voided. Create a reversal transaction instead."));
    EXPECT_EQ(messageOf<TransactionNotFoundException>([&] { repo->voidTransaction(QStringLiteral("nope")); }),
              QStringLiteral("Transaction not found: nope"));
}

TEST_F(LedgerPostingPosting, AReversalIsAPostedMirrorEntryLinkedToTheOriginal) {
    // With the counter at 4 the original becomes JV-000005 and its reversal JV-000006, so the two
    // numbers cannot be confused in the texts below.
    db->setSetting(QStringLiteral("journal_seq_t1"), QStringLiteral("4"));
    // One line has a text and the other has none, to show what the reversal makes of each.
    auto e = entry({dr(cash, 100, QStringLiteral("till")), cr(sales, 100)}, atNoon(2025, 3, 10));
    e.reference = QStringLiteral("INV-1");
    const QString id = repo->createTransaction(e).transaction.id;
    // Kept as it was just after posting, to be compared with the stored entry once the reversal
    // exists.
    const Transaction before = repo->postTransaction(id);
    ASSERT_EQ(before.transactionNumber, QStringLiteral("JV-000005"));

    // The original is dated 10 March and the clock now says 2 April, which shows that a reversal
    // takes the current time and not the original's date.
    clock.set(at(2025, 4, 2, 11, 0));
    const auto reversal = repo->reverseTransaction(id, QStringLiteral("wrong amount"));
    const Transaction& r = reversal.transaction;
    EXPECT_EQ(r.transactionNumber, QStringLiteral("JV-000006"));
    // Built from the original's number; its own reference, INV-1, is not carried over.
    EXPECT_EQ(r.reference, QStringLiteral("REV-JV-000005"));
    EXPECT_EQ(r.description, QStringLiteral("Reversal of JV-000005: wrong amount"));
    EXPECT_EQ(r.journalId, journal);
    EXPECT_EQ(r.tenantId, QStringLiteral("t1"));
    EXPECT_EQ(r.transactionDate, at(2025, 4, 2, 11, 0));
    EXPECT_EQ(r.status, QStringLiteral("posted"));
    EXPECT_EQ(r.postedAt, at(2025, 4, 2, 11, 0));
    EXPECT_EQ(r.originalTransactionId, id);
    // Compact JSON with the id of the original first and the reason second, compared as text.
    EXPECT_EQ(r.metadata,
              QStringLiteral(R"({"reversal_of":")") + id + QStringLiteral(R"(","reason":"wrong amount"})"));

    // The mirror keeps the original's line order: the cash line came first there.
    ASSERT_EQ(reversal.lines.size(), 2u);
    // Debit and credit have changed places: cash had a debit of 100 and now has a credit of 100.
    EXPECT_EQ(std::tie(reversal.lines[0].accountId, reversal.lines[0].debit, reversal.lines[0].credit,
                       reversal.lines[0].description, reversal.lines[0].lineOrder),
              std::make_tuple(cash, 0.0, 100.0, std::optional<QString>(QStringLiteral("Reversal: till")),
                              qint64(1)));
    // The sales line had no text, so the prefix stands alone, with its trailing space.
    EXPECT_EQ(
        std::tie(reversal.lines[1].accountId, reversal.lines[1].debit, reversal.lines[1].credit,
                 reversal.lines[1].description, reversal.lines[1].lineOrder),
        std::make_tuple(sales, 100.0, 0.0, std::optional<QString>(QStringLiteral("Reversal: ")), qint64(2)));

    // The original stays exactly as it was, and the books net to zero.
    EXPECT_EQ(repo->getTransactionById(id)->transaction, before);
    // For cash, 100 debit less 100 credit gives 0, and sales comes to 0 the same way; both entries
    // count, since both are posted.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 0.0);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales), 0.0);
}

TEST_F(LedgerPostingPosting, AReversalIsRefusedForDraftsForRepeatsAndInsideAClosedToday) {
    // A draft never reached the books, so there is nothing to reverse.
    EXPECT_EQ(messageOf<TransactionValidationException>(
                  [&] { repo->reverseTransaction(draft(atNoon(2025, 3, 1)), QStringLiteral("r")); }),
              QStringLiteral("لا يمكن عكس قيد غير مرحّل."));
    EXPECT_EQ(messageOf<TransactionNotFoundException>(
                  [&] { repo->reverseTransaction(QStringLiteral("nope"), QStringLiteral("r")); }),
              QStringLiteral("Transaction not found: nope"));

    const QString id = postedSale(10).transaction.id;
    // The id is kept so that this reversal can be marked deleted below.
    const QString first = repo->reverseTransaction(id, QStringLiteral("r")).transaction.id;
    EXPECT_EQ(messageOf<TransactionValidationException>(
                  [&] { repo->reverseTransaction(id, QStringLiteral("again")); }),
              QStringLiteral("تم عكس هذا القيد من قبل."));
    // A reversing entry marked deleted no longer counts.
    db->execute(QStringLiteral("UPDATE transactions SET deleted_at = 1 WHERE id = ?"), {first});
    // The original carries no lasting mark of having been reversed; what blocks a repeat is a
    // reversing entry that is not deleted.
    EXPECT_NO_THROW(repo->reverseTransaction(id, QStringLiteral("again")));

    // Today inside a closed period: nothing is left behind, not even a number.
    const QString other = postedSale(20, atNoon(2025, 2, 1)).transaction.id;
    // Closed only now, after the reversals above. The clock stands at 15 March and the sale is
    // dated 1 February, outside this period, so it is the date of the reversal that is refused.
    closedPeriod(QStringLiteral("March"), QDate(2025, 3, 1), QDate(2025, 3, 31));
    const auto entries = count(QStringLiteral("transactions"));
    const auto lines = count(QStringLiteral("transaction_lines"));
    // Taken just before the attempt; creating the mirror entry, numbering it and posting it have
    // to be undone as one.
    const auto seq = counter();
    EXPECT_EQ(messageOf<TransactionValidationException>(
                  [&] { repo->reverseTransaction(other, QStringLiteral("r")); }),
              QStringLiteral("Cannot post to closed fiscal period: March"));
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);
    EXPECT_EQ(count(QStringLiteral("transaction_lines")), lines);
    // A number used by the failed reversal would leave a gap, so the counter has to go back as
    // well.
    EXPECT_EQ(counter(), seq);
}

TEST_F(LedgerPostingFiscalPeriods, PeriodsAreCreatedOpenAndListedLatestStartFirst) {
    const auto q1 = periods->createPeriod({.tenantId = QStringLiteral("t1"),
                                           .name = QStringLiteral("Q1"),
                                           .startDate = at(2025, 1, 1, 0, 0),
                                           .endDate = at(2025, 3, 31, 0, 0)});
    EXPECT_EQ(q1.status, QStringLiteral("open"));
    EXPECT_FALSE(q1.closedAt.has_value());
    EXPECT_FALSE(q1.closedBy.has_value());
    EXPECT_EQ(q1.createdAt, clock.now());
    EXPECT_EQ(q1.updatedAt, clock.now());
    EXPECT_EQ(q1.startDate, at(2025, 1, 1, 0, 0));
    // No check of the dates or of overlaps.
    periods->createPeriod({.tenantId = QStringLiteral("t1"),
                           .name = QStringLiteral("Backwards"),
                           .startDate = at(2025, 6, 1, 0, 0),
                           .endDate = at(2025, 5, 1, 0, 0)});
    periods->createPeriod({.tenantId = QStringLiteral("t1"),
                           .name = QStringLiteral("Q1 again"),
                           .startDate = at(2025, 2, 1, 0, 0),
                           .endDate = at(2025, 3, 31, 0, 0)});
    // Starts later than any period of t1, so it would head the list if the company were not
    // filtered.
    periods->createPeriod({.tenantId = QStringLiteral("t2"),
                           .name = QStringLiteral("Other"),
                           .startDate = at(2026, 1, 1, 0, 0),
                           .endDate = at(2026, 3, 31, 0, 0)});
    QStringList names;
    for (const auto& p : periods->getPeriods(QStringLiteral("t1")))
        names << p.name;
    // Starts in June, February and January: the order follows the start date, not the order of
    // creation, and the period that ends before it starts is listed like the others.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Backwards"), QStringLiteral("Q1 again"), QStringLiteral("Q1")}));
    // The whole record is compared, so reading by id must return what creation returned.
    EXPECT_EQ(periods->getPeriod(q1.id), q1);
    EXPECT_FALSE(periods->getPeriod(QStringLiteral("nope")).has_value());
}

TEST_F(LedgerPostingFiscalPeriods, ClosingStampsTheTimeAndReopeningClearsIt) {
    const auto p = periods->createPeriod({.tenantId = QStringLiteral("t1"),
                                          .name = QStringLiteral("Q1"),
                                          .startDate = at(2025, 1, 1, 0, 0),
                                          .endDate = at(2025, 3, 31, 0, 0)});
    // Filled in by hand so that the test can see closing clear it.
    db->execute(QStringLiteral("UPDATE fiscal_periods SET closed_by = 'someone' WHERE id = ?"), {p.id});

    clock.set(at(2025, 4, 1, 9, 0));
    const auto closed = periods->closePeriod(p.id);
    EXPECT_EQ(closed.status, QStringLiteral("closed"));
    EXPECT_EQ(closed.closedAt, at(2025, 4, 1, 9, 0));
    // Closing records the time but no person, and it removes a name that was there before.
    EXPECT_FALSE(closed.closedBy.has_value());
    EXPECT_EQ(closed.updatedAt, at(2025, 4, 1, 9, 0));
    EXPECT_EQ(closed.createdAt, p.createdAt);

    clock.set(at(2025, 4, 2, 9, 0));
    // Closing a closed period is not refused; the new time replaces the earlier one.
    EXPECT_EQ(periods->closePeriod(p.id).closedAt, at(2025, 4, 2, 9, 0)); // closing again stamps anew

    // A third time, different from both closings, shows that reopening sets updated_at itself.
    clock.set(at(2025, 4, 3, 9, 0));
    const auto reopened = periods->reopenPeriod(p.id);
    EXPECT_EQ(reopened.status, QStringLiteral("open"));
    EXPECT_FALSE(reopened.closedAt.has_value());
    EXPECT_FALSE(reopened.closedBy.has_value());
    EXPECT_EQ(reopened.updatedAt, at(2025, 4, 3, 9, 0));
}

TEST_F(LedgerPostingFiscalPeriods, ClosingOrReopeningAMissingPeriodFailsAndWritesNothing) {
    // An unknown id is an error here, unlike getPeriod, which returns no value for one.
    EXPECT_THROW(periods->closePeriod(QStringLiteral("nope")), AppException);
    EXPECT_THROW(periods->reopenPeriod(QStringLiteral("nope")), AppException);
    EXPECT_EQ(count(QStringLiteral("fiscal_periods")), 0);
    // The dates are in order and the other fields are plain, so the name of 101 characters is what
    // the table refuses.
    EXPECT_THROW(periods->createPeriod({.tenantId = QStringLiteral("t1"),
                                        .name = QString(101, u'n'),
                                        .startDate = atNoon(2025, 1, 1),
                                        .endDate = atNoon(2025, 2, 1)}),
                 InvalidDataError);
    // The failed insert leaves no row behind.
    EXPECT_EQ(count(QStringLiteral("fiscal_periods")), 0);
}
