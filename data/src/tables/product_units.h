// product_units: further sale units of a product beyond its base unit and its
// two fixed larger units, each with base units per unit and an optional price.
// A product's units are replaced as a whole set (delete, then insert in list
// order), never updated; the rows carry no tenant and outlive a soft-deleted product.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct ProductUnit {
    QString id;
    QString productId;
    QString unitName;
    double factor = 0.0;
    std::optional<double> salePrice;
    qint64 sortOrder = 0;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const ProductUnit&) const = default;
};

using ProductUnitsTable = Table<ProductUnit>;
using ProductUnitsCompanion = Companion<ProductUnit>;

} // namespace tamvoria
