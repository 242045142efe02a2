// Declaration of employee_advances. The paying journal entry is linked by id
// only, without a REFERENCES clause; the employee link is declared but, like
// every reference, not enforced.
#include "tables/employee_advances.h"

namespace tamvoria {

const TableSchema& EmployeeAdvance::schema() {
    static const TableSchema s =
        SchemaBuilder<EmployeeAdvance>("employee_advances", "EmployeeAdvance", "EmployeeAdvancesCompanion")
            .col(&EmployeeAdvance::id, "id")
            .max(36)
            .col(&EmployeeAdvance::tenantId, "tenant_id")
            .max(36)
            .col(&EmployeeAdvance::employeeId, "employee_id")
            .max(36)
            .references("employees", "id")
            .col(&EmployeeAdvance::advanceDate, "advance_date")
            .col(&EmployeeAdvance::amount, "amount")
            .col(&EmployeeAdvance::monthlyInstallment, "monthly_installment")
            .def(0.0)
            .col(&EmployeeAdvance::recoveredAmount, "recovered_amount")
            .def(0.0)
            .col(&EmployeeAdvance::paymentMethod, "payment_method")
            .max(10)
            .def(QStringLiteral("cash"))
            .col(&EmployeeAdvance::notes, "notes")
            .col(&EmployeeAdvance::transactionId, "transaction_id")
            .max(36)
            .stamps()
            .primaryKey({"id"})
            .build();
    return s;
}

double outstandingTotal(const std::vector<EmployeeAdvance>& advances) {
    double total = 0.0;
    for (const auto& a : advances)
        total += a.remainingAmount();
    return total;
}

} // namespace tamvoria
