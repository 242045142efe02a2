// payroll_runs: one monthly payroll per company and calendar month, with its
// status and the journal entries posted at approval and at payment.
// States, moving forward only: 1. draft (lines editable, deletable),
// 2. approved (accrual entry posted), 3. paid (payment entry posted; final).
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct PayrollRun {
    QString id;
    QString tenantId;
    QString runNumber;
    qint64 periodYear = 0;
    qint64 periodMonth = 0;
    QString status = QStringLiteral("draft");
    std::optional<QString> approvalTransactionId;
    std::optional<QString> paymentTransactionId;
    std::optional<QDateTime> approvedAt;
    std::optional<QDateTime> paidAt;
    std::optional<QString> notes;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const PayrollRun&) const = default;
};

using PayrollRunsTable = Table<PayrollRun>;
using PayrollRunsCompanion = Companion<PayrollRun>;

} // namespace tamvoria
