// Declaration of inventory_items, and the sku rule of a product's item.
#include "tables/inventory_items.h"

namespace tamvoria {

// Describes the stock item table and derives the sku that ties an item to its product. The two
// halves meet in the unique key: the schema allows a sku once per tenant, and the function below
// produces the text stored under it. The schema is built once and shared, while the sku function
// keeps no state and gives the same answer for the same input.
const TableSchema& InventoryItem::schema() {
    // Defaults such as unit "piece" and track_stock true also stand in the struct and must be
    // changed in both places. Warehouse and category are optional members, so an item may have
    // neither.
    static const TableSchema s =
        SchemaBuilder<InventoryItem>("inventory_items", "InventoryItem", "InventoryItemsCompanion")
            .col(&InventoryItem::id, "id")
            .max(36)
            .col(&InventoryItem::tenantId, "tenant_id")
            .max(36)
            .col(&InventoryItem::warehouseId, "warehouse_id")
            .max(36)
            .references("warehouses", "id")
            .col(&InventoryItem::categoryId, "category_id")
            .max(36)
            .references("inventory_categories", "id")
            .col(&InventoryItem::sku, "sku")
            .max(50)
            .col(&InventoryItem::name, "name")
            .max(255)
            .col(&InventoryItem::nameAr, "name_ar")
            .max(255)
            .col(&InventoryItem::description, "description")
            .col(&InventoryItem::unit, "unit")
            .max(20)
            .def(QStringLiteral("piece"))
            .col(&InventoryItem::quantity, "quantity")
            .def(0.0)
            .col(&InventoryItem::unitCost, "unit_cost")
            .def(0.0)
            .col(&InventoryItem::sellingPrice, "selling_price")
            .def(0.0)
            .col(&InventoryItem::currency, "currency")
            .max(3)
            .def(QStringLiteral("SDG"))
            .col(&InventoryItem::reorderLevel, "reorder_level")
            .col(&InventoryItem::barcode, "barcode")
            .max(50)
            .col(&InventoryItem::isActive, "is_active")
            .def(true)
            .col(&InventoryItem::trackStock, "track_stock")
            .def(true)
            .col(&InventoryItem::inventoryAccountId, "inventory_account_id")
            .max(36)
            .col(&InventoryItem::cogsAccountId, "cogs_account_id")
            .max(36)
            .col(&InventoryItem::salesAccountId, "sales_account_id")
            .max(36)
            .col(&InventoryItem::expiryDate, "expiry_date")
            .col(&InventoryItem::batchNumber, "batch_number")
            .max(50)
            .col(&InventoryItem::extraField1, "extra_field1")
            .max(100)
            .col(&InventoryItem::extraField2, "extra_field2")
            .max(100)
            .col(&InventoryItem::extraField3, "extra_field3")
            .max(100)
            .stamps()
            .syncState()
            .primaryKey({"id"})
            // Covers deactivated rows too: a deactivated item keeps its sku.
            .unique({"tenant_id", "sku"})
            .build();
    return s;
}

// Changing this rule would stop items already stored from being found by their old sku.
QString inventorySkuFor(const std::optional<QString>& productCode, const QString& productId) {
    // A missing code becomes an empty string, so missing and blank codes share the fallback below.
    // Blanks inside the code are kept.
    const QString code = productCode ? productCode->trimmed() : QString();
    // " A-1 " gives "A-1", and "   " gives the product id. Two products of one tenant whose codes
    // differ only in outer blanks get the same sku and clash on the unique key.
    return code.isEmpty() ? productId : code;
}

} // namespace tamvoria
