// Declaration of products, and which of its two fixed larger units are packaging units.
#include "tables/products.h"

#include "tables/invoice_line_rules.h"

namespace tamvoria {

// Binds the product row to its table and tells from a row's own fields which larger units it
// offers. schema() builds the column list once, and the generic reading, text, hash and change-set
// code works from that one object. The two methods after it leave the test to isPackagingUnit, one
// passing the dispensing name and factor and the other the pack pair, so both units follow the
// same rule.
const TableSchema& Product::schema() {
    // Whether a column takes null follows from the member's type: cost_price is a plain double
    // with default 0, while wholesale_price is optional, so an unset price stays distinct from a
    // price of 0. The defaults repeat the struct's initialisers and must change with them:
    // asInserted() uses these for absent columns, a default-constructed Product the others. code
    // may be null, and SQLite treats nulls in a unique key as distinct, so a tenant can have many
    // products without a code. syncState() adds no server_version, because Product has no such
    // field.
    static const TableSchema s = SchemaBuilder<Product>("products", "Product", "ProductsCompanion")
                                     .col(&Product::id, "id")
                                     .max(36)
                                     .col(&Product::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Product::productType, "product_type")
                                     .max(20)
                                     .col(&Product::code, "code")
                                     .max(50)
                                     .col(&Product::name, "name")
                                     .max(255)
                                     .col(&Product::nameAr, "name_ar")
                                     .max(255)
                                     .col(&Product::genericName, "generic_name")
                                     .max(255)
                                     .col(&Product::genericNameAr, "generic_name_ar")
                                     .max(255)
                                     .col(&Product::description, "description")
                                     .col(&Product::category, "category")
                                     .max(100)
                                     .col(&Product::unitPrice, "unit_price")
                                     .def(0.0)
                                     .col(&Product::costPrice, "cost_price")
                                     .def(0.0)
                                     .col(&Product::wholesalePrice, "wholesale_price")
                                     .col(&Product::minSalePrice, "min_sale_price")
                                     .col(&Product::unit, "unit")
                                     .max(20)
                                     .def(QStringLiteral("piece"))
                                     .col(&Product::dispensingUnit, "dispensing_unit")
                                     .max(20)
                                     .col(&Product::dispensingUnitFactor, "dispensing_unit_factor")
                                     .col(&Product::dispensingUnitPrice, "dispensing_unit_price")
                                     .col(&Product::packUnit, "pack_unit")
                                     .max(20)
                                     .col(&Product::packUnitFactor, "pack_unit_factor")
                                     .col(&Product::packUnitPrice, "pack_unit_price")
                                     .col(&Product::taxRate, "tax_rate")
                                     .def(0.0)
                                     .col(&Product::currency, "currency")
                                     .max(3)
                                     .def(QStringLiteral("SDG"))
                                     .col(&Product::revenueAccountId, "revenue_account_id")
                                     .max(36)
                                     .col(&Product::expenseAccountId, "expense_account_id")
                                     .max(36)
                                     .col(&Product::inventoryAccountId, "inventory_account_id")
                                     .max(36)
                                     .col(&Product::trackInventory, "track_inventory")
                                     .def(true)
                                     .col(&Product::stockQuantity, "stock_quantity")
                                     .def(0.0)
                                     .col(&Product::reorderLevel, "reorder_level")
                                     .col(&Product::barcode, "barcode")
                                     .max(50)
                                     .col(&Product::imageUrl, "image_url")
                                     .col(&Product::notes, "notes")
                                     .col(&Product::expiryDate, "expiry_date")
                                     .col(&Product::batchNumber, "batch_number")
                                     .max(50)
                                     .col(&Product::shelfLocation, "shelf_location")
                                     .max(50)
                                     .col(&Product::extraField1, "extra_field1")
                                     .max(100)
                                     .col(&Product::extraField2, "extra_field2")
                                     .max(100)
                                     .col(&Product::extraField3, "extra_field3")
                                     .max(100)
                                     .col(&Product::isActive, "is_active")
                                     .def(true)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     // The product form recognises SQLite's message for this key by
                                     // its table and column names in this order.
                                     .unique({"tenant_id", "code"})
                                     .build();
    // The reference stays valid until the program ends. ChangeSet stores this address and its
    // operator== compares schema addresses, so product change sets can be equal only because every
    // call returns the same object.
    return s;
}

// Looks at name and factor but not at the price, so a unit whose dispensingUnitPrice is null is
// still offered. With the name "strip", a factor of 10 gives true and a factor of 1 gives false.
bool Product::offersDispensingUnit() const {
    return isPackagingUnit(dispensingUnit, dispensingUnitFactor);
}

// Does not depend on offersDispensingUnit(): a product may offer a pack unit alone. A factor of 24
// under a blank name gives false, as does a name with a factor of 0.5.
bool Product::offersPackUnit() const {
    return isPackagingUnit(packUnit, packUnitFactor);
}

} // namespace tamvoria
