// Declaration of inventory_movements.
#include "tables/inventory_movements.h"

namespace tamvoria {

// Describes the inventory_movements table to the generic table layer by mapping members of
// InventoryMovement to column names. Each col() opens a column and the max() or references() calls
// after it qualify that column, so a qualifier moved along the chain would land on a different
// one. Only item_id is declared as a reference; transaction_id and invoice_id are length-limited
// text with no declared target. createdAt, version and isSynced have no col() call, as the chain
// uses stamps() and syncState() instead.
const TableSchema& InventoryMovement::schema() {
    // Built once, on the first call; C++ makes the initialisation of a local static thread-safe,
    // so callers need no lock or setup step.
    static const TableSchema s = SchemaBuilder<InventoryMovement>("inventory_movements", "InventoryMovement",
                                                                  "InventoryMovementsCompanion")
                                     .col(&InventoryMovement::id, "id")
                                     .max(36)
                                     .col(&InventoryMovement::itemId, "item_id")
                                     .max(36)
                                     .references("inventory_items", "id")
                                     .col(&InventoryMovement::movementType, "movement_type")
                                     .max(20)
                                     .col(&InventoryMovement::quantity, "quantity")
                                     .col(&InventoryMovement::unitCost, "unit_cost")
                                     .col(&InventoryMovement::balanceAfter, "balance_after")
                                     .col(&InventoryMovement::reason, "reason")
                                     .max(50)
                                     .col(&InventoryMovement::reference, "reference")
                                     .max(50)
                                     .col(&InventoryMovement::transactionId, "transaction_id")
                                     .max(36)
                                     .col(&InventoryMovement::invoiceId, "invoice_id")
                                     .max(36)
                                     .col(&InventoryMovement::notes, "notes")
                                     .col(&InventoryMovement::movementDate, "movement_date")
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
