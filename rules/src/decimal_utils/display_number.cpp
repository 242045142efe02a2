// Fixed-point text with half-away-from-zero rounding of the exact binary value.
// printf and to_chars round exact ties to even (0.125 -> "0.12"), so the digits
// are produced exactly and rounded here.
#include "decimal_utils/display_number.h"

#include "decimal_utils/double_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tamvoria {

namespace {

// A double has at most 1074 binary, hence decimal, fraction digits.
constexpr int kMaxFractionDigits = 1074;

// How many decimals the exact value of a finite magnitude needs.
int exactFractionDigits(double magnitude) {
    if (magnitude == 0.0)
        return 0;
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(bits);
    return lowestBit >= 0 ? 0 : -lowestBit;
}

// Rounds the unsigned decimal text in [first, last) to `precision` decimals,
// away from zero on the first dropped digit >= 5. first[-1] must be writable
// for a carry out of the leading digit. Returns the new [first, last).
std::pair<char*, char*> roundDigits(char* first, char* last, int precision) {
    char* point = std::find(first, last, '.');
    char* keepEnd = point == last ? last : (precision == 0 ? point : point + 1 + precision);
    const char* dropped = point == last ? last : point + 1 + precision;
    if (dropped >= last || *dropped < '5')
        return {first, keepEnd};
    char* digit = keepEnd;
    while (digit != first) {
        --digit;
        if (*digit == '.')
            continue;
        if (*digit != '9') {
            ++*digit;
            return {first, keepEnd};
        }
        *digit = '0';
    }
    *--first = '1';
    return {first, keepEnd};
}

std::string_view _trimTrailingZeros(std::string_view text) {
    if (text.find('.') != std::string_view::npos) {
        while (!text.empty() && text.back() == '0')
            text.remove_suffix(1);
        if (!text.empty() && text.back() == '.')
            text.remove_suffix(1);
    }
    return text == "-0" ? std::string_view("0") : text;
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

namespace {

// The value with exactly `precision` decimals, rounded as above; trailing zeros kept.
std::string_view fixedDigits(double value, int precision,
                             std::array<char, 2 + 21 + 1 + kMaxFractionDigits + 8>& buffer) {
    const double magnitude = std::fabs(value);
    const int digits = std::max(precision, exactFractionDigits(magnitude));
    // sign, carry digit, 21 integer digits, point, fraction
    char* first = buffer.data() + 2;
    const auto written =
        std::to_chars(first, buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, digits);
    auto [start, end] = roundDigits(first, written.ptr, precision);
    if (value < 0)
        *--start = '-';
    return std::string_view(start, size_t(end - start));
}

} // namespace

QString formatDisplayNumber(double value, int precision) {
    // Exponent text ("1.5e+30") has no padding zeros: trimming it would change the value.
    if (!std::isfinite(value) || std::fabs(value) >= 1e21)
        return doubleToText(value);
    std::array<char, 2 + 21 + 1 + kMaxFractionDigits + 8> buffer;
    return latin1(
        _trimTrailingZeros(fixedDigits(value, std::clamp(precision, 0, kMaxFractionDigits), buffer)));
}

QString formatFixedNumber(double value, int precision) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e21)
        return doubleToText(value);
    std::array<char, 2 + 21 + 1 + kMaxFractionDigits + 8> buffer;
    const std::string_view text = fixedDigits(value, std::clamp(precision, 0, kMaxFractionDigits), buffer);
    // A negative value that rounds to zero is written without its sign.
    if (text.find_first_not_of("-0.") == std::string_view::npos && text.front() == '-')
        return latin1(text.substr(1));
    return latin1(text);
}

QString formatGroupedNumber(double value, int maxDecimals, int minDecimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e21)
        return doubleToText(value);
    QString text = formatDisplayNumber(value, maxDecimals);
    qsizetype point = text.indexOf(u'.');
    if (minDecimals > 0) {
        if (point < 0) {
            point = text.size();
            text += u'.';
        }
        const qsizetype decimals = text.size() - point - 1;
        if (decimals < minDecimals)
            text += QString(minDecimals - decimals, u'0');
    }
    const qsizetype integerEnd = point < 0 ? text.size() : point;
    const qsizetype integerStart = text.startsWith(u'-') ? 1 : 0;
    for (qsizetype at = integerEnd - 3; at > integerStart; at -= 3)
        text.insert(at, u',');
    return text;
}

QString formatDisplayCurrency(const QString& code, double amount) {
    return formatDocumentCurrency(code, amount, 2);
}

bool documentsShowEveryDecimal(int decimals) {
    return decimals > 2;
}

QString formatDocumentAmount(double value, int decimals) {
    return documentsShowEveryDecimal(decimals) ? formatFixedNumber(value, decimals)
                                               : formatDisplayNumber(value, decimals);
}

QString formatDocumentCurrency(const QString& label, double amount, int decimals) {
    const QString number = formatDocumentAmount(amount, decimals);
    return label.isEmpty() ? number : number + QLatin1Char(' ') + label;
}

} // namespace tamvoria
