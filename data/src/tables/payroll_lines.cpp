// Declaration of payroll_lines. Links to the run and the employee are declared
// but not enforced; the payroll service deletes a run's lines with the run.
#include "tables/payroll_lines.h"

namespace tamvoria {

// Maps the stored fields of a payroll line to columns. The amounts default to 0, so an insert need
// name only those that apply, while gross() and net() have no column and are computed from the
// row.
const TableSchema& PayrollLine::schema() {
    // max(), def() and references() change the column added last, so each must follow its own
    // col(). Key names are looked up among the columns already added and an unknown one throws
    // std::logic_error, so the keys come last. The unique pair allows an employee one line per
    // run.
    static const TableSchema s =
        SchemaBuilder<PayrollLine>("payroll_lines", "PayrollLine", "PayrollLinesCompanion")
            .col(&PayrollLine::id, "id")
            .max(36)
            .col(&PayrollLine::runId, "run_id")
            .max(36)
            .references("payroll_runs", "id")
            .col(&PayrollLine::employeeId, "employee_id")
            .max(36)
            .references("employees", "id")
            .col(&PayrollLine::basicSalary, "basic_salary")
            .def(0.0)
            .col(&PayrollLine::allowances, "allowances")
            .def(0.0)
            .col(&PayrollLine::overtime, "overtime")
            .def(0.0)
            .col(&PayrollLine::otherEarnings, "other_earnings")
            .def(0.0)
            .col(&PayrollLine::absenceDeduction, "absence_deduction")
            .def(0.0)
            .col(&PayrollLine::otherDeductions, "other_deductions")
            .def(0.0)
            .col(&PayrollLine::advanceDeduction, "advance_deduction")
            .def(0.0)
            .col(&PayrollLine::eosAccrual, "eos_accrual")
            .def(0.0)
            .col(&PayrollLine::paymentMethod, "payment_method")
            .max(10)
            .def(QStringLiteral("cash"))
            .col(&PayrollLine::notes, "notes")
            .primaryKey({"id"})
            .unique({"run_id", "employee_id"})
            .build();
    return s;
}

} // namespace tamvoria
