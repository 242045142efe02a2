// debts: what a contact owes the company (receivable) or the company owes a
// contact (payable), in the debt's own currency, with what is still open of it.
// The table ties nothing together: remaining amount and status are kept in step
// by the debt rules (tables/debt_rules.h) and the services that apply them.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Debt {
    QString id;
    QString tenantId;
    QString contactId;
    QString debtType;
    double originalAmount = 0.0;
    double remainingAmount = 0.0;
    QString currency = QStringLiteral("SDG");
    std::optional<double> exchangeRate;
    std::optional<QString> description;
    std::optional<QDateTime> dueDate;
    QDateTime debtDate;
    QString status = QStringLiteral("open");
    std::optional<QString> transactionId;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Debt&) const = default;
};

using DebtsTable = Table<Debt>;
using DebtsCompanion = Companion<Debt>;

} // namespace tamvoria
