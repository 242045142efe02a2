// payroll_lines: one employee's earnings and deductions in one payroll run,
// the end-of-service provision accrued at approval, and how the net is paid.
// A line has no tenant of its own: it belongs to the tenant of its run.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct PayrollLine {
    QString id;
    QString runId;
    QString employeeId;
    double basicSalary = 0.0;
    double allowances = 0.0;
    double overtime = 0.0;
    double otherEarnings = 0.0;
    double absenceDeduction = 0.0;
    double otherDeductions = 0.0;
    double advanceDeduction = 0.0;
    double eosAccrual = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> notes;

    // Derived, never stored, not rounded. The end-of-service accrual is a
    // provision, not pay, so it counts in neither.
    double gross() const {
        return basicSalary + allowances + overtime + otherEarnings - absenceDeduction - otherDeductions;
    }
    double net() const { return gross() - advanceDeduction; }

    static const TableSchema& schema();
    bool operator==(const PayrollLine&) const = default;
};

using PayrollLinesTable = Table<PayrollLine>;
using PayrollLinesCompanion = Companion<PayrollLine>;

} // namespace tamvoria
