// Reading typed amounts: Arabic digits and separators, grouping characters,
// a trailing minus, and refusal of anything that is not a finite number.
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/amount_parse.h"

#include <gtest/gtest.h>

#include <cmath>

using tamvoria::tryParseDecimal;

TEST(DecimalParse, ReadsTypedAmounts) {
    // Commas, spaces and the Arabic thousands sign between digits are dropped, so "1,5" is 15 and
    // not one and a half. Of several decimal points the last one counts: "1.234.56" is 1234.56,
    // and "1٫2.3" is 12.3. A minus at the end negates the whole number, exponent included: "1e-3-"
    // is -0.001.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"١٢٣٫٥", 123.5},
        {"۱۲", 12},
        {"12,345.50", 12345.5},
        {"1,5", 15},
        {"12 345", 12345},
        {"12\u00A0345", 12345},
        {"١٬٢٣٤٫٥", 1234.5},
        {"٥-", -5},
        {"12-", -12},
        {"1.234.56", 1234.56},
        {"١.٢.٣", 12.3},
        {"1٫2.3", 12.3},
        {"  42\t\n", 42},
        {"\u2003٧\u3000", 7},
        {"+5", 5},
        {"-0.25", -0.25},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-2", 0.025},
        {"-1e-3", -0.001},
        {"1e-3-", -0.001},
        {"٢e-٣", 0.002},
        {"007", 7},
        {"1e-999", 0},
        {"1e-0000000000000400", 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> parsed = tryParseDecimal(QString::fromUtf8(c.text));
        // A fatal assertion, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
}

TEST(DecimalParse, RefusesWhatIsNotAFiniteNumber) {
    // One sign is allowed, at the front or at the end, so "-5-" and "+-5" fail. A space between
    // digits is grouping but a tab is not, hence "1\t2" is refused while "12 345" is read. Leading
    // zeros in an exponent do not hide its size: +0000000000000400 still overflows.
    const char* cases[] = {
        "--5",      "-5-",       "abc",   "   ", "",       "NaN",
        "Infinity", "-Infinity", "nan",   "inf", "1e999",  "1e+0000000000000400",
        "0x10",     "1e",        "e5",    ".",   "-",      "+",
        "1e5.5",    "1\t2",      "12abc", "+-5", "1e-3--", "١٢x",
        "5%",
    };
    for (const char* text : cases)
        EXPECT_FALSE(tryParseDecimal(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_FALSE(tryParseDecimal(std::nullopt).has_value());
}

TEST(DecimalParse, MagnitudesBeyondTheDoubleRange) {
    // These are 10 to the power -401 and 10 to the power 400. The smallest positive double is
    // about 5e-324 and the largest about 1.8e308, so both lie well outside.
    const QString tooSmall = "0." + QString(400, u'0') + "1";
    const QString tooLarge = "1" + QString(400, u'0');
    EXPECT_EQ(tryParseDecimal(tooSmall), 0.0) << "underflow reads as zero";
    // -0.0 compares equal to 0.0, so this check accepts either sign of zero.
    EXPECT_EQ(tryParseDecimal("-" + tooSmall), 0.0);
    EXPECT_FALSE(tryParseDecimal(tooLarge).has_value()) << "overflow is not a number we accept";
    EXPECT_FALSE(tryParseDecimal("-" + tooLarge).has_value());
}

TEST(DecimalParse, KeepsTheSignOfZero) {
    const auto parsed = tryParseDecimal(QStringLiteral("-0"));
    ASSERT_TRUE(parsed.has_value());
    // An equality check could not tell -0.0 from 0.0, so the sign bit is read directly.
    EXPECT_TRUE(std::signbit(*parsed));
}

TEST(DecimalParse, ArabicDigitsBecomeAsciiAndNothingElseChanges) {
    using tamvoria::toAsciiDigits;
    // Two digit sets are mapped, the Arabic-Indic one here and the extended one used for Persian
    // and Urdu below. Separators, letters and outer spaces stay, so the result is not yet a number
    // a plain parser could read.
    EXPECT_EQ(toAsciiDigits(QString::fromUtf8("١٢٣٤٥٦٧٨٩٠")), QStringLiteral("1234567890"));
    EXPECT_EQ(toAsciiDigits(QString::fromUtf8("۱۲۳۴۵۶۷۸۹۰")), QStringLiteral("1234567890"));
    EXPECT_EQ(toAsciiDigits(QString::fromUtf8(" رقم ٤٢-AB٫ ")), QString::fromUtf8(" رقم 42-AB٫ "));
    EXPECT_EQ(toAsciiDigits(QString()), QString());
}

TEST(DecimalParse, PlainReaderTakesAsciiLiteralsOnly) {
    using tamvoria::tryParsePlainDecimal;
    // Spaces around the number and a leading plus are still accepted; strictness concerns what
    // stands inside the literal.
    const struct {
        const char* text;
        double value;
    } read[] = {
        {"432.50", 432.5}, {" 500 ", 500}, {"-0.25", -0.25}, {"+5", 5},
        {".5", 0.5},       {"5.", 5},      {"1e3", 1000},    {"2.5E-2", 0.025},
    };
    for (const auto& c : read) {
        const std::optional<double> parsed = tryParsePlainDecimal(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
    // What the lenient reader accepts is refused here, and so is anything that
    // is not a finite number.
    const char* refused[] = {"١٢٣",  "12,345", "1 000", "٥-", "12-", "1.2.3", "NaN", "Infinity",
                             "-inf", "0x10",   "1e999", "",   "   ", "abc",   ".",   "5%"};
    for (const char* text : refused)
        EXPECT_FALSE(tryParsePlainDecimal(QString::fromUtf8(text)).has_value()) << text;
}

// Money fields read as their reader does, but an exponent or a figure beyond
// a trillion either way is no amount at all.
TEST(DecimalParse, AmountReadersRefuseExponentsAndFiguresBeyondATrillion) {
    using tamvoria::kMaxTypedAmount;
    using tamvoria::tryParseAmount;
    using tamvoria::tryParsePlainAmount;
    // The limit itself is accepted on both sides of zero, and one hundredth more is refused. An
    // exponent is refused by its form and not its size: "1E3" is a mere 1000, which
    // tryParseDecimal would read. The two columns part where the text needs lenient reading, as
    // with "1,000" or a trailing minus.
    const struct {
        const char* text;
        std::optional<double> typed; // tryParseAmount
        std::optional<double> plain; // tryParsePlainAmount
    } cases[] = {
        {"432.50", 432.5, 432.5},
        {" -12 ", -12, -12},
        {"+5", 5, 5},
        {".5", 0.5, 0.5},
        {"1000000000000", 1e12, 1e12},
        {"-1000000000000", -1e12, -1e12},
        {"1000000000000.01", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"1e308", std::nullopt, std::nullopt},
        {"1e20", std::nullopt, std::nullopt},
        {"1E3", std::nullopt, std::nullopt},
        {"2.5e-2", std::nullopt, std::nullopt},
        {"٢e٣", std::nullopt, std::nullopt},
        {"1,000", 1000, std::nullopt},
        {"١٢٣٫٥", 123.5, std::nullopt},
        {"٥-", -5, std::nullopt},
        {"NaN", std::nullopt, std::nullopt},
        {"Infinity", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Comparing the optionals checks presence and value in one step; two absent values are
        // equal.
        EXPECT_EQ(tryParseAmount(text), c.typed) << c.text;
        EXPECT_EQ(tryParsePlainAmount(text), c.plain) << c.text;
    }
    EXPECT_EQ(kMaxTypedAmount, 1e12);
}
