// The counter's stock rules, as plain functions of a product and the cart:
// how much of a product the cart holds (every line of it, whatever its unit,
// counted in base units), what one more press adds, whether stock allows it,
// and how a product card reads its stock. The stored stock is the one the
// rules compare with; the cart only takes from it.
#pragma once

#include "providers/pos/pos_cart_state.h"

#include <QHash>

namespace tamvoria::pos {

// One product's share of the cart.
struct InCart {
    double count = 0.0;        // the lines' quantities added up, in their own units
    double baseQuantity = 0.0; // the same in base units (sale unit and barcode unit factors)

    bool operator==(const InCart&) const = default;
};

InCart inCartOf(const PosCartState& cart, const QString& productId);
// Every product of the cart by id, in one pass.
QHash<QString, InCart> inCartByProduct(const PosCartState& cart);

// Base units one more press adds: the barcode unit's factor when a unit name
// is given, else the factor of the product's default sale unit.
double addStep(const Product& product, const std::optional<QString>& unitName, double unitFactor);
// Untracked products always; a tracked one while its stock covers the cart plus the step.
bool stockAllows(const Product& product, double inCartBase, double step);

struct StockReading {
    bool tracked = false;
    double remaining = 0.0; // stock less the cart, tracked products only
    bool outOfStock = false;
    // Judged on the stored stock against the reorder level (0 without one).
    bool lowStock = false;
};
StockReading stockReading(const Product& product, double inCartBase);

// One more of the line would take more than the stock (its plus button).
bool atStockLimit(const PosCartItem& line);
// The quantity dialog's check: the typed quantity in the line's sale unit
// (the barcode unit is not counted) against the stock in base units.
bool quantityExceedsStock(const PosCartItem& line, double quantity);
// The sale-unit dialog's check: the line's quantity in the chosen option.
bool saleUnitExceedsStock(const PosCartItem& line, const ProductSaleUnitOption& option);

} // namespace tamvoria::pos
