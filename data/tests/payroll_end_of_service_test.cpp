// Advances and the end-of-service settlement: the entries of the four ways a
// payout meets the provision and the open advances, the once-only guard with a
// stale row, refusals before writing, rollback on a refused posting, the
// provision switch, and the gratuity across a clock change.
#include "payroll_rules/payroll_rules.h"
#include "people_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Builds leavers whose provision exists as payroll lines alone: leaver writes the approved run
// straight to the tables, so no ledger entry stands behind it. googletest makes a fresh fixture
// for each test, so _runs starts again at 0 every time.
class EndOfServiceTest : public PeopleTest {
  protected:
    // A terminated employee whose approved runs accrued `accrued` in total.
    Employee leaver(double accrued, const QString& name = QStringLiteral("سالم")) {
        const Employee e = hire(name, at(2020, 1, 1), 1000);
        if (accrued != 0.0) {
            // One approved run per leaver, each in a month of its own.
            const QString run = newId();
            // Raised before use, so the first run falls in month 1. The count doubles as the
            // period month, which leaves room for twelve leavers with an accrual in one test.
            ++_runs;
            db->payrollRuns().insert(PayrollRunsCompanion()
                                         .set(&PayrollRun::id, run)
                                         .set(&PayrollRun::tenantId, QStringLiteral("t1"))
                                         .set(&PayrollRun::runNumber, payrollRunNumber(2024, _runs))
                                         .set(&PayrollRun::periodYear, qint64(2024))
                                         .set(&PayrollRun::periodMonth, qint64(_runs))
                                         .set(&PayrollRun::status, QStringLiteral("approved"))
                                         .set(&PayrollRun::createdAt, at(2024, 12, 31)));
            // The settlement finds the provision through this line: nothing here credits 2600, yet
            // a leaver with 1500 on the line gets a 1500 debit to 2600.
            db->payrollLines().insert(PayrollLinesCompanion()
                                          .set(&PayrollLine::id, newId())
                                          .set(&PayrollLine::runId, run)
                                          .set(&PayrollLine::employeeId, e.id)
                                          .set(&PayrollLine::eosAccrual, accrued));
        }
        employees().terminate(e.id, at(2025, 3, 1));
        // Read again, because e was loaded before the termination and lacks its status and date.
        return *employees().getEmployee(e.id);
    }
    double openAdvances(const Employee& e) { return employees().outstandingAdvances(e.id); }

  private:
    int _runs = 0;
};

TEST_F(EndOfServiceTest, AnAdvanceIsAReceivablePaidFromCashOrBank) {
    const Employee e = hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->giveAdvance(e, {.amount = 0}); }),
              QStringLiteral("مبلغ السلفة يجب أن يكون أكبر من صفر"));
    EXPECT_EQ(
        messageOf<AppException>([&] { payroll->giveAdvance(e, {.amount = 10, .monthlyInstallment = -1}); }),
        QStringLiteral("القسط لا يمكن أن يكون سالباً"));
    // A refused advance must not leave a row behind.
    EXPECT_EQ(count(QStringLiteral("employee_advances")), 0);

    // Neither a payment method nor a date is given, so this call also fixes the defaults: cash,
    // hence the credit to 1100, and the time of the clock.
    const EmployeeAdvance cash = payroll->giveAdvance(e, {.amount = 300, .monthlyInstallment = 100});
    EXPECT_EQ(cash.advanceDate, clock.now());
    EXPECT_EQ(cash.recoveredAmount, 0.0);
    EXPECT_EQ(cash.monthlyInstallment, 100.0);
    const Transaction entryRow = entry(*cash.transactionId);
    EXPECT_EQ(entryRow.description, QStringLiteral("سلفة للموظف Ali"));
    EXPECT_EQ(entryRow.reference, QStringLiteral("EMP-0001"));
    EXPECT_EQ(linesOf(entryRow.id),
              (EntryLines{{QStringLiteral("1250"), 300, 0}, {QStringLiteral("1100"), 0, 300}}));
    const auto journal =
        db->select(QStringLiteral("SELECT code FROM journals WHERE id = ?"), {entryRow.journalId});
    EXPECT_EQ(journal.at(0).at(0).toText(), QStringLiteral("CRJ"));

    const EmployeeAdvance bank =
        payroll->giveAdvance(e, {.paymentMethod = QStringLiteral("bank"), .amount = 200});
    EXPECT_EQ(linesOf(*bank.transactionId),
              (EntryLines{{QStringLiteral("1250"), 200, 0}, {QStringLiteral("1110"), 0, 200}}));
    EXPECT_EQ(openAdvances(e), 500.0);
}

TEST_F(EndOfServiceTest, SettlementEntriesMeetProvisionAndAdvances) {
    // Each payout is split twice. Against the provision: 2000 on 1500 leaves 500 for 5210. Against
    // the advances: the smaller of the open advances and the payout goes to 1250, min(300, 2000) =
    // 300, and the remaining 1700 leaves cash. Parts that come to zero get no line.
    const struct {
        double accrued, advance, amount;
        const char* method;
        EntryLines lines;
        double stillOpen;
    } cases[] = {
        // Above the provision: the excess is expense; the advances are kept back.
        {1500,
         300,
         2000,
         "cash",
         {{"2600", 1500, 0}, {"5210", 500, 0}, {"1250", 0, 300}, {"1100", 0, 1700}},
         0},
        // Below it: the rest of the provision is released.
        {1500, 0, 1000, "bank", {{"2600", 1500, 0}, {"5210", 0, 500}, {"1110", 0, 1000}}, 0},
        // All of a small payout clears advances; nothing is paid out.
        {0, 300, 100, "cash", {{"5210", 100, 0}, {"1250", 0, 100}}, 200},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new employee for each case, since one who is settled is refused a second payout. The
        // number n also tells which case failed.
        const Employee e = leaver(c.accrued, QStringLiteral("employee %1").arg(++n));
        // giveAdvance refuses an amount of 0, so cases without an advance must skip it. The
        // employee is already terminated at this point, which does not prevent an advance.
        if (c.advance > 0)
            payroll->giveAdvance(e, {.amount = c.advance});
        EXPECT_DOUBLE_EQ(payroll->accruedEndOfService(e.id), c.accrued);

        const Employee paid = payroll->settleEndOfService(
            e, {.paymentMethod = QString::fromLatin1(c.method), .amount = c.amount});
        // The stored amount is the whole payout, 2000 in the first case, not the 1700 that left
        // cash once the advances were kept back.
        EXPECT_EQ(paid.eosPaidAmount, c.amount);
        EXPECT_EQ(paid.eosPaidAt, clock.now());
        EXPECT_EQ(paid.updatedAt, clock.now());
        ASSERT_TRUE(paid.eosTransactionId.has_value());
        EXPECT_EQ(linesOf(*paid.eosTransactionId), c.lines) << n;
        const Transaction t = entry(*paid.eosTransactionId);
        EXPECT_EQ(t.description, QStringLiteral("مكافأة نهاية الخدمة - ") + e.name);
        EXPECT_EQ(t.reference, e.code);
        EXPECT_EQ(openAdvances(e), c.stillOpen) << n;
    }
}

// Here the provision comes from a real approval, unlike in leaver, so the balances of 2600 and
// 1250 can be followed back to zero.
TEST_F(EndOfServiceTest, AccruedByARunThenSettledOnceEvenWithTheStaleRowOfASecondClick) {
    // March 2025 accrues 624.341 for a service from 2024-03-01 at 1000.
    const Employee hired = hire(QStringLiteral("Ali"), at(2024, 3, 1), 1000);
    payroll->giveAdvance(hired, {.amount = 100});
    const PayrollRun march = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    // An empty input sets the line's amounts to zero, which drops the proposed advance deduction.
    // Without this the approval would recover the 100 from the salary and leave the settlement
    // nothing to keep back.
    payroll->updateLine(payroll->getRun(march.id)->lines.at(0).line.id, {});
    payroll->approveRun(march.id);
    EXPECT_EQ(balance(QStringLiteral("2600")), 624.341);
    employees().terminate(hired.id, at(2025, 3, 31));

    // The screen offers the entitlement at the termination date and passes the row it loaded.
    const Employee e = *employees().getEmployee(hired.id);
    // The termination date is also the last day of the run's month, so both count 395 days: 395 /
    // 365 x 15 / 26 x 1000 = 624.341. Payout and provision are equal, and the entry below needs no
    // 5210 line.
    const double offered = kuwaitEndOfServiceEntitlement(*e.terminationDate, e.hireDate, e.basicSalary);
    EXPECT_EQ(offered, 624.341);
    const Employee first =
        payroll->settleEndOfService(e, {.paymentMethod = QStringLiteral("bank"), .amount = offered});
    EXPECT_EQ(linesOf(*first.eosTransactionId), (EntryLines{{QStringLiteral("2600"), 624.341, 0},
                                                            {QStringLiteral("1250"), 0, 100},
                                                            {QStringLiteral("1110"), 0, 524.341}}));
    EXPECT_EQ(balance(QStringLiteral("2600")), 0.0);
    EXPECT_EQ(balance(QStringLiteral("1250")), 0.0);
    EXPECT_EQ(openAdvances(e), 0.0);

    // A second click still holds the old row, whose eosPaidAt is empty.
    const qint64 entries = count(QStringLiteral("transactions"));
    ASSERT_FALSE(e.eosPaidAt.has_value());
    // The row passed in says nothing of a payout, so the refusal has to rest on what is stored,
    // not on the caller's copy.
    EXPECT_EQ(messageOf<AppException>([&] { payroll->settleEndOfService(e, {.amount = offered}); }),
              QStringLiteral("تم صرف مكافأة نهاية الخدمة لهذا الموظف"));
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);

    // Reactivating and terminating again does not open a second settlement.
    employees().reactivate(e.id);
    employees().terminate(e.id, at(2025, 6, 1));
    // This time the row is the one the first settlement returned, with eosPaidAt filled in. A
    // small new amount is refused just like the full one.
    EXPECT_EQ(messageOf<AppException>([&] { payroll->settleEndOfService(first, {.amount = 10}); }),
              QStringLiteral("تم صرف مكافأة نهاية الخدمة لهذا الموظف"));
}

TEST_F(EndOfServiceTest, RefusalsComeBeforeAnyWrite) {
    const Employee active = hire(QStringLiteral("Active"), at(2020, 1, 1), 1000);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->settleEndOfService(active, {.amount = -5}); }),
              QStringLiteral("يجب إنهاء خدمة الموظف قبل صرف مكافأة نهاية الخدمة"))
        << "status is checked first";
    // Terminated, so the same -5 now gets past the status check and reaches the amount check.
    const Employee gone = leaver(0);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->settleEndOfService(gone, {.amount = -5}); }),
              QStringLiteral("المبلغ لا يمكن أن يكون سالباً"));
    EXPECT_FALSE(employees().getEmployee(gone.id)->eosPaidAt.has_value());
}

// Zero is a valid payout, unlike a negative one. With no provision and no advances there is
// nothing to post, so eosPaidAt, not a transaction id, is what shows that an employee is settled.
TEST_F(EndOfServiceTest, ZeroSettlementPostsNothingButMarksPaid) {
    const Employee paid = payroll->settleEndOfService(leaver(0), {.amount = 0});
    EXPECT_EQ(paid.eosPaidAmount, 0.0);
    EXPECT_TRUE(paid.eosPaidAt.has_value());
    EXPECT_FALSE(paid.eosTransactionId.has_value());
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
}

TEST_F(EndOfServiceTest, ARefusedPostingLeavesNoAdvanceNoRecoveryNoSettlement) {
    const Employee e = leaver(1000);
    payroll->giveAdvance(e, {.amount = 200});
    // Closed only after the advance of 200 is posted; the two postings that follow are the ones
    // refused.
    closeMonth(2025, 3);
    EXPECT_THROW(payroll->giveAdvance(e, {.amount = 50}), AppException);
    EXPECT_EQ(count(QStringLiteral("employee_advances")), 1);
    // 1500 against a provision of 1000 and an advance of 200 would touch provision, expense,
    // recovery and cash, so a partial write would show in the checks below.
    EXPECT_THROW(payroll->settleEndOfService(e, {.amount = 1500}), AppException);
    const Employee after = *employees().getEmployee(e.id);
    EXPECT_FALSE(after.eosPaidAt.has_value());
    EXPECT_FALSE(after.eosPaidAmount.has_value());
    EXPECT_EQ(openAdvances(e), 200.0);
}

TEST_F(EndOfServiceTest, ProvisionIsOnUnlessTheSettingIsZero) {
    const QString key = PayrollService::eosSettingKey(QStringLiteral("t1"));
    EXPECT_EQ(key, QStringLiteral("payroll_eos_kuwait_t1"));
    // No setting has been stored yet: a missing value counts as on.
    EXPECT_TRUE(payroll->isEndOfServiceEnabled(QStringLiteral("t1")));
    // Only "0" switches the provision off; an empty text or "off" leaves it on. The first element
    // names std::pair so that the type of the list can be deduced.
    for (const auto& [value, enabled] : {std::pair{"0", false}, {"1", true}, {"", true}, {"off", true}}) {
        db->setSetting(key, QString::fromLatin1(value));
        EXPECT_EQ(payroll->isEndOfServiceEnabled(QStringLiteral("t1")), enabled) << value;
    }
    payroll->setEndOfServiceEnabled(QStringLiteral("t1"), false);
    EXPECT_EQ(db->getSetting(key), QStringLiteral("0"));
    payroll->setEndOfServiceEnabled(QStringLiteral("t1"), true);
    EXPECT_EQ(db->getSetting(key), QStringLiteral("1"));
}

TEST_F(EndOfServiceTest, GratuityCountsCalendarDaysAcrossClockChanges) {
    // Must come before the local times below are built, since their distance in seconds depends on
    // the zone.
    ScopedTimeZone zone("Europe/Berlin");
    // 2024-01-01 to 2025-05-01 is 486 calendar days; three clock changes make
    // the elapsed time one hour short of 486 x 24 hours.
    const QDateTime hired(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(2025, 5, 1), QTime(0, 0));
    // Makes sure the zone took effect; without the missing hour the test would prove nothing about
    // clock changes.
    ASSERT_EQ(hired.secsTo(end), 486 * 86400 - 3600);
    // Rounded to three decimals by scaling with 1000. Counting full 24-hour spans would give 485
    // days and 766.596 instead of 768.177.
    const double days486 = std::round(486.0 / 365.0 * 15.0 / 26.0 * 1000.0 * 1000.0) / 1000.0;
    EXPECT_DOUBLE_EQ(kuwaitEndOfServiceEntitlement(end, hired, 1000.0), days486);
    EXPECT_DOUBLE_EQ(days486, 768.177);
}

} // namespace
