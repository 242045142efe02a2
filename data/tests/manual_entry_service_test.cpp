// Hand-written journal entries: they go to the general journal whatever other
// journals the company has; saving and posting is one step, so a refused post
// leaves nothing to be saved twice; a draft is rewritten in place with its
// number, and nothing but a draft of the company is.
#include "ledger_posting_fixture.h"
#include "repositories/account_repository.h"
#include "services/fiscal_period_service.h"
#include "services/manual_entry_service.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Runs the service on the database, clock and repository the base fixture sets up, so what it
// writes can be read back through repo and plain SQL. The accounts cash, sales, rent and bank and
// the journal id also come from the base.
class ManualEntries : public LedgerPostingTest {
  protected:
    // The base has to run first, because db and repo are dereferenced here. accounts comes before
    // service, which is built from it.
    void SetUp() override {
        LedgerPostingTest::SetUp();
        accounts = std::make_unique<AccountRepository>(*db, clock);
        service = std::make_unique<ManualEntryService>(*db, *accounts, *repo);
    }

    // The defaults give a t1 entry at noon on 10 March 2025, so a test names only what it changes.
    // That date matters where March is closed.
    ManualEntry manual(std::vector<TransactionLineInput> lines, const QDateTime& date = atNoon(2025, 3, 10),
                       const QString& tenant = QStringLiteral("t1")) {
        return {.tenantId = tenant,
                .transactionDate = date,
                .lines = std::move(lines),
                .description = QStringLiteral("hand"),
                .reference = std::nullopt};
    }
    // The entry's journal has to exist: the first row is taken without a check for an empty
    // result.
    QString journalCode(const TransactionWithLines& entry) {
        return db->select(QStringLiteral("SELECT code FROM journals WHERE id = ?"), {entry.transaction.journalId})
            .front()
            .at(0)
            .toText();
    }

    // Declared before service, so it is destroyed after it; members go in reverse order.
    std::unique_ptr<AccountRepository> accounts;
    std::unique_ptr<ManualEntryService> service;
};

TEST_F(ManualEntries, GoToTheGeneralJournalMadeOnFirstUse) {
    // A company whose only journal is the cash receipts journal.
    LedgerFixture other(*db, QStringLiteral("t2"));
    // After this t2 has a journal but none coded GJ, so an entry that lands in GJ can't have found
    // one waiting there.
    db->execute(QStringLiteral("UPDATE journals SET code = 'CRJ' WHERE tenant_id = 't2'"));
    const QString cash2 = other.account(QStringLiteral("1100"), QStringLiteral("asset"));
    const QString sales2 = other.account(QStringLiteral("4000"), QStringLiteral("revenue"));

    // The first entry is only saved and the second is also posted, so both ways through create()
    // are checked for the journal they pick.
    const auto first = service->create(manual({dr(cash2, 10), cr(sales2, 10)}, atNoon(2025, 3, 10),
                                              QStringLiteral("t2")),
                                       false);
    const auto second = service->create(manual({dr(cash2, 5), cr(sales2, 5)}, atNoon(2025, 3, 11),
                                               QStringLiteral("t2")),
                                        true);
    EXPECT_EQ(journalCode(first), QStringLiteral("GJ"));
    // The second entry reuses the journal the first one caused to be made.
    EXPECT_EQ(second.transaction.journalId, first.transaction.journalId);
    EXPECT_EQ(first.transaction.status, QStringLiteral("draft"));
    EXPECT_EQ(second.transaction.status, QStringLiteral("posted"));
    // Equal ids alone would not show a spare GJ row left behind, so the rows are counted too.
    EXPECT_EQ(db->select(QStringLiteral("SELECT COUNT(*) FROM journals WHERE tenant_id = 't2' AND code = 'GJ'"))
                  .front()
                  .at(0)
                  .toInt(),
              1);
    // Company t1 already has its "GJ".
    EXPECT_EQ(service->create(manual({dr(cash, 1), cr(sales, 1)}), false).transaction.journalId, journal);
}

// The order is the point: close, refuse, compare with the figures taken before, reopen, and send
// the very same entry again.
TEST_F(ManualEntries, APostRefusedByAClosedPeriodLeavesNothingAndTheNextSaveMakesOne) {
    FiscalPeriodService periods(*db, clock);
    const auto march = periods.createPeriod({.tenantId = QStringLiteral("t1"),
                                             .name = QStringLiteral("March"),
                                             .startDate = at(2025, 3, 1),
                                             .endDate = at(2025, 3, 31)});
    // The default entry date, 10 March, falls inside this period, so posting is refused because of
    // the date and not because of the balanced lines.
    periods.closePeriod(march.id);
    // Row count and number counter are taken before the attempt, as the refusal must leave both
    // where they were.
    const qint64 entriesBefore = count(QStringLiteral("transactions"));
    const auto counterBefore = counter();

    const auto entry = manual({dr(cash, 100), cr(sales, 100)});
    EXPECT_EQ(messageOf<TransactionValidationException>([&] { service->create(entry, true); }),
              QStringLiteral("Cannot post to closed fiscal period: March"));
    EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore);
    // A counter that had moved on would leave a gap in the numbering after each refused post.
    EXPECT_EQ(counter(), counterBefore);

    periods.reopenPeriod(march.id);
    const auto saved = service->create(entry, true);
    EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore + 1);
    EXPECT_EQ(saved.transaction.status, QStringLiteral("posted"));
    // The retry gets the first number of the series, which shows that the refused attempt used
    // none up.
    EXPECT_EQ(saved.transaction.transactionNumber, QStringLiteral("JV-000001"));
}

// The edit changes the date, the accounts, the number of lines, the description and the reference
// together, while id, number and creation time must stay.
TEST_F(ManualEntries, ADraftIsRewrittenInPlaceKeepingItsNumber) {
    const auto draft = service->create(manual({dr(cash, 100), cr(sales, 100)}), false);
    // The clock moves between the two saves so that updatedAt can be told apart from createdAt.
    clock.set(at(2025, 3, 16, 8));
    auto edited = manual({dr(rent, 40, QStringLiteral("April")), dr(rent, 20), cr(bank, 60)}, atNoon(2025, 3, 12));
    // An absent description must clear the stored "hand"; it does not mean "leave as it is".
    edited.description = std::nullopt;
    edited.reference = QStringLiteral("R-9");
    const auto saved = service->updateDraft(draft.transaction.id, edited, false);

    EXPECT_EQ(saved.transaction.id, draft.transaction.id);
    EXPECT_EQ(saved.transaction.transactionNumber, draft.transaction.transactionNumber);
    EXPECT_EQ(saved.transaction.status, QStringLiteral("draft"));
    EXPECT_EQ(saved.transaction.transactionDate, atNoon(2025, 3, 12));
    EXPECT_EQ(saved.transaction.description, std::nullopt);
    EXPECT_EQ(saved.transaction.reference, QStringLiteral("R-9"));
    EXPECT_EQ(saved.transaction.createdAt, draft.transaction.createdAt);
    EXPECT_EQ(saved.transaction.updatedAt, at(2025, 3, 16, 8));
    ASSERT_EQ(saved.lines.size(), 3u);
    EXPECT_EQ(saved.lines[0].accountId, rent);
    EXPECT_EQ(saved.lines[0].description, QStringLiteral("April"));
    EXPECT_EQ(saved.lines[2].credit, 60);
    // Line order counts from 1, so the line at index 2 has order 3.
    EXPECT_EQ(saved.lines[2].lineOrder, 3);
    // The draft had two lines and the edit has three. A total of 3 and not 5 shows that the old
    // lines were replaced, not added to.
    EXPECT_EQ(count(QStringLiteral("transaction_lines")), 3);
    EXPECT_EQ(counter(), QStringLiteral("1")); // no new number was drawn

    // Saving and posting the edit posts the same entry.
    const auto posted = service->updateDraft(draft.transaction.id, edited, true);
    EXPECT_EQ(posted.transaction.status, QStringLiteral("posted"));
    EXPECT_EQ(count(QStringLiteral("transactions")), 1);
}

TEST_F(ManualEntries, OnlyADraftOfTheCompanyIsRewrittenAndARefusalWritesNothing) {
    const auto draft = service->create(manual({dr(cash, 100), cr(sales, 100)}), false);
    // These lines balance, so the refusals that use them come from the entry's state or id and not
    // from the amounts.
    const auto lines = manual({dr(cash, 7), cr(sales, 7)});

    // Unbalanced lines: the draft stays as it was.
    EXPECT_EQ(messageOf<UnbalancedTransactionException>(
                  [&] { service->updateDraft(draft.transaction.id, manual({dr(cash, 7), cr(sales, 6)}), false); }),
              QStringLiteral("Transaction is not balanced. Total Debit: 7.0, Total Credit: 6.0, Difference: 1.0"));
    // The first debit is still 100 and not 7, so the lines were not replaced before the balance
    // check failed.
    EXPECT_EQ(repo->getTransactionById(draft.transaction.id)->lines.front().debit, 100);

    // Another company's entry and an unknown id.
    EXPECT_EQ(messageOf<AppException>([&] {
                  // The id is real but belongs to t1. The answer given to t2 says in Arabic that
                  // the entry does not exist, so it does not reveal that another company has it.
                  service->updateDraft(draft.transaction.id, manual({dr(cash, 7), cr(sales, 7)}, atNoon(2025, 3, 10),
                                                                    QStringLiteral("t2")),
                                       false);
              }),
              QStringLiteral(u"القيد غير موجود"));
    EXPECT_EQ(messageOf<TransactionNotFoundException>([&] { service->updateDraft(QStringLiteral("nope"), lines, false); }),
              QStringLiteral("Transaction not found: nope"));

    // A posted entry and a voided one.
    const auto posted = service->create(manual({dr(cash, 1), cr(sales, 1)}), true);
    // Saved as a draft and then voided, so this entry was never posted; having once been a draft
    // does not make it editable.
    const auto voided = service->create(manual({dr(cash, 2), cr(sales, 2)}), false);
    repo->voidTransaction(voided.transaction.id);
    for (const auto& entry : {posted, voided})
        EXPECT_EQ(messageOf<TransactionImmutableException>(
                      [&] { service->updateDraft(entry.transaction.id, lines, false); }),
                  QStringLiteral("Only draft transactions can be edited"));
    // The refused edit carried a debit of 7; the posted entry still shows its own 1.
    EXPECT_EQ(repo->getTransactionById(posted.transaction.id)->lines.front().debit, 1);
}

} // namespace
