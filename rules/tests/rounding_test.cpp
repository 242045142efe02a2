// Half-away-from-zero rounding by scaling, the rule every posting and balance
// follows; exact binary halves show it differs from round-half-even; and the
// money kept to a currency's smallest unit.
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

using tamvoria::round3;
using tamvoria::roundTo;

TEST(Rounding, Round3TakesHalvesAwayFromZero) {
    const struct {
        double value;
        double expected;
    } cases[] = {
        {1.0625, 1.063},   {-1.0625, -1.063},   {2.0625, 2.063}, // exact binary ties
        {0.0006, 0.001},   {0.0004, 0.0},       {-0.0004, 0.0},   {1000.0004, 1000.0},
        {12.3456, 12.346}, {-12.3454, -12.345}, {0.1 + 0.2, 0.3}, {0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(round3(c.value), c.expected) << c.value;
}

TEST(Rounding, RoundToUsesTheSameRuleAtAnyScale) {
    EXPECT_EQ(roundTo(2.5, 0), 3.0);
    EXPECT_EQ(roundTo(-2.5, 0), -3.0);
    EXPECT_EQ(roundTo(0.5, 0), 1.0);
    EXPECT_EQ(roundTo(1.25, 1), 1.3);
    EXPECT_EQ(roundTo(1.234567891, 6), 1.234568);
    EXPECT_EQ(roundTo(7.7, -2), 8.0) << "negative decimals behave as 0";
    for (double v : {0.0625, -3.0005, 19.9995, 123.4565, 1e-7, -0.0015})
        EXPECT_EQ(roundTo(v, 3), round3(v)) << v;
}

TEST(Rounding, NonFiniteValuesPassThrough) {
    EXPECT_TRUE(std::isnan(round3(std::nan(""))));
    EXPECT_EQ(round3(INFINITY), INFINITY);
}

TEST(Rounding, MoneyIsKeptToTheCurrencysSmallestUnit) {
    using namespace tamvoria;
    // The table's decimals: fils for the dinar, cents for the rest and for any other code.
    const struct {
        const char* code;
        int decimals;
    } table[] = {{"SDG", 2}, {"KWD", 3}, {"USD", 2}, {"EUR", 2}, {"SAR", 2},
                 {"AED", 2}, {"EGP", 2}, {"kwd", 2}, {"XYZ", 2}, {"", 2}};
    for (const auto& c : table)
        EXPECT_EQ(currencyDecimals(QString::fromLatin1(c.code)), c.decimals) << c.code;
    EXPECT_EQ(toCurrencyUnit(118.8525, 2), 118.85);
    EXPECT_EQ(toCurrencyUnit(118.8525, 3), 118.853);
    EXPECT_EQ(toCurrencyUnit(0.125, 2), 0.13);
    // A residue under half a unit is no money, and never a "-0".
    EXPECT_FALSE(std::signbit(toCurrencyUnit(-0.003, 2)));
    EXPECT_EQ(halfCurrencyUnit(2), 0.005);
    EXPECT_EQ(halfCurrencyUnit(3), 0.0005);
}
