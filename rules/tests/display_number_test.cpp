// Display text of amounts: rounding from the exact stored value with ties away
// from zero, trailing zeros trimmed, and the currency code suffix.
#include "decimal_utils/display_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tamvoria::formatDisplayCurrency;
using tamvoria::formatDisplayNumber;

TEST(DisplayNumber, RoundsTheStoredValueAndTrimsZeros) {
    // Ties are judged on the exact binary value: 0.125 is a true half and goes up to 0.13, while
    // 0.045 is stored slightly below its half and gives 0.04. A result of zero loses its minus, so
    // -0.001 shows "0". A carry may lengthen the number, as 9.996 becomes 10.00 and then "10". A
    // negative precision acts like zero decimals, and from 1e21 on the exponent form is used.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {12.5, 2, "12.5"},
        {12.0, 2, "12"},
        {100, 2, "100"},
        {0.125, 2, "0.13"}, // exact tie: printf would give 0.12
        {-0.125, 2, "-0.13"},
        {0.375, 2, "0.38"},
        {123456789.125, 2, "123456789.13"},
        {1.005, 2, "1"},    // stored just below 1.005
        {8.345, 2, "8.35"}, // stored just above 8.345
        {0.045, 2, "0.04"},
        {-0.001, 2, "0"},
        {-0.0, 2, "0"},
        {0.0, 2, "0"},
        {2.5, 4, "2.5"},
        {987.654, 2, "987.65"},
        {0.1 + 0.2, 2, "0.3"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {100, 0, "100"}, // no point: the zeros are digits of the integer
        {1000, -3, "1000"},
        {9.996, 2, "10"},
        {999.999, 2, "1000"},
        {-999.999, 2, "-1000"},
        {5e-324, 2, "0"},
        {1.0 / 3, 20, "0.33333333333333331483"},
        {1e20, 2, "100000000000000000000"},
        {1e21, 2, "1e+21"},
        {-2e21, 2, "-2e+21"},
        {1.5e22, 2, "1.5e+22"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDisplayNumber(c.value, c.precision).toStdString(), c.text)
            << c.value << " @" << c.precision;
}

TEST(DisplayNumber, DefaultPrecisionIsTwoAndIntegersWork) {
    EXPECT_EQ(formatDisplayNumber(3.14159), "3.14");
    EXPECT_EQ(formatDisplayNumber(42), "42");
}

TEST(DisplayNumber, LargePrecisionGivesTheExactExpansion) {
    // The double nearest 0.1 has exactly 55 decimals, so the five further zeros asked for are
    // trimmed.
    EXPECT_EQ(formatDisplayNumber(0.1, 60), "0.1000000000000000055511151231257827021181583404541015625");
    const QString tiniest = formatDisplayNumber(5e-324, 5000);
    // 5e-324 is 2 to the power -1074, which takes 1074 decimals; with the leading "0." that makes
    // 1076 characters. The output must therefore not be cut at a fixed buffer size.
    EXPECT_EQ(tiniest.size(), 1076);
    EXPECT_TRUE(tiniest.startsWith("0.0000")) << tiniest.left(10).toStdString();
    EXPECT_TRUE(tiniest.endsWith("5625"));
}

TEST(DisplayNumber, ExponentFormKeepsItsExponentDigits) {
    EXPECT_EQ(formatDisplayNumber(1.5e30), "1.5e+30");
    // Trimming zeros has to leave the exponent alone: taken from the end of "1e+100" it would turn
    // the value into 1e+1.
    EXPECT_EQ(formatDisplayNumber(-1e100), "-1e+100");
    EXPECT_EQ(formatDisplayNumber(2.5e-300), "0") << "small magnitudes stay fixed-point";
}

TEST(DisplayNumber, NonFiniteValues) {
    EXPECT_EQ(formatDisplayNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(formatDisplayNumber(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(formatDisplayNumber(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(DisplayCurrency, AppendsTheCodeAfterOneSpace) {
    EXPECT_EQ(formatDisplayCurrency("SDG", 250), "250 SDG");
    // Without a code the separating space is left out too, so the text does not end in a blank.
    EXPECT_EQ(formatDisplayCurrency("", 3.456), "3.46");
    EXPECT_EQ(formatDisplayCurrency("USD", -0.001), "0 USD");
    EXPECT_EQ(formatDisplayCurrency(QString::fromUtf8("ج.س"), 12.5), QString::fromUtf8("12.5 ج.س"));
}

TEST(DisplayNumber, FixedKeepsItsDecimals) {
    // Rounding and the dropped minus match formatDisplayNumber, but zeros are kept: 1.005 gives
    // "1.00" here and "1" there.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {432.5, 2, "432.50"}, {500, 2, "500.00"},    {0.125, 2, "0.13"},
        {1.005, 2, "1.00"},   {10.124, 3, "10.124"}, {0.1 + 0.2, 2, "0.30"},
        {-0.001, 2, "0.00"},  {-2.5, 0, "-3"},       {67.5, 0, "68"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tamvoria::formatFixedNumber(c.value, c.precision), QString::fromLatin1(c.text))
            << c.value << " " << c.precision;
}

TEST(DisplayNumber, GroupedKeepsBetweenTheMinimumAndMaximumDecimals) {
    // The value is rounded to the maximum first, then zeros are trimmed down to the minimum:
    // 1234.5 is "1,234.5" with 3 and 0 but "1,234.50" with 2 and 2. Grouping comes after rounding,
    // so 999.9996 gains a comma as "1,000", and the minus does not count as a digit in
    // "-123,456.00".
    const struct {
        double value;
        int maxDecimals;
        int minDecimals;
        const char* text;
    } cases[] = {
        {1234.5, 3, 0, "1,234.5"},   {1234567.891, 3, 0, "1,234,567.891"},
        {-1234.5, 3, 0, "-1,234.5"}, {999.9996, 3, 0, "1,000"},
        {123, 3, 0, "123"},          {1234.5, 2, 2, "1,234.50"},
        {2.469, 2, 2, "2.47"},       {0, 2, 2, "0.00"},
        {-0.001, 2, 2, "0.00"},      {-123456, 2, 2, "-123,456.00"},
        {0.0005, 3, 0, "0.001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tamvoria::formatGroupedNumber(c.value, c.maxDecimals, c.minDecimals),
                  QString::fromLatin1(c.text))
            << c.value;
}
