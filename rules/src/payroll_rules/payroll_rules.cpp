// Payroll rules. Amounts are doubles rounded half away from zero to 3
// decimals, as every posting is, so the service and the screens agree.
#include "payroll_rules/payroll_rules.h"

#include "decimal_utils/rounding.h"

#include <algorithm>

namespace tamvoria {

double kuwaitEndOfServiceEntitlement(const QDateTime& endDate, const QDateTime& hireDate,
                                     double monthlySalary) {
    if (!(monthlySalary > 0.0))
        return 0.0;
    if (!(endDate > hireDate))
        return 0.0;
    // Calendar days, not elapsed time / 24 h: a spring clock change inside the
    // service makes one day 23 hours long and would cost the employee a day.
    const qint64 days = hireDate.toLocalTime().date().daysTo(endDate.toLocalTime().date());
    if (days <= 0)
        return 0.0;
    const double years = static_cast<double>(days) / 365.0;
    double months = std::min(years, 5.0) * 15.0 / 26.0 + std::max(years - 5.0, 0.0);
    months = std::min(months, 18.0);
    return round3(months * monthlySalary);
}

double advanceInstallmentDue(double openAmount, double monthlyInstallment) {
    if (!(openAmount > 0.0))
        return 0.0;
    if (monthlyInstallment > 0.0 && monthlyInstallment < openAmount)
        return monthlyInstallment;
    return openAmount;
}

double proposedAdvanceDeduction(double installmentsDue, double outstanding, double salaryAndAllowances) {
    const double smallest = std::min({installmentsDue, outstanding, salaryAndAllowances});
    return round3(std::max(smallest, 0.0));
}

std::vector<double> allocateAdvanceRecovery(const std::vector<double>& openAmounts, double amount) {
    std::vector<double> parts(openAmounts.size(), 0.0);
    double left = amount;
    for (size_t i = 0; i < openAmounts.size(); ++i) {
        if (left <= kPayrollTolerance)
            break;
        if (openAmounts[i] <= 0.0)
            continue;
        parts[i] = std::min(left, openAmounts[i]);
        left -= parts[i];
    }
    return parts;
}

EndOfServiceSplit splitEndOfService(double amount, double accrued, double outstandingAdvances) {
    EndOfServiceSplit s;
    s.payout = round3(amount);
    s.provision = round3(accrued);
    s.offset = std::min(round3(outstandingAdvances), s.payout);
    s.cashPart = round3(s.payout - s.offset);
    s.difference = round3(s.payout - s.provision);
    return s;
}

QString payrollRunNumber(int year, int month) {
    return QStringLiteral("PAY-%1-%2").arg(year).arg(month, 2, 10, QChar(u'0'));
}

QString employeeCode(qint64 number) {
    return QStringLiteral("EMP-%1").arg(number, 4, 10, QChar(u'0'));
}

} // namespace tamvoria
