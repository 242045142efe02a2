// Half-away-from-zero rounding by scaling: std::round already rounds halves
// away from zero, and exact powers of ten keep the scaling free of extra error.
#include "decimal_utils/rounding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamvoria {

namespace {

constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

} // namespace

double round3(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

double roundTo(double value, int decimals) {
    const double scale = kPowersOfTen[static_cast<size_t>(std::clamp(decimals, 0, 22))];
    return std::round(value * scale) / scale;
}

double withoutBinaryRest(double value, int decimals) {
    const double rounded = roundTo(value, decimals) + 0.0;
    return std::abs(rounded - value) <= 1e-9 * std::max(1.0, std::abs(value)) ? rounded : value;
}

} // namespace tamvoria
