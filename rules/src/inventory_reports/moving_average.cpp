// Moving-average cost and the precision of stock quantities.
#include "inventory_reports/moving_average.h"

#include "decimal_utils/rounding.h"

namespace tamvoria {

double movingAverageCost(double balanceBefore, double costBefore, double quantityIn, double unitCostIn) {
    const double balanceAfter = balanceBefore + quantityIn;
    if (balanceBefore > 0.0 && balanceAfter > 0.0)
        return roundTo((balanceBefore * costBefore + quantityIn * unitCostIn) / balanceAfter, 6);
    return unitCostIn;
}

double roundQuantity(double quantity) {
    // + 0.0 turns the -0.0 of a rounded tiny negative into a plain zero.
    return roundTo(quantity, 6) + 0.0;
}

} // namespace tamvoria
