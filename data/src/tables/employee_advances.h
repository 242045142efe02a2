// employee_advances: advances on salary paid to an employee, and how much of
// each the payroll runs or the end-of-service settlement have recovered.
// Rows are only ever inserted and then have recovered_amount raised.
#pragma once

#include "tables/table.h"

#include <vector>

namespace tamvoria {

struct EmployeeAdvance {
    QString id;
    QString tenantId;
    QString employeeId;
    QDateTime advanceDate;
    double amount = 0.0;
    double monthlyInstallment = 0.0;
    double recoveredAmount = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> notes;
    std::optional<QString> transactionId;
    QDateTime createdAt;

    // The part still to be recovered; recovery never takes more than this.
    double remainingAmount() const { return amount - recoveredAmount; }

    static const TableSchema& schema();
    bool operator==(const EmployeeAdvance&) const = default;
};

using EmployeeAdvancesTable = Table<EmployeeAdvance>;
using EmployeeAdvancesCompanion = Companion<EmployeeAdvance>;

// An employee's outstanding advances: the sum of the remaining amounts, not
// rounded, 0 for none.
double outstandingTotal(const std::vector<EmployeeAdvance>& advances);

} // namespace tamvoria
