// Declaration of product_barcodes.
#include "tables/product_barcodes.h"

namespace tamvoria {

// Describes the product_barcodes table, whose unique pair keeps a barcode from being stored twice
// for one tenant, even under two products, while another tenant may use the same one.
const TableSchema& ProductBarcode::schema() {
    // stamps() adds created_at alone, since the row has neither updatedAt nor deletedAt.
    static const TableSchema s =
        SchemaBuilder<ProductBarcode>("product_barcodes", "ProductBarcode", "ProductBarcodesCompanion")
            .col(&ProductBarcode::id, "id")
            .max(36)
            .col(&ProductBarcode::tenantId, "tenant_id")
            .max(36)
            .col(&ProductBarcode::productId, "product_id")
            .max(36)
            .references("products", "id")
            .col(&ProductBarcode::barcode, "barcode")
            .max(50)
            // Matched by text against product_units.unit_name; no declared reference.
            .col(&ProductBarcode::unitName, "unit_name")
            .max(30)
            .stamps()
            .primaryKey({"id"})
            .unique({"tenant_id", "barcode"})
            .build();
    return s;
}

} // namespace tamvoria
