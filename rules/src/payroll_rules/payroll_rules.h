// The pure rules of payroll: the end-of-service gratuity, the advance
// deduction a new run proposes, how a recovery spreads over open advances,
// the split of an end-of-service payout, and the numbering of runs and
// employees. No database: the payroll service feeds them rows it has read.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

// Amounts of payroll checks and advance recovery closer than this count as equal.
inline constexpr double kPayrollTolerance = 0.0005;

// The gratuity for a service from hireDate to endDate at this monthly salary:
// 15/26 of a month's salary per year for the first five years, one month per
// year after that, part years pro rata, at most 18 months; rounded to 3
// decimals. Years are whole calendar days between the local dates / 365, so a
// clock change inside the service neither adds nor loses a day. 0 for a salary
// of 0 or less or an end not after the hire.
double kuwaitEndOfServiceEntitlement(const QDateTime& endDate, const QDateTime& hireDate,
                                     double monthlySalary);

// What a new run proposes to recover from one open advance: its monthly
// installment when that is above 0 and below the open amount, else the whole
// open amount; 0 for an advance already settled.
double advanceInstallmentDue(double openAmount, double monthlyInstallment);

// A new run's proposed advance deduction: the smallest of the installments
// due, the outstanding advances and the month's salary plus allowances, at
// least 0, rounded to 3 decimals.
double proposedAdvanceDeduction(double installmentsDue, double outstanding, double salaryAndAllowances);

// The part of `amount` each advance takes, oldest first: each takes what is
// open on it until the amount is used up (a rest of kPayrollTolerance or less
// is left). A rest beyond the last advance is applied nowhere. Parts are
// unrounded; the caller rounds the new recovered totals.
std::vector<double> allocateAdvanceRecovery(const std::vector<double>& openAmounts, double amount);

// How an end-of-service payout is booked, every figure rounded to 3 decimals:
// the accrued provision is used up, the open advances are kept back from the
// payout, the rest is paid out, and the gap between payout and provision goes
// to (or is released from) the end-of-service expense.
struct EndOfServiceSplit {
    double payout = 0.0;     // P
    double provision = 0.0;  // Acc, debited when above 0
    double offset = 0.0;     // advances cleared, min(open advances, P)
    double cashPart = 0.0;   // P - offset, paid in cash or by bank
    double difference = 0.0; // P - Acc: expense when above 0, release when below
};
EndOfServiceSplit splitEndOfService(double amount, double accrued, double outstandingAdvances);

// "PAY-2025-03" for March 2025.
QString payrollRunNumber(int year, int month);

// "EMP-0001" for 1; at least four digits.
QString employeeCode(qint64 number);

} // namespace tamvoria
