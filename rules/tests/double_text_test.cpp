/*
 * Checks the text doubleToText gives a double, with enough digits to tell it from its neighbours
 * and the sign of zero kept. Non-finite values become words.
 */
#include "decimal_utils/double_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tamvoria::doubleToText;

TEST(DoubleText, MatchesTheRowTextForm) {
    // Whole numbers carry ".0" up to 1e20. At 1e21, and for small values such as 1.5e-7, the
    // exponent form takes over without it.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-12.5, "-12.5"},
        {1234567.0, "1234567.0"},
        {100.0, "100.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123.456, "123.456"},
        {2.5e-10, "2.5e-10"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doubleToText(c.value).toStdString(), c.text) << c.text;
}

TEST(DoubleText, NonFiniteValues) {
    EXPECT_EQ(doubleToText(std::nan("")), "NaN");
    EXPECT_EQ(doubleToText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(doubleToText(-std::numeric_limits<double>::infinity()), "-Infinity");
}
