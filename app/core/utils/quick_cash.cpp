// Each denomination proposes the total rounded up to a multiple of itself;
// the three smallest distinct proposals above the total are offered.
#include "core/utils/quick_cash.h"

#include <cmath>
#include <set>

namespace tamvoria {

std::vector<double> quickCashAmounts(double total) {
    // !(total > 0) also turns away NaN.
    if (!(total > 0.0))
        return {};
    static constexpr double kDenominations[] = {1, 5, 10, 20, 50, 100, 500, 1000, 5000, 10000, 50000};
    std::set<double> candidates;
    for (double d : kDenominations) {
        const double candidate = std::ceil(total / d) * d;
        // An amount equal to the total is the checkout's own "exact" button.
        if (candidate > total + 1e-9)
            candidates.insert(candidate);
    }
    std::vector<double> out;
    for (double c : candidates) {
        if (out.size() == 3)
            break;
        out.push_back(c);
    }
    return out;
}

} // namespace tamvoria
