// transactions: the header of one journal entry. The amounts live in its lines
// (transaction_lines); the header keeps no totals. Status runs
//   1. "draft"  when created, posted_at null;
//   2. "posted" from a draft only, posted_at set; never changes again, a
//      reversing entry (original_transaction_id = this id) cancels it;
//   3. "void"   from any status but "posted".
// The table checks none of this; the ledger services do.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Transaction {
    QString id;
    QString tenantId;
    QString journalId;
    QString createdById = QStringLiteral("system");
    std::optional<QString> reversedById;
    std::optional<QString> originalTransactionId;
    std::optional<QString> transactionNumber;
    std::optional<QString> reference;
    QDateTime transactionDate;
    std::optional<QString> description;
    QString status = QStringLiteral("draft");
    std::optional<QString> metadata;
    std::optional<QDateTime> postedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    qint64 serverVersion = 0;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Transaction&) const = default;
};

using TransactionsTable = Table<Transaction>;
using TransactionsCompanion = Companion<Transaction>;

} // namespace tamvoria
