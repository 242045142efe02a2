// Declaration of product_units.
#include "tables/product_units.h"

namespace tamvoria {

// Describes the product_units table, where a unit name can occur once per product, so replacing a
// set must delete the old rows before a name is inserted again.
const TableSchema& ProductUnit::schema() {
    // factor has no default here: if a change set omits it, asInserted() leaves the struct's 0.0.
    static const TableSchema s =
        SchemaBuilder<ProductUnit>("product_units", "ProductUnit", "ProductUnitsCompanion")
            .col(&ProductUnit::id, "id")
            .max(36)
            .col(&ProductUnit::productId, "product_id")
            .max(36)
            .references("products", "id")
            .col(&ProductUnit::unitName, "unit_name")
            .max(30)
            .col(&ProductUnit::factor, "factor")
            .col(&ProductUnit::salePrice, "sale_price")
            .col(&ProductUnit::sortOrder, "sort_order")
            .def(0)
            .stamps()
            .primaryKey({"id"})
            .unique({"product_id", "unit_name"})
            .build();
    return s;
}

} // namespace tamvoria
