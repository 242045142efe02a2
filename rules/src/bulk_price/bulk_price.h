// The price rule of the bulk edit on the product list: a new retail price from
// the current one by a mode and a value, optionally snapped to a rounding step,
// never below zero and always with at most two decimals.
#pragma once

namespace tamvoria {

enum class BulkPriceMode { set, increasePercent, decreasePercent, increaseAmount, decreaseAmount };

struct BulkPriceChange {
    BulkPriceMode mode = BulkPriceMode::set;
    // The new price, the percentage or the amount, by mode.
    double value = 0.0;
    // 0 leaves the price off any step; otherwise the nearest multiple of it.
    double roundingStep = 0.0;

    // Whole numbers are taken halves away from zero, on the doubles themselves.
    double apply(double currentPrice) const;

    bool operator==(const BulkPriceChange&) const = default;
};

} // namespace tamvoria
