// Declaration of employees. The journal entry of a settlement is linked by id
// only, without a REFERENCES clause.
#include "tables/employees.h"

namespace tamvoria {

// Describes the staff table: who the employee is, what is paid each month and how, and the state
// of the service and its settlement. Each column is bound to a struct member, and the generic
// table code gets the finished description through this one function. It is built on first use and
// does not change afterwards.
const TableSchema& Employee::schema() {
    // Column names are plain text that the compiler cannot check against the struct, so the names
    // in the keys have to match the column names above them. The code is unique within a company:
    // two companies may both use E-01, but one company cannot use it twice, even when the first
    // holder is terminated, since status is not part of the key. The settlement columns have no
    // default and stay empty until a settlement is written.
    static const TableSchema s = SchemaBuilder<Employee>("employees", "Employee", "EmployeesCompanion")
                                     .col(&Employee::id, "id")
                                     .max(36)
                                     .col(&Employee::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Employee::code, "code")
                                     .max(20)
                                     .col(&Employee::name, "name")
                                     .max(255)
                                     .col(&Employee::civilId, "civil_id")
                                     .max(30)
                                     .col(&Employee::jobTitle, "job_title")
                                     .max(100)
                                     .col(&Employee::department, "department")
                                     .max(100)
                                     .col(&Employee::phone, "phone")
                                     .max(30)
                                     .col(&Employee::hireDate, "hire_date")
                                     .col(&Employee::basicSalary, "basic_salary")
                                     .def(0.0)
                                     .col(&Employee::allowances, "allowances")
                                     .def(0.0)
                                     .col(&Employee::paymentMethod, "payment_method")
                                     .max(10)
                                     .def(QStringLiteral("cash"))
                                     .col(&Employee::bankAccount, "bank_account")
                                     .max(50)
                                     .col(&Employee::status, "status")
                                     .max(20)
                                     .def(QStringLiteral("active"))
                                     .col(&Employee::terminationDate, "termination_date")
                                     .col(&Employee::eosPaidAmount, "eos_paid_amount")
                                     .col(&Employee::eosPaidAt, "eos_paid_at")
                                     .col(&Employee::eosTransactionId, "eos_transaction_id")
                                     .max(36)
                                     .col(&Employee::notes, "notes")
                                     .stamps()
                                     .primaryKey({"id"})
                                     .unique({"tenant_id", "code"})
                                     .build();
    // The reference remains usable after the call because the schema is static.
    return s;
}

} // namespace tamvoria
