// The bulk price rule. The order matters: the floor at zero comes before the
// step, and the two-decimal rounding comes last so a step of 0 still yields cents.
#include "bulk_price/bulk_price.h"

#include "decimal_utils/rounding.h"

#include <cmath>

namespace tamvoria {

double BulkPriceChange::apply(double currentPrice) const {
    double price = 0.0;
    switch (mode) {
    case BulkPriceMode::set:
        price = value;
        break;
    case BulkPriceMode::increasePercent:
        price = currentPrice * (100.0 + value) / 100.0;
        break;
    case BulkPriceMode::decreasePercent:
        price = currentPrice * (100.0 - value) / 100.0;
        break;
    case BulkPriceMode::increaseAmount:
        price = currentPrice + value;
        break;
    case BulkPriceMode::decreaseAmount:
        price = currentPrice - value;
        break;
    }
    if (price < 0.0)
        price = 0.0;
    if (roundingStep > 0.0)
        price = std::round(price / roundingStep) * roundingStep;
    return roundTo(price, 2);
}

} // namespace tamvoria
