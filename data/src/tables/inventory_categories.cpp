// Declaration of inventory_categories.
#include "tables/inventory_categories.h"

namespace tamvoria {

const TableSchema& InventoryCategory::schema() {
    static const TableSchema s =
        SchemaBuilder<InventoryCategory>("inventory_categories", "InventoryCategory",
                                         "InventoryCategoriesCompanion")
            .col(&InventoryCategory::id, "id")
            .max(36)
            .col(&InventoryCategory::tenantId, "tenant_id")
            .max(36)
            .col(&InventoryCategory::name, "name")
            .max(100)
            .col(&InventoryCategory::nameAr, "name_ar")
            .max(100)
            // A tree was planned; nothing writes a parent, and no reference is declared.
            .col(&InventoryCategory::parentId, "parent_id")
            .max(36)
            .col(&InventoryCategory::description, "description")
            .stamps()
            .syncState()
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
