// The moving-average unit cost of a stock item: the one rule that both the
// stock ledger (on every incoming movement) and the stock card (when it replays
// movements) apply, so the two can never disagree.
#pragma once

namespace tamvoria {

// Cost per base unit after `quantityIn` units arrive at `unitCostIn` onto
// `balanceBefore` units held at `costBefore`: the weighted mean, rounded to 6
// decimals halves away from zero, while stock was held before and is held
// after; otherwise (no stock, or a negative balance the goods do not lift above
// zero) simply the incoming cost.
double movingAverageCost(double balanceBefore, double costBefore, double quantityIn, double unitCostIn);

// Quantities on hand are kept to 6 decimals so that float noise from summing
// fractional quantities (0.1 kg ten times) never reads as a shortage.
double roundQuantity(double quantity);

} // namespace tamvoria
