// Payroll runs worked out by hand: two months with an advance recovered over
// both, the end-of-service accrual of each approval, payment from cash and
// bank; membership by dates, the approval checks in order, the status guard,
// a negative accrual after a lower salary, and a run with nothing to post.
#include "people_fixture.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Reads results back through two helpers: lineOf finds an employee's line whatever its position,
// and recovered follows repayment on the advances themselves, apart from the ledger.
class PayrollRunTest : public PeopleTest {
  protected:
    // The reference points into the view, so the view must outlive it; do not pass a temporary and
    // keep the result. An employee without a line throws, which fails the test instead of
    // comparing against some other line.
    const PayrollLineView& lineOf(const PayrollRunView& view, const Employee& e) {
        for (const auto& v : view.lines)
            if (v.employee.id == e.id)
                return v;
        throw std::logic_error("no line");
    }
    // Sums over the employee's advances, open or fully repaid, so the figure keeps growing from
    // run to run while the outstanding amount falls.
    double recovered(const Employee& e) {
        double total = 0.0;
        for (const auto& a : employees().getAdvances(e.id))
            total += a.recoveredAmount;
        return total;
    }
};

// Follows the whole life of a run twice: create, edit, approve, pay. April depends on what March
// left behind, both the recovered installment and the accrued provision, so the order of the steps
// matters.
TEST_F(PayrollRunTest, TwoMonthsApprovedAndPaidWithAnAdvanceRecoveredOverBoth) {
    // Ahmad: 1000 + 200, paid in cash, hired 2024-03-01. Basma: 2000 by bank, hired 2023-03-01.
    const Employee ahmad = hire(QStringLiteral("أحمد"), at(2024, 3, 1), 1000, 200);
    const Employee basma = hire(QStringLiteral("بسمة"), at(2023, 3, 1), 2000, 0, QStringLiteral("bank"));
    payroll->giveAdvance(ahmad,
                         {.paymentMethod = QStringLiteral("cash"), .amount = 500, .monthlyInstallment = 250});

    const PayrollRun march = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    EXPECT_EQ(march.runNumber, QStringLiteral("PAY-2025-03"));
    EXPECT_EQ(march.status, QStringLiteral("draft"));
    PayrollRunView view = *payroll->getRun(march.id);
    // Stops the test here on a wrong count, because the next line indexes into the vector.
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.lines[0].employee.id, ahmad.id) << "ordered by name";
    // The proposal is the installment of 250, as it is below both the 500 still open and the pay
    // of 1200.
    EXPECT_EQ(lineOf(view, ahmad).line.advanceDeduction, 250.0) << "the installment";
    EXPECT_EQ(lineOf(view, ahmad).line.allowances, 200.0);
    EXPECT_EQ(lineOf(view, basma).line.advanceDeduction, 0.0);
    EXPECT_EQ(lineOf(view, basma).line.paymentMethod, QStringLiteral("bank"));

    // updateLine replaces all amounts of the line, so the proposed 250 has to be passed again or
    // it would become 0. Overtime raises the gross and absence lowers it: 1000 + 200 + 50 - 30 =
    // 1220.
    payroll->updateLine(lineOf(view, ahmad).line.id, {.overtime = 50,
                                                      .absenceDeduction = 30,
                                                      .advanceDeduction = 250,
                                                      .notes = QStringLiteral("ساعات إضافية")});
    // Gross 1220 + 2000 = 3220, advances 250, net 2970. Provision at 2025-03-31:
    // Ahmad 395 days -> 624.341, Basma 761 days at 2000 -> 2405.69.
    view = payroll->approveRun(march.id);
    EXPECT_EQ(view.run.status, QStringLiteral("approved"));
    EXPECT_EQ(view.run.approvedAt, clock.now());
    EXPECT_DOUBLE_EQ(view.totalGross(), 3220.0);
    EXPECT_DOUBLE_EQ(view.totalNet(), 2970.0);
    // 395 / 365 x 15 / 26 x 1000 = 624.341: the provision is worked out on the basic salary,
    // without the allowances of 200.
    EXPECT_EQ(lineOf(view, ahmad).line.eosAccrual, 624.341);
    EXPECT_EQ(lineOf(view, basma).line.eosAccrual, 2405.69);
    EXPECT_EQ(lineOf(view, ahmad).line.notes, QStringLiteral("ساعات إضافية"));
    const Transaction accrual = entry(*view.run.approvalTransactionId);
    // The entry is dated on the last day of the run's month, while approvedAt takes the clock's
    // time.
    EXPECT_EQ(accrual.transactionDate, at(2025, 3, 31));
    EXPECT_EQ(accrual.description, QStringLiteral("استحقاق رواتب PAY-2025-03"));
    EXPECT_EQ(accrual.reference, QStringLiteral("PAY-2025-03"));
    EXPECT_EQ(accrual.status, QStringLiteral("posted"));
    // One entry holds two balanced groups: 3220 of gross pay against 250 of recovered advance and
    // 2970 owed to staff, then the provision of 624.341 + 2405.69 = 3030.031 on both sides.
    EXPECT_EQ(linesOf(accrual.id), (EntryLines{{QStringLiteral("5200"), 3220, 0},
                                               {QStringLiteral("1250"), 0, 250},
                                               {QStringLiteral("2200"), 0, 2970},
                                               {QStringLiteral("5210"), 3030.031, 0},
                                               {QStringLiteral("2600"), 0, 3030.031}}));
    // The advance counts as recovered at approval, before any salary is paid out.
    EXPECT_EQ(recovered(ahmad), 250.0);

    view = payroll->payRun(march.id);
    EXPECT_EQ(view.run.status, QStringLiteral("paid"));
    EXPECT_EQ(view.run.paidAt, clock.now());
    // Payment clears the 2970 owed and splits it by payment method: Ahmad's 1220 - 250 = 970 from
    // cash, Basma's 2000 from the bank.
    EXPECT_EQ(linesOf(*view.run.paymentTransactionId), (EntryLines{{QStringLiteral("2200"), 2970, 0},
                                                                   {QStringLiteral("1100"), 0, 970},
                                                                   {QStringLiteral("1110"), 0, 2000}}));
    EXPECT_EQ(entry(*view.run.paymentTransactionId).description, QStringLiteral("صرف رواتب PAY-2025-03"));

    // April proposes the next installment and accrues only the growth of the
    // entitlement: Ahmad 671.76 - 624.341, Basma 2500.527 - 2405.69.
    clock.set(at(2025, 4, 20, 9, 0));
    const PayrollRun april = payroll->createRun(QStringLiteral("t1"), 4, 2025);
    view = *payroll->getRun(april.id);
    // 500 - 250 leaves exactly one more installment, so April closes the advance.
    EXPECT_EQ(lineOf(view, ahmad).line.advanceDeduction, 250.0);
    view = payroll->approveRun(april.id);
    EXPECT_EQ(lineOf(view, ahmad).line.eosAccrual, 47.419);
    EXPECT_EQ(lineOf(view, basma).line.eosAccrual, 94.837);
    EXPECT_EQ(recovered(ahmad), 500.0);
    EXPECT_EQ(employees().outstandingAdvances(ahmad.id), 0.0);
    // A payment time given by the caller takes the place of the clock's, which still stands at 20
    // April.
    payroll->payRun(april.id, at(2025, 4, 30, 12, 0));
    EXPECT_EQ(payroll->getRun(april.id)->run.paidAt, at(2025, 4, 30, 12, 0));
    // The accruals of both approvals add up to the full entitlement at the end of April: 624.341 +
    // 47.419 = 671.76.
    EXPECT_DOUBLE_EQ(payroll->accruedEndOfService(ahmad.id), 671.76);

    // Balances are signed by the nature of the account: the credited provision in 2600 is
    // positive, and so is the debited expense in 5200, while money paid out makes 1100 and 1110
    // negative. 1250 and 2200 end at zero because advance and salaries are settled in full.
    const struct {
        const char* code;
        double balance;
    } expected[] = {
        {"1100", -500 - 970 - 950}, {"1110", -4000},    {"1250", 0},        {"2200", 0},
        {"5200", 3220 + 3200},      {"5210", 3172.287}, {"2600", 3172.287},
    };
    for (const auto& e : expected)
        EXPECT_DOUBLE_EQ(balance(QString::fromLatin1(e.code)), e.balance) << e.code;
}

// An employee belongs to March if hired by the 31st and not terminated before the 1st, with both
// of those days included. The leading letters of the names fix the order of the lines.
TEST_F(PayrollRunTest, MembershipGoesByHireAndTerminationDatesNotStatus) {
    const Employee lastDay = hire(QStringLiteral("a hired on the 31st"), at(2025, 3, 31), 100);
    hire(QStringLiteral("b hired in April"), at(2025, 4, 1), 100);
    const Employee leftOnFirst = hire(QStringLiteral("c left on the 1st"), at(2020, 1, 1), 100);
    employees().terminate(leftOnFirst.id, at(2025, 3, 1));
    const Employee leftBefore = hire(QStringLiteral("d left in February"), at(2020, 1, 1), 100);
    employees().terminate(leftBefore.id, at(2025, 2, 28));
    // Already terminated when the run is created, but with a date after March, so a filter on
    // status would wrongly drop this employee.
    const Employee leavesLater = hire(QStringLiteral("e leaves in May"), at(2020, 1, 1), 100);
    employees().terminate(leavesLater.id, at(2025, 5, 31));
    const Employee deleted = hire(QStringLiteral("f deleted"), at(2020, 1, 1), 100);
    // The deletion mark is set directly in the table. Hire date and status would otherwise qualify
    // this employee, so the mark alone keeps the line out.
    db->employees().update(EmployeesCompanion().set(&Employee::deletedAt, at(2025, 1, 1)),
                           QStringLiteral("id = ?"), {deleted.id});
    hire(QStringLiteral("g other company"), at(2020, 1, 1), 100, 0, QStringLiteral("cash"),
         QStringLiteral("t2"));

    const auto view = *payroll->getRun(payroll->createRun(QStringLiteral("t1"), 3, 2025).id);
    QStringList names;
    for (const auto& v : view.lines)
        names << v.employee.name;
    EXPECT_EQ(names, (QStringList{lastDay.name, leftOnFirst.name, leavesLater.name}));
}

// The proposal is the smallest of the installment, the pay and the open advances. Ali: min(100,
// 250, 300) = 100. An installment of 0 means that none was agreed, so Badr gets min(250, 300) =
// 250.
TEST_F(PayrollRunTest, ProposalIsCappedBySalaryAndOutstanding) {
    const Employee e = hire(QStringLiteral("Ali"), at(2020, 1, 1), 200, 50);
    payroll->giveAdvance(e, {.amount = 300, .monthlyInstallment = 100});
    const Employee f = hire(QStringLiteral("Badr"), at(2020, 1, 1), 200, 50);
    payroll->giveAdvance(f, {.amount = 300, .monthlyInstallment = 0});
    const Employee g = hire(QStringLiteral("Cyrus"), at(2020, 1, 1), 200);
    const auto view = *payroll->getRun(payroll->createRun(QStringLiteral("t1"), 3, 2025).id);
    EXPECT_EQ(view.lines[0].line.advanceDeduction, 100.0) << "installment";
    EXPECT_EQ(view.lines[1].line.advanceDeduction, 250.0) << "no installment: capped at 200 + 50";
    EXPECT_EQ(view.lines[2].line.advanceDeduction, 0.0) << "no advances";
    EXPECT_EQ(view.lines[2].employee.id, g.id);
}

TEST_F(PayrollRunTest, ApprovalChecksEachLineInOrderAndWritesNothingOnRefusal) {
    // With the provision on, a successful approval would store an accrual for these long-serving
    // employees, which is what makes the check for 0.0 after each refusal meaningful.
    payroll->setEndOfServiceEnabled(QStringLiteral("t1"), true);
    const Employee a = hire(QStringLiteral("Amal"), at(2020, 1, 1), 1000);
    const Employee b = hire(QStringLiteral("Bader"), at(2020, 1, 1), 1000);
    payroll->giveAdvance(b, {.amount = 100});
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    const auto view = *payroll->getRun(run.id);
    const QString lineA = view.lines[0].line.id;
    const QString lineB = view.lines[1].line.id;
    // Counted after giveAdvance, whose own entry must not be taken for one left by a refused
    // approval.
    const qint64 entriesBefore = count(QStringLiteral("transactions"));

    // Each case shows which check wins. First, both lines are wrong and Amal's is reported.
    // Second, 1000 - 900 leaves 100 for a deduction of 100.001, and the salary message comes
    // before the one about her having no advances at all. Third, Amal passes, and Bader's 100.001
    // fits his salary but exceeds his open 100.
    const struct {
        PayrollLineInput a, b;
        QString message;
    } cases[] = {
        {{.absenceDeduction = 1000.001},
         {.advanceDeduction = 5000},
         QStringLiteral("الخصومات أكبر من الاستحقاقات للموظف Amal")},
        {{.otherDeductions = 900, .advanceDeduction = 100.001},
         {},
         QStringLiteral("خصم السلفة أكبر من الراتب للموظف Amal")},
        {{}, {.advanceDeduction = 100.001}, QStringLiteral("خصم السلفة أكبر من رصيد السلف للموظف Bader")},
    };
    for (const auto& c : cases) {
        // Both lines are written in every round, and an empty input clears what the round before
        // left there.
        payroll->updateLine(lineA, c.a);
        payroll->updateLine(lineB, c.b);
        EXPECT_EQ(messageOf<AppException>([&] { payroll->approveRun(run.id); }), c.message);
        const auto after = *payroll->getRun(run.id);
        EXPECT_EQ(after.run.status, QStringLiteral("draft"));
        EXPECT_EQ(after.lines[0].line.eosAccrual, 0.0) << "rolled back";
        EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore);
    }
    // An excess of 0.0004 disappears at three decimals and is accepted, whereas 0.001 too much was
    // refused above.
    payroll->updateLine(lineA, {.absenceDeduction = 1000.0004});
    payroll->updateLine(lineB, {.advanceDeduction = 100.0004});
    EXPECT_EQ(payroll->approveRun(run.id).run.status, QStringLiteral("approved"));
}

TEST_F(PayrollRunTest, OneAmountAtATimeKeepsTheOtherAmountsAndTheNotes) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    const QString line = payroll->getRun(run.id)->lines.at(0).line.id;
    payroll->updateLine(line, {.overtime = 10, .notes = QStringLiteral("ملاحظة")});

    payroll->updateLineAmount(line, PayrollAmount::absenceDeduction, 25);
    payroll->updateLineAmount(line, PayrollAmount::otherEarnings, 40);
    // Sets overtime to 15 in place of 10; a single amount is replaced, not added to.
    payroll->updateLineAmount(line, PayrollAmount::overtime, 15);
    // A copy, because getRun returns a temporary and a reference into its lines would dangle after
    // this statement.
    const PayrollLine stored = payroll->getRun(run.id)->lines.at(0).line;
    EXPECT_EQ(stored.overtime, 15.0);
    EXPECT_EQ(stored.otherEarnings, 40.0);
    EXPECT_EQ(stored.absenceDeduction, 25.0);
    EXPECT_EQ(stored.notes, QStringLiteral("ملاحظة"));

    EXPECT_EQ(
        messageOf<AppException>([&] { payroll->updateLineAmount(line, PayrollAmount::otherDeductions, -1); }),
        QStringLiteral("المبالغ لا يمكن أن تكون سالبة"));
    EXPECT_EQ(messageOf<AppException>(
                  [&] { payroll->updateLineAmount(QStringLiteral("nope"), PayrollAmount::overtime, 1); }),
              QStringLiteral("سطر الراتب غير موجود"));
    payroll->approveRun(run.id);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->updateLineAmount(line, PayrollAmount::overtime, 1); }),
              QStringLiteral("مسير الرواتب معتمد ولا يمكن تعديله"));
    // Shows that the refused edit left the approved line as it was.
    EXPECT_EQ(payroll->getRun(run.id)->lines.at(0).line.overtime, 15.0);
}

// Walks one run from draft to paid and tries the wrong step at each stage. Editing, approving and
// deleting need a draft; paying needs an approved run, so neither a draft nor a paid run gets
// through.
TEST_F(PayrollRunTest, StatusGuardsEveryStep) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 100);
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    const QString line = payroll->getRun(run.id)->lines.at(0).line.id;
    const QString approved = QStringLiteral("مسير الرواتب معتمد ولا يمكن تعديله");
    const QString missing = QStringLiteral("مسير الرواتب غير موجود");

    EXPECT_EQ(messageOf<AppException>([&] { payroll->createRun(QStringLiteral("t1"), 3, 2025); }),
              QStringLiteral("يوجد مسير رواتب لهذا الشهر بالفعل"));
    EXPECT_EQ(messageOf<AppException>([&] { payroll->payRun(run.id); }),
              QStringLiteral("يجب اعتماد مسير الرواتب قبل الصرف"));
    EXPECT_EQ(messageOf<AppException>([&] { payroll->updateLine(line, {.overtime = -1}); }),
              QStringLiteral("المبالغ لا يمكن أن تكون سالبة"));
    EXPECT_EQ(messageOf<AppException>([&] { payroll->updateLine(QStringLiteral("nope"), {}); }),
              QStringLiteral("سطر الراتب غير موجود"));
    EXPECT_EQ(messageOf<AppException>([&] { payroll->createRun(QStringLiteral("t1"), 13, 2025); }),
              QStringLiteral("شهر المسير غير صحيح"));
    // The unary plus turns each captureless lambda into a plain function pointer. The lambdas have
    // different types, and the list needs a common one.
    for (auto op : {+[](PayrollService& p) { p.approveRun(QStringLiteral("nope")); },
                    +[](PayrollService& p) { p.payRun(QStringLiteral("nope")); },
                    +[](PayrollService& p) { p.deleteDraftRun(QStringLiteral("nope")); }})
        EXPECT_EQ(messageOf<AppException>([&] { op(*payroll); }), missing);
    // Reading an unknown run gives an empty result, not an exception as with the three operations
    // above.
    EXPECT_FALSE(payroll->getRun(QStringLiteral("nope")).has_value());

    payroll->approveRun(run.id);
    payroll->payRun(run.id);
    // The run is paid by now, yet the message for an approved run is the one expected: the guard
    // for editing makes no difference between the two.
    EXPECT_EQ(messageOf<AppException>([&] { payroll->updateLine(line, {.overtime = 5}); }), approved);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->approveRun(run.id); }), approved);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->deleteDraftRun(run.id); }), approved);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->payRun(run.id); }),
              QStringLiteral("يجب اعتماد مسير الرواتب قبل الصرف"));
    EXPECT_EQ(payroll->getRun(run.id)->lines.at(0).line.overtime, 0.0);
    EXPECT_EQ(messageOf<AppException>([&] { payroll->createRun(QStringLiteral("t1"), 3, 2025); }),
              QStringLiteral("يوجد مسير رواتب لهذا الشهر بالفعل"))
        << "whatever the first run's status";
}

TEST_F(PayrollRunTest, DeletingADraftRemovesItsLinesAndFreesTheMonth) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 100);
    hire(QStringLiteral("Badr"), at(2020, 1, 1), 100);
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    EXPECT_EQ(count(QStringLiteral("payroll_lines")), 2);
    payroll->deleteDraftRun(run.id);
    // The lines have to go along with the run, otherwise they would stay behind without an owner.
    EXPECT_EQ(count(QStringLiteral("payroll_lines")), 0);
    EXPECT_EQ(count(QStringLiteral("payroll_runs")), 0);
    // The month counts as taken only while a run exists for it, so a second createRun succeeds
    // after the deletion.
    EXPECT_NO_THROW(payroll->createRun(QStringLiteral("t1"), 3, 2025));
}

// A salary of 0 with the provision off leaves each total at zero. The run still moves through its
// statuses, and payRun has to accept an approved run that has no approval entry.
TEST_F(PayrollRunTest, NothingToPostApprovesAndPaysWithoutEntries) {
    payroll->setEndOfServiceEnabled(QStringLiteral("t1"), false);
    hire(QStringLiteral("Volunteer"), at(2020, 1, 1), 0);
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    const auto approved = payroll->approveRun(run.id);
    EXPECT_EQ(approved.run.status, QStringLiteral("approved"));
    EXPECT_FALSE(approved.run.approvalTransactionId.has_value());
    const auto paid = payroll->payRun(run.id);
    EXPECT_EQ(paid.run.status, QStringLiteral("paid"));
    EXPECT_FALSE(paid.run.paymentTransactionId.has_value());
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
}

TEST_F(PayrollRunTest, TotalsRoundedOneByOneLeaveAResidualTheEntryAbsorbs) {
    // Keeps the provision lines out of the entry, so the sums below contain nothing but the salary
    // part.
    payroll->setEndOfServiceEnabled(QStringLiteral("t1"), false);
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 100.0006);
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    payroll->updateLine(payroll->getRun(run.id)->lines.at(0).line.id, {.advanceDeduction = 0.0003});
    // G = 100.001, A = 0 (no line), N = 100.0003 -> 100.0: 0.001 apart.
    const auto view = payroll->approveRun(run.id);
    double debit = 0.0, credit = 0.0;
    for (const auto& [code, d, c] : linesOf(*view.run.approvalTransactionId)) {
        debit += d;
        credit += c;
    }
    // The debit has to give way: the credit stays at the rounded net of 100.0 and the expense is
    // brought down from 100.001 to meet it, since an entry must balance.
    EXPECT_NEAR(debit, credit, 1e-9);
    EXPECT_NEAR(credit, 100.0, 1e-9);
}

TEST_F(PayrollRunTest, ALowerSalaryReleasesPartOfTheProvision) {
    const Employee e = hire(QStringLiteral("Ali"), at(2024, 3, 1), 1000);
    payroll->approveRun(payroll->createRun(QStringLiteral("t1"), 3, 2025).id); // accrues 624.341
    // Name and hire date are passed unchanged, so the salary is the one input of the entitlement
    // that differs.
    employees().updateEmployee(e.id, {.name = e.name, .hireDate = e.hireDate, .basicSalary = 500});
    // At 2025-04-30 on 500: 335.88, so the run gives back 624.341 - 335.88.
    const auto view = payroll->approveRun(payroll->createRun(QStringLiteral("t1"), 4, 2025).id);
    // The whole service is valued again at the new salary, 425 / 365 x 15 / 26 x 500 = 335.88, not
    // just the month of April. The day count follows the run's month, as the clock is not moved
    // between the two approvals.
    EXPECT_EQ(view.lines.at(0).line.eosAccrual, -288.461);
    // A negative accrual swaps the sides, debiting 2600 and crediting 5210, so no line carries a
    // negative amount.
    EXPECT_EQ(linesOf(*view.run.approvalTransactionId), (EntryLines{{QStringLiteral("5200"), 500, 0},
                                                                    {QStringLiteral("2200"), 0, 500},
                                                                    {QStringLiteral("2600"), 288.461, 0},
                                                                    {QStringLiteral("5210"), 0, 288.461}}));
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("2600")), 335.88);
}

TEST_F(PayrollRunTest, AClosedPeriodRefusesTheApprovalAndLeavesTheDraft) {
    const Employee e = hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    payroll->giveAdvance(e, {.amount = 100});
    const PayrollRun run = payroll->createRun(QStringLiteral("t1"), 3, 2025);
    // Closed after the run is created, so the refusal comes from posting the approval entry, which
    // is dated 31 March.
    closeMonth(2025, 3);
    EXPECT_THROW(payroll->approveRun(run.id), AppException);
    const auto view = *payroll->getRun(run.id);
    EXPECT_EQ(view.run.status, QStringLiteral("draft"));
    // Accrual, recovery and status change belong to the same approval and must be undone together;
    // a kept accrual would count as provision that was never posted.
    EXPECT_EQ(view.lines.at(0).line.eosAccrual, 0.0);
    EXPECT_EQ(employees().outstandingAdvances(e.id), 100.0) << "no recovery";
}

TEST_F(PayrollRunTest, WatchListsRunsNewestPeriodFirst) {
    payroll->createRun(QStringLiteral("t1"), 11, 2024);
    payroll->createRun(QStringLiteral("t1"), 2, 2025);
    payroll->createRun(QStringLiteral("t1"), 12, 2024);
    // The newest period of all, but of another tenant: it would head the list if the watch did not
    // filter.
    payroll->createRun(QStringLiteral("t2"), 3, 2025);
    processEvents(); // the change notices of the writes above, so they cannot pass for later ones
    const auto watch = payroll->watchRuns(QStringLiteral("t1"));
    // The spy is connected before latest is checked, so a result that arrives in between is not
    // missed. Waiting without the check could time out, because the first result may already be
    // there.
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    QStringList numbers;
    for (const auto& r : *watch->latest())
        numbers << r.runNumber;
    // Ordered by year first and month second; by month alone, February 2025 would come last.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("PAY-2025-02"), QStringLiteral("PAY-2024-12"),
                                    QStringLiteral("PAY-2024-11")}));
}

} // namespace
