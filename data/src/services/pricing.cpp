// Default sale prices and price warnings.
#include "services/pricing.h"

namespace tamvoria {

namespace {

// Derives a default sale price from a product, price level and unit, and separately tests a line's
// net price per base unit against cost and minimum; the tolerance lets a price lying no more than
// 0.0005 under a limit pass.
constexpr double kPriceCheckTolerance = 0.0005;

} // namespace

QString toString(PriceWarningKind kind) {
    return kind == PriceWarningKind::belowMinimum ? QStringLiteral("PriceWarningKind.belowMinimum")
                                                  : QStringLiteral("PriceWarningKind.belowCost");
}

double salePriceFor(const Product& product, const QString& priceLevel,
                    const std::optional<ProductUnit>& unit) {
    const double factor = unit ? unit->factor : 1.0;
    // Tested before the unit's own price, so it wins over it: wholesale 2 with factor 12 gives 24
    // even if the unit is priced at 30.
    if (priceLevel == u"wholesale" && product.wholesalePrice.value_or(0.0) > 0.0)
        return *product.wholesalePrice * factor;
    if (unit && unit->salePrice)
        return *unit->salePrice;
    return product.unitPrice * factor;
}

std::optional<PriceWarning> checkSalePrice(const Product& product, double baseQuantity, double netAmount) {
    // The negated test also catches NaN, along with zero and negative quantities, before the
    // division.
    if (!(baseQuantity > 0.0))
        return std::nullopt;
    const double netUnitPrice = netAmount / baseQuantity;
    // Services have no cost of their own to fall below.
    if (product.productType == u"product" && product.costPrice > 0.0 &&
        netUnitPrice < product.costPrice - kPriceCheckTolerance)
        return PriceWarning{product, PriceWarningKind::belowCost, netUnitPrice, product.costPrice};
    const double minimum = product.minSalePrice.value_or(0.0);
    if (minimum > 0.0 && netUnitPrice < minimum - kPriceCheckTolerance)
        return PriceWarning{product, PriceWarningKind::belowMinimum, netUnitPrice, minimum};
    return std::nullopt;
}

} // namespace tamvoria
