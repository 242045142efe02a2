// The bulk price rule: each mode on a price worked out by hand, the floor at
// zero, the rounding steps the dialog offers, and the final two decimals.
#include "bulk_price/bulk_price.h"

#include <gtest/gtest.h>

using tamvoria::BulkPriceChange;
using tamvoria::BulkPriceMode;

TEST(BulkPrice, EachModeOnAPriceOf100) {
    const struct {
        BulkPriceMode mode;
        double value;
        double expected;
    } cases[] = {
        {BulkPriceMode::increasePercent, 10, 110},
        {BulkPriceMode::decreasePercent, 15, 85},
        {BulkPriceMode::increaseAmount, 2.5, 102.5},
        {BulkPriceMode::decreaseAmount, 120, 0},
        {BulkPriceMode::set, 0, 0},
        {BulkPriceMode::set, 42.5, 42.5},
        {BulkPriceMode::decreasePercent, 150, 0},
        {BulkPriceMode::decreaseAmount, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((BulkPriceChange{.mode = c.mode, .value = c.value}.apply(100.0)), c.expected)
            << static_cast<int>(c.mode) << " " << c.value;
}

TEST(BulkPrice, RoundingStepsOnTenPercentOver37) {
    // 37 x 110 / 100 = 40.7 before any step.
    const struct {
        double step;
        double expected;
    } cases[] = {{10, 40}, {50, 50}, {1, 41}, {0, 40.7}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(
            (BulkPriceChange{.mode = BulkPriceMode::increasePercent, .value = 10, .roundingStep = c.step}
                 .apply(37.0)),
            c.expected)
            << "step " << c.step;
}

TEST(BulkPrice, EveryPriceEndsWithAtMostTwoDecimalsHalvesAwayFromZero) {
    EXPECT_EQ((BulkPriceChange{.mode = BulkPriceMode::set, .value = 10.125}.apply(3.0)), 10.13);
    EXPECT_EQ((BulkPriceChange{.mode = BulkPriceMode::increasePercent, .value = 33.333}.apply(3.0)), 4.0);
    // On the doubles themselves: 1.005 is stored just below the half.
    EXPECT_EQ((BulkPriceChange{.mode = BulkPriceMode::increaseAmount, .value = 0.005}.apply(1.0)), 1.0);
    EXPECT_EQ((BulkPriceChange{.mode = BulkPriceMode::increaseAmount, .value = 0.125}.apply(1.0)), 1.13);
    // A step that is not whole still ends on cents.
    EXPECT_EQ((BulkPriceChange{.mode = BulkPriceMode::set, .value = 1.1, .roundingStep = 0.25}.apply(0.0)),
              1.0);
}

TEST(BulkPrice, CasesOfTheBulkEditDialog) {
    const struct {
        BulkPriceMode mode;
        double value;
        double step;
        double price;
        double expected;
    } cases[] = {
        {BulkPriceMode::increasePercent, 10, 0, 12.34, 13.57},
        {BulkPriceMode::increasePercent, 10, 1, 12.34, 14},
        {BulkPriceMode::set, 1224, 50, 0, 1200},
        {BulkPriceMode::set, 1225, 50, 0, 1250}, // the half goes away from zero
        {BulkPriceMode::set, 1230, 50, 0, 1250},
        {BulkPriceMode::decreasePercent, 150, 0, 80, 0},
        {BulkPriceMode::decreaseAmount, 50, 0, 30, 0},
        {BulkPriceMode::increasePercent, 25, 0, 0, 0},
        {BulkPriceMode::decreasePercent, 25, 0, 0, 0},
        {BulkPriceMode::set, 0, 0, 99.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((BulkPriceChange{.mode = c.mode, .value = c.value, .roundingStep = c.step}.apply(c.price)),
                  c.expected)
            << static_cast<int>(c.mode) << " " << c.value << " step " << c.step << " on " << c.price;
}
