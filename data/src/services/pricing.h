// Sale pricing: the default price of a unit of a product for a customer's
// price level, and the warning a sales line earns when it sells below cost or
// below the product's minimum price. Pure functions over the product row; a
// warning never blocks a sale, the screens ask the user to confirm instead.
#pragma once

#include "tables/product_units.h"
#include "tables/products.h"

#include <optional>

namespace tamvoria {

enum class PriceWarningKind { belowCost, belowMinimum };

// "PriceWarningKind.belowCost", "PriceWarningKind.belowMinimum".
QString toString(PriceWarningKind kind);

struct PriceWarning {
    Product product;
    PriceWarningKind kind = PriceWarningKind::belowCost;
    double netUnitPrice = 0.0; // the line's net amount per base unit
    double limitPrice = 0.0;   // the cost, or the minimum sale price
};

// Price of one `unit` (the base unit without one): at the "wholesale" level a
// product's wholesale price above 0 wins, times the unit's factor; otherwise
// the unit's own price, else the retail price times the factor. Unrounded.
double salePriceFor(const Product& product, const QString& priceLevel,
                    const std::optional<ProductUnit>& unit = std::nullopt);

// The warning of a line selling `baseQuantity` base units for `netAmount`
// (after discounts, before tax, in the base currency), or none. Below cost
// (stock goods only) is tested first, then below the minimum sale price, each
// with a tolerance of 0.0005 per unit.
std::optional<PriceWarning> checkSalePrice(const Product& product, double baseQuantity, double netAmount);

} // namespace tamvoria
