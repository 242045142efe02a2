// The one rule for "more than what remains", shared by the payment service and
// every screen that checks an amount before it writes, so that a screen never
// refuses what the service would accept, nor the other way round.
#pragma once

#include <algorithm>
#include <cmath>

namespace tamvoria {

// Whether a payment goes beyond what remains. The tolerance is far below any
// real amount and only forgives the binary remainder of a subtraction (50.3 - 20
// is 30.299999999999997, and 30.3 must pass); 0.0001 too much is still refused.
inline bool exceedsRemaining(double amount, double remaining) {
    return amount - remaining > 1e-9 * std::max(1.0, std::abs(amount));
}

} // namespace tamvoria
