// The payroll rules: the gratuity table at the five-year and 18-month bends,
// the proposed advance deduction, how a recovery spreads over advances, the
// split of an end-of-service payout, and run and employee numbering.
#include "payroll_rules/payroll_rules.h"

#include <gtest/gtest.h>

using namespace tamvoria;

namespace {

// Hands plain numbers and dates to the payroll rules and compares what they return; nothing is
// stored between calls. Service is counted from the fixed date of hired, so a case of the
// entitlement table is a number of days and the amount due. Amounts come back rounded to three
// decimals, which the expected figures rely on.
QDateTime hired() {
    return QDateTime(QDate(2010, 1, 1), QTime(0, 0));
}

} // namespace

TEST(PayrollRules, EntitlementFollowsTheTableOfYearsOfService) {
    // For a salary of 1000: a year within the first five earns 576.923, so 1825 days give
    // 2884.615. From there a year earns a full 1000, and day 1826 adds 1000 / 365 = 2.740. Day
    // 7343 would pass 18000, where the amount stops.
    const struct {
        int days;
        double expected;
    } cases[] = {
        {364, 575.342},   {365, 576.923},    {1095, 1730.769}, {1825, 2884.615}, {1826, 2887.355},
        {3650, 7884.615}, {7342, 17999.684}, {7343, 18000.0},  {9000, 18000.0},  {0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kuwaitEndOfServiceEntitlement(hired().addDays(c.days), hired(), 1000.0), c.expected)
            << c.days << " days";
}

TEST(PayrollRules, EntitlementIsZeroWithoutSalaryOrService) {
    const QDateTime end = hired().addDays(2000);
    EXPECT_EQ(kuwaitEndOfServiceEntitlement(end, hired(), 0.0), 0.0);
    EXPECT_EQ(kuwaitEndOfServiceEntitlement(end, hired(), -100.0), 0.0);
    EXPECT_EQ(kuwaitEndOfServiceEntitlement(hired(), end, 1000.0), 0.0) << "end before hire";
    // An hour later on the hire date is no whole day of service.
    EXPECT_EQ(kuwaitEndOfServiceEntitlement(hired().addSecs(3600), hired(), 1000.0), 0.0) << "same day";
}

TEST(PayrollRules, ProposedDeductionIsTheSmallestOfThreeAndNeverNegative) {
    EXPECT_EQ(proposedAdvanceDeduction(100.0, 300.0, 1000.0), 100.0);
    EXPECT_EQ(proposedAdvanceDeduction(300.0, 300.0, 250.0), 250.0) << "capped at salary + allowances";
    EXPECT_EQ(proposedAdvanceDeduction(0.0, 0.0, 1000.0), 0.0);
    EXPECT_EQ(proposedAdvanceDeduction(-5.0, 0.0, 1000.0), 0.0);
    EXPECT_EQ(proposedAdvanceDeduction(33.33349, 50.0, 1000.0), 33.333);

    EXPECT_EQ(advanceInstallmentDue(400.0, 200.0), 200.0);
    EXPECT_EQ(advanceInstallmentDue(100.0, 200.0), 100.0) << "installment above what is open";
    EXPECT_EQ(advanceInstallmentDue(300.0, 0.0), 300.0) << "no installment: all of it";
    EXPECT_EQ(advanceInstallmentDue(0.0, 200.0), 0.0);
}

TEST(PayrollRules, RecoveryTakesTheOldestAdvancesFirst) {
    // 500 (installment 200) before 300: 600 clears the first and takes 100 of the second.
    EXPECT_EQ(allocateAdvanceRecovery({500.0, 300.0}, 600.0), (std::vector<double>{500.0, 100.0}));
    // A settled advance still gets its entry, 0.0, so result and input match by position.
    EXPECT_EQ(allocateAdvanceRecovery({0.0, 300.0}, 100.0), (std::vector<double>{0.0, 100.0}))
        << "settled advances are skipped";
    // The sum handed out may be less than the amount given: 200 of 500.
    EXPECT_EQ(allocateAdvanceRecovery({200.0}, 500.0), (std::vector<double>{200.0}))
        << "the rest goes nowhere";
    EXPECT_EQ(allocateAdvanceRecovery({200.0}, 0.0004), (std::vector<double>{0.0})) << "within tolerance";
    EXPECT_TRUE(allocateAdvanceRecovery({}, 100.0).empty());
}

TEST(PayrollRules, EndOfServiceSplitKeepsAdvancesBackAndChargesTheGap) {
    // expected lists payout, provision, offset, cashPart and difference. The offset stops at the
    // payout: 300 of advances against 100 keep back 100 and leave no cash.
    const struct {
        double amount, accrued, advances;
        EndOfServiceSplit expected;
    } cases[] = {
        {2000.0, 1500.0, 300.0, {2000.0, 1500.0, 300.0, 1700.0, 500.0}},
        {1000.0, 1500.0, 0.0, {1000.0, 1500.0, 0.0, 1000.0, -500.0}},
        {100.0, 0.0, 300.0, {100.0, 0.0, 100.0, 0.0, 100.0}},
        {0.0, 0.0, 0.0, {0.0, 0.0, 0.0, 0.0, 0.0}},
        {100.00049, 49.99951, 0.0, {100.0, 50.0, 0.0, 100.0, 50.0}},
    };
    for (const auto& c : cases) {
        // The last case shows that the difference comes from the rounded parts: 100.0 - 50.0 =
        // 50.0, where the raw amounts would give 50.00098, rounded to 50.001.
        const EndOfServiceSplit s = splitEndOfService(c.amount, c.accrued, c.advances);
        EXPECT_EQ(s.payout, c.expected.payout);
        EXPECT_EQ(s.provision, c.expected.provision);
        EXPECT_EQ(s.offset, c.expected.offset);
        EXPECT_EQ(s.cashPart, c.expected.cashPart);
        EXPECT_EQ(s.difference, c.expected.difference) << c.amount;
    }
}

TEST(PayrollRules, RunAndEmployeeNumbers) {
    EXPECT_EQ(payrollRunNumber(2025, 3), QStringLiteral("PAY-2025-03"));
    EXPECT_EQ(payrollRunNumber(2025, 12), QStringLiteral("PAY-2025-12"));
    EXPECT_EQ(employeeCode(1), QStringLiteral("EMP-0001"));
    EXPECT_EQ(employeeCode(10), QStringLiteral("EMP-0010"));
    // Four digits are the least width; a longer number is not cut.
    EXPECT_EQ(employeeCode(10000), QStringLiteral("EMP-10000"));
}
