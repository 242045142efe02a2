// The employee register: codes (also past EMP-9999 and over deleted rows),
// validation, trimming, edits that leave code and status alone, ending and
// restoring service, the live list, and the two advance figures.
#include "people_fixture.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// These tests drive the employee repository through the people fixture and then read back rows or
// figures. Where a state can't be reached through the repository calls used here, such as a chosen
// code, a deletion mark or a partly recovered advance, the test writes the table directly and lets
// the repository work from that.
class EmployeeRegisterTest : public PeopleTest {
  protected:
    // Inserts an advance straight into the table, so a test can start from one that is already
    // partly recovered. The date serves as both advance date and creation date. The tenant is
    // fixed to t1, and an installment of 0 stands for no installment.
    void addAdvance(const QString& employeeId, const QDateTime& date, double amount, double installment,
                    double recovered) {
        db->employeeAdvances().insert(EmployeeAdvancesCompanion()
                                          .set(&EmployeeAdvance::id, newId())
                                          .set(&EmployeeAdvance::tenantId, QStringLiteral("t1"))
                                          .set(&EmployeeAdvance::employeeId, employeeId)
                                          .set(&EmployeeAdvance::advanceDate, date)
                                          .set(&EmployeeAdvance::amount, amount)
                                          .set(&EmployeeAdvance::monthlyInstallment, installment)
                                          .set(&EmployeeAdvance::recoveredAmount, recovered)
                                          .set(&EmployeeAdvance::createdAt, date));
    }
};

// The steps build on each other: a block rewrites the highest code in the table, and the next hire
// shows which number the repository continues from.
TEST_F(EmployeeRegisterTest, CodesCountUpAndContinuePastFourDigits) {
    EXPECT_EQ(hire(QStringLiteral("أول"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-0001"));
    // Numbering runs per tenant, so the first hire of t2 gets 0001 although t1 already holds that
    // code.
    EXPECT_EQ(hire(QStringLiteral("other company"), at(2024, 1, 1), 100, 0, QStringLiteral("cash"),
                   QStringLiteral("t2"))
                  .code,
              QStringLiteral("EMP-0001"));
    // Brings t1 to EMP-0009, so the next hire crosses into two digits and shows that the number is
    // padded to four places.
    for (int i = 2; i <= 9; ++i)
        hire(QStringLiteral("e%1").arg(i), at(2024, 1, 1), 100);
    EXPECT_EQ(hire(QStringLiteral("tenth"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-0010"));

    // The highest code belongs to a row marked deleted: it still counts.
    db->employees().update(EmployeesCompanion()
                               .set(&Employee::code, QStringLiteral("EMP-0042"))
                               .set(&Employee::deletedAt, at(2025, 1, 1)),
                           QStringLiteral("code = 'EMP-0010' AND tenant_id = 't1'"));
    // 42 + 1 = 43, although the highest live row is still EMP-0009. Skipping deleted rows here
    // would give EMP-0010 again.
    EXPECT_EQ(hire(QStringLiteral("next"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-0043"));

    // Past EMP-9999 text order stalls at EMP-9999; numbering goes on from the number.
    db->employees().update(EmployeesCompanion().set(&Employee::code, QStringLiteral("EMP-9999")),
                           QStringLiteral("code = 'EMP-0043'"));
    EXPECT_EQ(hire(QStringLiteral("a"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-10000"));
    // The second hire is the telling one. As text, EMP-10000 sorts before EMP-9999, so a text
    // maximum would still yield 10000 for the first hire but then yield 10000 again instead of
    // 10001.
    EXPECT_EQ(hire(QStringLiteral("b"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-10001"));
    EXPECT_EQ(hire(QStringLiteral("c"), at(2024, 1, 1), 100).code, QStringLiteral("EMP-10002"));
}

TEST_F(EmployeeRegisterTest, ValidationRefusesBeforeWriting) {
    // A name of spaces counts as missing, so the check has to look at the trimmed text.
    EXPECT_EQ(messageOf<AppException>([&] { hire(QStringLiteral("   "), at(2024, 1, 1), 100); }),
              QStringLiteral("اسم الموظف مطلوب"));
    EXPECT_EQ(messageOf<AppException>([&] { hire(QStringLiteral("x"), at(2024, 1, 1), -1); }),
              QStringLiteral("الراتب لا يمكن أن يكون سالباً"));
    // The fourth argument is checked separately from the salary, which is valid here, but draws
    // the same message.
    EXPECT_EQ(messageOf<AppException>([&] { hire(QStringLiteral("x"), at(2024, 1, 1), 100, -0.5); }),
              QStringLiteral("الراتب لا يمكن أن يكون سالباً"));
    // Must come before the first valid hire: a count of 0 shows that none of the three refusals
    // had inserted a row by the time it threw.
    EXPECT_EQ(count(QStringLiteral("employees")), 0);

    // A salary of 0 is accepted, so only values below zero are refused. Trimming takes the outer
    // spaces and keeps the one between the two names.
    const Employee e = hire(QStringLiteral("  سارة أحمد  "), at(2024, 1, 1), 0);
    EXPECT_EQ(e.name, QStringLiteral("سارة أحمد"));
    EXPECT_EQ(e.basicSalary, 0.0);
    EXPECT_EQ(e.status, QStringLiteral("active"));
    // The creation time comes from the injected clock, not from the hire date passed in.
    EXPECT_EQ(e.createdAt, clock.now());
    EXPECT_FALSE(e.eosPaidAt.has_value());
}

TEST_F(EmployeeRegisterTest, UpdateWritesTheFormAndKeepsCodeStatusAndSettlement) {
    const Employee e = hire(QStringLiteral("Ali"), at(2024, 1, 1), 500, 50);
    // Terminated before the edit, so that the status and date differ from those of a new employee.
    // An update that reset them to the defaults would otherwise go unnoticed.
    employees().terminate(e.id, at(2025, 2, 1));
    // Moves the clock an hour on, so the creation time and the update time checked below can't be
    // equal by accident.
    clock.advanceSecs(3600);
    const Employee updated = employees().updateEmployee(e.id, {.name = QStringLiteral(" Ali Omar "),
                                                               .hireDate = at(2024, 2, 1),
                                                               .basicSalary = 700,
                                                               .allowances = 0,
                                                               .paymentMethod = QStringLiteral("bank"),
                                                               .jobTitle = QStringLiteral("cashier")});
    EXPECT_EQ(updated.name, QStringLiteral("Ali Omar"));
    EXPECT_EQ(updated.code, e.code);
    EXPECT_EQ(updated.status, QStringLiteral("terminated"));
    EXPECT_EQ(updated.terminationDate, at(2025, 2, 1));
    EXPECT_EQ(updated.basicSalary, 700.0);
    EXPECT_EQ(updated.paymentMethod, QStringLiteral("bank"));
    EXPECT_EQ(updated.jobTitle, QStringLiteral("cashier"));
    EXPECT_EQ(updated.createdAt, e.createdAt);
    EXPECT_EQ(updated.updatedAt, clock.now());

    EXPECT_EQ(messageOf<AppException>([&] {
                  // The name and hire date are valid, so the refusal can only come from looking up
                  // the id.
                  employees().updateEmployee(QStringLiteral("missing"),
                                             {.name = QStringLiteral("x"), .hireDate = at(2024, 1, 1)});
              }),
              QStringLiteral("الموظف غير موجود"));
}

TEST_F(EmployeeRegisterTest, TerminateAndReactivateMoveStatusAndDateOnly) {
    const Employee e = hire(QStringLiteral("Ali"), at(2024, 1, 1), 500);
    employees().terminate(e.id, at(2025, 1, 31));
    employees().terminate(e.id, at(2025, 2, 28)); // again: only the date moves
    // The row is a copy taken at this moment, so it has to be read again after reactivate.
    auto row = *employees().getEmployee(e.id);
    EXPECT_EQ(row.status, QStringLiteral("terminated"));
    EXPECT_EQ(row.terminationDate, at(2025, 2, 28));

    // Written directly to the table, so that reactivate meets a settled employee. It must clear
    // the termination date and leave this one.
    db->employees().update(EmployeesCompanion().set(&Employee::eosPaidAt, at(2025, 3, 1)),
                           QStringLiteral("id = ?"), {e.id});
    employees().reactivate(e.id);
    row = *employees().getEmployee(e.id);
    EXPECT_EQ(row.status, QStringLiteral("active"));
    EXPECT_FALSE(row.terminationDate.has_value());
    EXPECT_EQ(row.eosPaidAt, at(2025, 3, 1)) << "the settlement stays recorded";
}

TEST_F(EmployeeRegisterTest, AdvanceFiguresFollowInstallmentsAndRecoveries) {
    const Employee e = hire(QStringLiteral("Ali"), at(2024, 1, 1), 1000);
    // Without advances both figures are 0 rather than an error.
    EXPECT_EQ(employees().outstandingAdvances(e.id), 0.0);
    EXPECT_EQ(employees().suggestedAdvanceDeduction(e.id), 0.0);

    // 500 with installment 200 of which 400 is back, and 300 without installment.
    addAdvance(e.id, at(2025, 1, 5), 300, 0, 0);
    // Inserted second but dated earlier, so the oldest-first check below can't pass on insertion
    // order.
    addAdvance(e.id, at(2025, 1, 1), 500, 200, 400);
    // Sums what is still open: (500 - 400) + (300 - 0) = 400.
    EXPECT_EQ(employees().outstandingAdvances(e.id), 400.0);
    // An installment is capped by what is still open, so the first advance gives min(200, 100) =
    // 100. An advance without installment is suggested in full, here 300.
    EXPECT_EQ(employees().suggestedAdvanceDeduction(e.id), 400.0) << "100 + 300";
    const auto advances = employees().getAdvances(e.id);
    // Asserted rather than expected, because the next line indexes into the list.
    ASSERT_EQ(advances.size(), 2u);
    EXPECT_EQ(advances[0].amount, 500.0) << "oldest first";

    // A second employee keeps the figures apart from the advances above. With 1000 open the
    // installment of 250 applies; once 900 is recovered only 100 is left, and that caps it.
    const Employee f = hire(QStringLiteral("Badr"), at(2024, 1, 1), 1000);
    addAdvance(f.id, at(2025, 1, 1), 1000, 250, 0);
    EXPECT_EQ(employees().suggestedAdvanceDeduction(f.id), 250.0);
    db->employeeAdvances().update(EmployeeAdvancesCompanion().set(&EmployeeAdvance::recoveredAmount, 900.0),
                                  QStringLiteral("employee_id = ?"), {f.id});
    EXPECT_EQ(employees().suggestedAdvanceDeduction(f.id), 100.0);
}

TEST_F(EmployeeRegisterTest, WatchListsLiveEmployeesByNameAndFollowsChanges) {
    hire(QStringLiteral("Zaid"), at(2024, 1, 1), 100);
    const Employee gone = hire(QStringLiteral("Adam"), at(2024, 1, 1), 100);
    // Ending service doesn't take an employee off the list: Adam is still expected below, while
    // Bilal, marked deleted, is not.
    employees().terminate(gone.id, at(2025, 1, 1));
    const Employee deleted = hire(QStringLiteral("Bilal"), at(2024, 1, 1), 100);
    db->employees().update(EmployeesCompanion().set(&Employee::deletedAt, at(2025, 1, 1)),
                           QStringLiteral("id = ?"), {deleted.id});

    processEvents(); // the change notices of the writes above, so they cannot pass for later ones
    const auto watch = employees().watchEmployees(QStringLiteral("t1"));
    // Connected before latest() is checked, so a first result arriving in between can't be missed.
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    // Waiting unconditionally would time out if the first result were already there, as no further
    // signal would be due.
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    // Reads latest() on each call, so the same lambda shows the list before and after the change.
    const auto names = [&] {
        QStringList out;
        for (const Employee& e : *watch->latest())
            out << e.name;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Adam"), QStringLiteral("Zaid")}));

    hire(QStringLiteral("Maha"), at(2024, 1, 1), 100);
    // QSignalSpy::wait only counts signals emitted while it runs, so the notice for this hire has
    // to arrive through the event loop. Maha then lands between the two others by name.
    ASSERT_TRUE(updated.wait(2000));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Adam"), QStringLiteral("Maha"), QStringLiteral("Zaid")}));
}

} // namespace
