// Cash shifts worked out by hand: a shift opened on the cash balance, a sale
// and an expense recorded during it, a close short of the expected balance
// with its over/short entry and audit rows; the close cases around the
// tolerance, the one-open-shift rule, rollback of a refused close, history.
#include "people_fixture.h"
#include "services/audit_service.h"
#include "services/shift_service.h"
#include "services/system_ledger.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Runs the shift service against a test database and a clock the tests move by hand. Cash reaches
// the ledger through cashEntry; the service turns it into opening, expected and counted figures,
// and a close is then checked on the returned shift, on the posted over/short entry and on the
// audit rows. The ledger, the audit service and the shift service share one database and one
// clock, so whether an entry belongs to a shift depends on when the clock stood where. Tests
// therefore advance it between recording, opening and closing.
class ShiftTest : public PeopleTest {
  protected:
    void SetUp() override {
        // The base fixture goes first: the three services below are built on its database and
        // clock.
        PeopleTest::SetUp();
        ledger = std::make_unique<SystemLedger>(*db, clock);
        audit = std::make_unique<AuditService>(*db, clock);
        // The shift service gets a bare pointer and does not own the audit service, which has to
        // outlive it.
        shifts = std::make_unique<ShiftService>(*db, clock, audit.get());
    }
    // A posted cash entry recorded now: cash debited (amount > 0) or credited.
    QString cashEntry(double amount, const SystemAccount& other, const QDateTime& date = {}) {
        // Both accounts are looked up by their system role, so callers name a role such as rent
        // and never an account id.
        const QString cash = ledger->account(QStringLiteral("t1"), SystemAccount::cash).id;
        const QString account = ledger->account(QStringLiteral("t1"), other).id;
        // The sign of the amount only picks the side; the lines themselves hold positive figures.
        // For -50 against rent, rent is debited 50 and cash credited 50.
        const double a = std::abs(amount);
        // A default QDateTime is invalid and falls back to the clock. A given date sets the
        // entry's own date and not the moment it is recorded, which is how a test back-dates an
        // entry.
        return ledger->post({.tenantId = QStringLiteral("t1"),
                             .date = date.isValid() ? date : clock.now(),
                             .description = QStringLiteral("cash"),
                             .journalKind = QStringLiteral("general"),
                             .lines = {{amount > 0 ? cash : account, a, 0.0, std::nullopt},
                                       {amount > 0 ? account : cash, 0.0, a, std::nullopt}}});
    }
    // Ordering by id puts the opening row before the closing row, which the checks by index rely
    // on.
    std::vector<AuditLog> auditRows() {
        return db->auditLogs().select(QStringLiteral("WHERE entity_type = 'cash_shift' ORDER BY id"));
    }

    std::unique_ptr<SystemLedger> ledger;
    // Declared before the shift service: members are destroyed in reverse order, so the pointer
    // held there stays valid to the end.
    std::unique_ptr<AuditService> audit;
    std::unique_ptr<ShiftService> shifts;
};

// One shift followed from start to finish: 1000 at opening, 300 in, 70 out, 40 from the draft,
// 1270 expected, 1260 counted, 10 short.
TEST_F(ShiftTest, OpenedSummarisedAndClosedShortWithItsEntry) {
    cashEntry(1000, SystemAccount::openingBalanceEquity);
    // A draft recorded before the shift and posted during it: not cash in (it
    // was recorded earlier) but part of the expected balance.
    const QString cash = ledger->account(QStringLiteral("t1"), SystemAccount::cash).id;
    const QString sales = ledger->account(QStringLiteral("t1"), SystemAccount::salesRevenue).id;
    TransactionRepository repo(*db, clock);
    // Created but not posted, so the cash balance read before the shift starts is still 1000 and
    // not 1040.
    const QString lateDraft =
        repo.createTransaction(
                {.tenantId = QStringLiteral("t1"),
                 .journalId = ledger->journalId(QStringLiteral("t1"), QStringLiteral("general")),
                 .transactionDate = clock.now(),
                 .lines = {{cash, 40, 0, std::nullopt}, {sales, 0, 40, std::nullopt}}})
            .transaction.id;

    // Puts the opening entry and the draft a minute before the shift begins, clear of its first
    // moment.
    clock.advanceSecs(60);
    EXPECT_EQ(shifts->currentCashBalance(QStringLiteral("t1")), 1000.0);
    const CashShift opened = shifts->startShift({.tenantId = QStringLiteral("t1"),
                                                 .profileId = QStringLiteral("p1"),
                                                 .profileName = QStringLiteral("سارة")});
    EXPECT_EQ(opened.openingBalance, 1000.0);
    EXPECT_EQ(opened.openedAt, clock.now());
    EXPECT_TRUE(opened.isOpen());
    EXPECT_EQ(shifts->openShift(QStringLiteral("t1"))->id, opened.id);
    // The second start names no profile and is refused all the same: one open shift blocks the
    // whole tenant, whoever asks.
    EXPECT_EQ(messageOf<AppException>([&] { shifts->startShift({.tenantId = QStringLiteral("t1")}); }),
              QStringLiteral("توجد وردية مفتوحة. أغلقها أولاً."));

    clock.advanceSecs(600);
    cashEntry(300, SystemAccount::salesRevenue);         // a cash sale
    cashEntry(-50, SystemAccount::rent);                 // a cash expense
    cashEntry(-20, SystemAccount::rent, at(2025, 3, 1)); // recorded now, dated earlier: counts
    // Posting raises the cash balance by 40 at once, while the recording time stays before the
    // opening; this is what separates the expected balance from opening plus in minus out.
    repo.postTransaction(lateDraft);
    const ShiftSummary s = shifts->summary(opened);
    EXPECT_EQ(s.openingBalance, 1000.0);
    EXPECT_EQ(s.cashIn, 300.0);
    // 50 + 20: the back-dated expense is counted because it was recorded during the shift.
    EXPECT_EQ(s.cashOut, 70.0);
    EXPECT_EQ(s.expectedBalance, 1270.0) << "1000 + 300 - 70 + 40 posted from the earlier draft";

    clock.advanceSecs(3600);
    // The difference is counted minus expected, 1260 - 1270 = -10, so a negative figure means cash
    // is missing.
    const CashShift closed = shifts->closeShift(
        {.shiftId = opened.id, .countedBalance = 1260, .notes = QStringLiteral("ورقة ناقصة")});
    EXPECT_EQ(closed.closedAt, clock.now());
    EXPECT_EQ(closed.cashIn, 300.0);
    EXPECT_EQ(closed.cashOut, 70.0);
    EXPECT_EQ(closed.expectedBalance, 1270.0);
    EXPECT_EQ(closed.countedBalance, 1260.0);
    EXPECT_EQ(closed.difference, -10.0);
    EXPECT_EQ(closed.notes, QStringLiteral("ورقة ناقصة"));
    // Stops the test here if no entry was posted, since the next line dereferences the id.
    ASSERT_TRUE(closed.transactionId.has_value());
    const Transaction overShort = entry(*closed.transactionId);
    EXPECT_EQ(overShort.description, QStringLiteral("عجز صندوق عند إغلاق وردية سارة"));
    EXPECT_EQ(overShort.reference, QStringLiteral("SHIFT"));
    // A shortage debits the over/short account 5160 and credits cash 1100, both with the absolute
    // difference of 10.
    EXPECT_EQ(linesOf(overShort.id),
              (EntryLines{{QStringLiteral("5160"), 10, 0}, {QStringLiteral("1100"), 0, 10}}));
    EXPECT_EQ(balance(QStringLiteral("1100")), 1260.0) << "the till now matches the count";

    const auto rows = auditRows();
    // The size is asserted before rows are read by index; a further row would also mean that
    // something besides the open and the close was logged.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].action, QStringLiteral("shift_open"));
    EXPECT_EQ(rows[0].entityDescription, QStringLiteral("بدء وردية سارة: رصيد الصندوق 1000.0"));
    EXPECT_EQ(rows[0].entityId, opened.id);
    EXPECT_EQ(rows[1].action, QStringLiteral("shift_close"));
    EXPECT_EQ(rows[1].entityDescription,
              QStringLiteral("إغلاق وردية سارة: المتوقع 1270.0، المعدود 1260.0، الفرق -10.0"));
    EXPECT_EQ(
        rows[1].newValue,
        QStringLiteral(R"({"expected":1270.0,"counted":1260.0,"difference":-10.0,"notes":"ورقة ناقصة"})"));

    // The count of 1 is a valid amount, so the refusal comes from the shift being closed already.
    EXPECT_EQ(
        messageOf<AppException>([&] { shifts->closeShift({.shiftId = opened.id, .countedBalance = 1}); }),
        QStringLiteral("هذه الوردية مغلقة من قبل"));
    EXPECT_FALSE(shifts->openShift(QStringLiteral("t1")).has_value());
    // The opening figure is read from the ledger, where the over/short entry has already brought
    // 1270 down to 1260.
    EXPECT_EQ(shifts->startShift({.tenantId = QStringLiteral("t1")}).openingBalance, 1260.0)
        << "the next shift opens on the counted amount";
}

// The cases share one till and run in order: each close leaves its counted amount as the opening
// of the next shift. The last one counts 1004 against 1005, left by the case before it, and is
// therefore 1 short. Reordering the table changes the expected figures.
TEST_F(ShiftTest, CloseCasesAroundTheTolerance) {
    cashEntry(1000, SystemAccount::openingBalanceEquity);
    const struct {
        double counted;
        // Without a name the entry's description simply ends after the word for shift, trailing
        // space included.
        std::optional<QString> name;
        // The count as stored after rounding: 1000.0004 is kept as 1000, which leaves no
        // difference.
        double storedCount, difference;
        // Empty where the close must post no entry at all.
        std::optional<EntryLines> lines;
        QString description;
    } cases[] = {
        {1000, QStringLiteral("Ali"), 1000, 0, std::nullopt, {}},
        {1000.0004, QStringLiteral("Ali"), 1000, 0, std::nullopt, {}},
        {1005, QStringLiteral("Ali"), 1005, 5, EntryLines{{"1100", 5, 0}, {"5160", 0, 5}},
         QStringLiteral("زيادة صندوق عند إغلاق وردية Ali")},
        {1004, std::nullopt, 1004, -1, EntryLines{{"5160", 1, 0}, {"1100", 0, 1}},
         QStringLiteral("عجز صندوق عند إغلاق وردية ")},
    };
    for (const auto& c : cases) {
        // Nothing is recorded during these shifts, so the expected balance equals the opening one.
        const CashShift open = shifts->startShift({.tenantId = QStringLiteral("t1"), .profileName = c.name});
        clock.advanceSecs(60);
        const CashShift closed = shifts->closeShift({.shiftId = open.id, .countedBalance = c.counted});
        EXPECT_EQ(closed.countedBalance, c.storedCount);
        EXPECT_EQ(closed.difference, c.difference);
        EXPECT_EQ(closed.transactionId.has_value(), c.lines.has_value()) << c.counted;
        if (c.lines) {
            EXPECT_EQ(linesOf(*closed.transactionId), *c.lines);
            EXPECT_EQ(entry(*closed.transactionId).description, c.description);
        }
        clock.advanceSecs(60);
    }
}

// Rounding applies to the figures compared, not to the ledger: the residue of 0.003 stays in the
// account through all four closes.
TEST_F(ShiftTest, TheCloseComparesAndBooksToTheCurrencysSmallestUnit) {
    // Cash left with a residue by a sale an earlier version stored unrounded
    // (2,495.9025 posted as 2,495.903): the till shows and expects 2,495.90.
    cashEntry(2495.9025, SystemAccount::salesRevenue);
    const struct {
        const char* what;
        // Relative to the figure shown because the till moves between cases: a cent over lifts it
        // to 2,495.91 and a cent short brings it back to 2,495.90.
        double overShown; // counted = the figure shown + this
        double difference;
        std::optional<EntryLines> lines;
    } cases[] = {
        {"the figure shown", 0, 0, std::nullopt},
        {"a third decimal typed", 0.004, 0, std::nullopt},
        {"a cent over", 0.01, 0.01, EntryLines{{"1100", 0.01, 0}, {"5160", 0, 0.01}}},
        {"a cent short", -0.01, -0.01, EntryLines{{"5160", 0.01, 0}, {"1100", 0, 0.01}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CashShift open = shifts->startShift({.tenantId = QStringLiteral("t1")});
        const double shown = shifts->summary(open).expectedBalance;
        // Rounding again changes nothing, so the user is shown an amount that can really be
        // counted.
        EXPECT_EQ(shown, roundTo(shown, 2));
        clock.advanceSecs(60);
        const CashShift closed =
            shifts->closeShift({.shiftId = open.id, .countedBalance = shown + c.overShown});
        EXPECT_EQ(closed.expectedBalance, shown);
        // With 0.004 typed on top, 2,495.904 is stored as 2,495.90 and matches the expected
        // figure.
        EXPECT_EQ(closed.countedBalance, roundTo(shown + c.overShown, 2));
        // Compared with a small tolerance because cents have no exact binary form.
        EXPECT_DOUBLE_EQ(*closed.difference, c.difference);
        EXPECT_EQ(closed.transactionId.has_value(), c.lines.has_value());
        if (c.lines)
            EXPECT_EQ(linesOf(*closed.transactionId), *c.lines);
        clock.advanceSecs(60);
    }
    EXPECT_DOUBLE_EQ(shifts->summary(shifts->startShift({.tenantId = QStringLiteral("t1")})).expectedBalance,
                     2495.9);
    // A currency of 3 decimals keeps the fils.
    EXPECT_EQ(shiftDifference(1000.0004, 1000, 3), 0.0);
    // Three decimals turn 1000.0006 into 1000.001, one fils above 1000.
    EXPECT_DOUBLE_EQ(shiftDifference(1000.0006, 1000, 3), 0.001);
    // Each side is rounded before subtracting: 999.996 and 1000.001 both become 1000.00.
    // Subtracting first would leave -0.005, on the edge of a full cent.
    EXPECT_DOUBLE_EQ(shiftDifference(999.996, 1000.001, 2), 0.0);
}

// Checks the order of the refusals, then that a close failing at its ledger entry leaves nothing
// behind.
TEST_F(ShiftTest, RefusalsAndARefusedPostingKeepTheShiftOpen) {
    // The id is unknown too, yet the message is about the amount: the count is checked before the
    // shift is looked up.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { shifts->closeShift({.shiftId = QStringLiteral("x"), .countedBalance = -1}); }),
              QStringLiteral("المبلغ المعدود لا يكون سالباً"));
    EXPECT_EQ(messageOf<AppException>(
                  [&] { shifts->closeShift({.shiftId = QStringLiteral("x"), .countedBalance = 1}); }),
              QStringLiteral("الوردية غير موجودة"));

    const CashShift open =
        shifts->startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Ali")});
    // Closed after the shift has started. Counting 50 in a till without entries needs an over
    // entry, and the closed month refuses it.
    closeMonth(2025, 3);
    EXPECT_THROW(shifts->closeShift({.shiftId = open.id, .countedBalance = 50}), AppException);
    // The close and its entry stand or fall together, so the shift is still open and can be closed
    // later.
    EXPECT_TRUE(shifts->openShift(QStringLiteral("t1")).has_value());
    // The one row is from the opening.
    EXPECT_EQ(auditRows().size(), 1u) << "no close row";
}

TEST_F(ShiftTest, HistoryHoldsTheHundredLatestShifts) {
    // One transaction around the 150 inserts, so they are committed together.
    db->transaction([&] {
        // Shifts start an hour apart and last a minute. The ids are padded to three digits and
        // follow the opening times, s000 being the oldest.
        for (int i = 0; i < 150; ++i)
            db->cashShifts().insert(CashShiftsCompanion()
                                        .set(&CashShift::id, QStringLiteral("s%1").arg(i, 3, 10, QChar(u'0')))
                                        .set(&CashShift::tenantId, QStringLiteral("t1"))
                                        .set(&CashShift::openedAt, at(2025, 1, 1).addSecs(3600 * i))
                                        .set(&CashShift::openingBalance, 0.0)
                                        .set(&CashShift::closedAt, at(2025, 1, 1).addSecs(3600 * i + 60)));
    });
    const auto list = shifts->history(QStringLiteral("t1"));
    ASSERT_EQ(list.size(), 100u);
    // Newest first: from s149 down, the hundredth is s050, and the fifty older shifts are left
    // out.
    EXPECT_EQ(list.front().id, QStringLiteral("s149"));
    EXPECT_EQ(list.back().id, QStringLiteral("s050"));
    EXPECT_TRUE(shifts->history(QStringLiteral("t2")).empty());
}

} // namespace
