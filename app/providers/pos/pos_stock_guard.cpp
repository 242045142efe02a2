// The counter's stock rules. Comparisons allow for the noise of adding
// fractional quantities (0.1 + 0.2), never for a real shortfall.
#include "providers/pos/pos_stock_guard.h"

namespace tamvoria::pos {

namespace pos_stock_guard_detail {

// Answers the counter's stock questions from a product and the cart's lines, keeping no state and
// changing neither. The cart is first summed per product into base units; that sum then goes to
// stockAllows for one more press, or to stockReading for what is left. The last three functions
// judge one line alone, so other lines of the same product are not in their figure. The refusals
// share one small slack, and a product that does not track inventory is never refused.
constexpr double kNoise = 1e-9;

// With stock 0.3, a wanted 0.1 + 0.2 comes out a hair above 0.3, stays within the slack and
// passes; 0.31 exceeds.
bool exceeds(double wanted, double stock) {
    return wanted > stock + kNoise;
}

} // namespace pos_stock_guard_detail

InCart inCartOf(const PosCartState& cart, const QString& productId) {
    InCart in;
    for (const PosCartItem& line : cart.items()) {
        if (line.product().id != productId)
            continue;
        in.count += line.quantity();
        in.baseQuantity += line.baseQuantity();
    }
    return in;
}

QHash<QString, InCart> inCartByProduct(const PosCartState& cart) {
    QHash<QString, InCart> all;
    for (const PosCartItem& line : cart.items()) {
        InCart& in = all[line.product().id];
        in.count += line.quantity();
        in.baseQuantity += line.baseQuantity();
    }
    return all;
}

double addStep(const Product& product, const std::optional<QString>& unitName, double unitFactor) {
    if (unitName)
        return unitFactor;
    return resolveDefaultProductSaleUnit(product).factor;
}

bool stockAllows(const Product& product, double inCartBase, double step) {
    return !product.trackInventory ||
           !pos_stock_guard_detail::exceeds(inCartBase + step, product.stockQuantity);
}

StockReading stockReading(const Product& product, double inCartBase) {
    StockReading r;
    r.tracked = product.trackInventory;
    if (!r.tracked)
        return r;
    r.remaining = product.stockQuantity - inCartBase;
    r.outOfStock = r.remaining <= pos_stock_guard_detail::kNoise;
    // Out of stock wins over low. With 5 stored and a reorder level of 5, 2 in the cart reads low,
    // 5 in the cart reads out.
    r.lowStock = !r.outOfStock && product.stockQuantity <= product.reorderLevel.value_or(0.0);
    return r;
}

bool atStockLimit(const PosCartItem& line) {
    const Product& p = line.product();
    // Quantity 2 with factors 12 and 1 asks for (2 + 1) * 12 * 1 = 36: stock 36 allows it, 35 does
    // not.
    return p.trackInventory &&
           pos_stock_guard_detail::exceeds(
               (line.quantity() + 1.0) * line.saleUnitFactor() * line.unitFactor(), p.stockQuantity);
}

bool quantityExceedsStock(const PosCartItem& line, double quantity) {
    const Product& p = line.product();
    return p.trackInventory &&
           pos_stock_guard_detail::exceeds(line.saleUnitFactor() * quantity, p.stockQuantity);
}

bool saleUnitExceedsStock(const PosCartItem& line, const ProductSaleUnitOption& option) {
    const Product& p = line.product();
    return p.trackInventory &&
           pos_stock_guard_detail::exceeds(line.quantity() * option.factor, p.stockQuantity);
}

} // namespace tamvoria::pos
