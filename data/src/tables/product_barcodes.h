// product_barcodes: further barcodes of a product, unique within the tenant,
// each standing for the base unit or for one of the product's units by name.
// The product's main barcode lives in products.barcode, outside this key;
// a product's barcodes are replaced as a whole set together with its units.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct ProductBarcode {
    QString id;
    QString tenantId;
    QString productId;
    QString barcode;
    std::optional<QString> unitName;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const ProductBarcode&) const = default;
};

using ProductBarcodesTable = Table<ProductBarcode>;
using ProductBarcodesCompanion = Companion<ProductBarcode>;

} // namespace tamvoria
