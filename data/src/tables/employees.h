// employees: the staff register of every company, with monthly pay, how the
// employee is paid, whether the service has ended and the one end-of-service
// settlement. Rows are never deleted; an employee leaves by the status
// "terminated", and the settlement columns are written once.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Employee {
    QString id;
    QString tenantId;
    QString code;
    QString name;
    std::optional<QString> civilId;
    std::optional<QString> jobTitle;
    std::optional<QString> department;
    std::optional<QString> phone;
    QDateTime hireDate;
    double basicSalary = 0.0;
    double allowances = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> bankAccount;
    QString status = QStringLiteral("active");
    std::optional<QDateTime> terminationDate;
    std::optional<double> eosPaidAmount;
    std::optional<QDateTime> eosPaidAt;
    std::optional<QString> eosTransactionId;
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;

    static const TableSchema& schema();
    bool operator==(const Employee&) const = default;
};

using EmployeesTable = Table<Employee>;
using EmployeesCompanion = Companion<Employee>;

} // namespace tamvoria
