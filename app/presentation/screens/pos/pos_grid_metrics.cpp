// The grid's arithmetic.
#include "presentation/screens/pos/pos_grid_metrics.h"

#include <algorithm>
#include <cmath>

namespace tamvoria::pos {

// Turns a width, layout and text scale into the product grid's columns and card sizes by pure
// arithmetic; posGridMetrics combines the two helpers.
double maxCardWidth(bool desktop) {
    return desktop ? 180.0 : 150.0;
}

double cardAspect(bool desktop, double textScale) {
    const double s = std::clamp(textScale, 1.0, 1.3);
    if (s >= 1.15)
        return desktop ? 0.72 : 0.68;
    if (s >= 1.05)
        return desktop ? 0.78 : 0.74;
    return desktop ? 0.85 : 0.82;
}

PosGridMetrics posGridMetrics(double width, bool desktop, double textScale) {
    PosGridMetrics m;
    const double inner = width - 2 * kGridPadding;
    // Rounds up: a desktop width of 1000 leaves 976, and 976 / 192 = 5.08 gives 6 columns of (976
    // - 60) / 6 = 152.7. At least 1 column keeps the next division valid.
    m.columns = int(std::clamp(std::ceil(inner / (maxCardWidth(desktop) + kGridGap)), 1.0, 1000.0));
    m.cardWidth = std::max(0.0, (inner - (m.columns - 1) * kGridGap) / m.columns);
    m.cardHeight = m.cardWidth / cardAspect(desktop, textScale);
    m.rowExtent = m.cardHeight + kGridGap;
    return m;
}

} // namespace tamvoria::pos
