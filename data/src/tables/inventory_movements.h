// inventory_movements: the stock ledger, one appended row per change of an
// item's stock on hand. No tenant column: a movement belongs to its item's
// tenant, so readers join inventory_items on item_id. A row changes only by
// getting its journal-entry link once or being re-pointed from a legacy item;
// readers break ties between movements by the implicit rowid (insertion order).
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct InventoryMovement {
    QString id;
    QString itemId;
    QString movementType;
    double quantity = 0.0;
    double unitCost = 0.0;
    double balanceAfter = 0.0;
    std::optional<QString> reason;
    std::optional<QString> reference;
    std::optional<QString> transactionId;
    std::optional<QString> invoiceId;
    std::optional<QString> notes;
    QDateTime movementDate;
    QDateTime createdAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const InventoryMovement&) const = default;
};

using InventoryMovementsTable = Table<InventoryMovement>;
using InventoryMovementsCompanion = Companion<InventoryMovement>;

} // namespace tamvoria
