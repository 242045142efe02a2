// debt_payments: the payment history of the debts, one row per payment against
// one debt. Rows are never edited; later only the journal entry link is filled
// in and a reversal sets deleted_at, which keeps the row but takes it out of
// the live payments.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct DebtPayment {
    QString id;
    QString debtId;
    double amount = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> notes;
    QDateTime paymentDate;
    std::optional<QString> transactionId;
    QDateTime createdAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const DebtPayment&) const = default;
};

using DebtPaymentsTable = Table<DebtPayment>;
using DebtPaymentsCompanion = Companion<DebtPayment>;

} // namespace tamvoria
