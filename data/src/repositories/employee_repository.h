// EmployeeRepository: a company's register of employees (creation with the
// next "EMP-" code, edits, end and restoration of service, the live list) and
// the read side of their advances: the list, what is still open and what the
// next payroll run proposes to deduct. It writes no journal entries; advances
// are given and recovered by the payroll service.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/employee_advances.h"
#include "tables/employees.h"

#include <QHash>

#include <functional>
#include <memory>

namespace tamvoria {

// The editable data of an employee; empty optional texts should arrive as none.
struct EmployeeFields {
    QString name{};
    QDateTime hireDate{};
    double basicSalary = 0.0;
    double allowances = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> civilId{};
    std::optional<QString> jobTitle{};
    std::optional<QString> department{};
    std::optional<QString> phone{};
    std::optional<QString> bankAccount{};
    std::optional<QString> notes{};
};

class EmployeeRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using EmployeesWatch = QueryWatch<std::vector<Employee>>;

    EmployeeRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // Any tenant, deleted rows included; none for an unknown id.
    std::optional<Employee> getEmployee(const QString& id) const;
    // Refusals: "اسم الموظف مطلوب", "الراتب لا يمكن أن يكون سالباً".
    Employee createEmployee(const QString& tenantId, const EmployeeFields& fields) const;
    // Code, tenant, status and end-of-service fields stay. Unknown id: "الموظف غير موجود".
    Employee updateEmployee(const QString& id, const EmployeeFields& fields) const;
    void terminate(const QString& id, const QDateTime& terminationDate) const;
    void reactivate(const QString& id) const;
    // The company's employees not marked deleted, terminated ones included, by name.
    std::unique_ptr<EmployeesWatch> watchEmployees(const QString& tenantId) const;

    // Oldest first.
    std::vector<EmployeeAdvance> getAdvances(const QString& employeeId) const;
    // Amount minus recovered, summed; not rounded.
    double outstandingAdvances(const QString& employeeId) const;
    // The installments due on the open advances, summed; not rounded.
    double suggestedAdvanceDeduction(const QString& employeeId) const;

    // The advances of every employee of one payroll run (or of a company),
    // oldest first per employee, read in one query.
    QHash<QString, std::vector<EmployeeAdvance>> advancesOfRun(const QString& runId) const;
    QHash<QString, std::vector<EmployeeAdvance>> advancesOfTenant(const QString& tenantId) const;

    // suggestedAdvanceDeduction over advances already read (outstandingTotal
    // gives the open sum).
    static double suggestedDeduction(const std::vector<EmployeeAdvance>& advances);

  private:
    void _validate(const EmployeeFields& fields) const;
    QString _nextCode(const QString& tenantId) const;

    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
};

} // namespace tamvoria
