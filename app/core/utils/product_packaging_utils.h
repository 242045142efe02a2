// The units a product can be sold in: its base unit and up to two packagings
// (a dispensing unit such as a strip, a pack unit such as a box), the unit a
// new sale line starts with, and the option for a unit stored on a line.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

struct Product;

struct ProductSaleUnitOption {
    QString unit;        // as shown and stored on a sale line
    double factor = 1.0; // base units in one of this unit
    double price = 0.0;  // sale price of one of this unit
    bool isBase = false;

    bool operator==(const ProductSaleUnitOption&) const = default;
};

// Base first, then the dispensing and the pack unit where each has a non-blank
// name, a factor above 1 and a name not offered already. A packaging without
// its own price costs the base price times its factor.
std::vector<ProductSaleUnitOption> buildProductSaleUnitOptions(const Product& product);
// The dispensing unit when offered, else the pack unit, else the base unit.
ProductSaleUnitOption resolveDefaultProductSaleUnit(const Product& product);
// The option named exactly by the trimmed unit, else the default.
ProductSaleUnitOption resolveProductSaleUnit(const Product& product, const std::optional<QString>& unit);
// Whether the screens offer a unit choice at all.
bool productHasPackagedUnits(const Product& product);

} // namespace tamvoria
