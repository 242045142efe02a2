// Shortest round-trip formatting of doubles in the style of JavaScript's
// Number#toString, with ".0" appended to integral values.
#include "decimal_utils/double_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tamvoria {

QString doubleToText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is settled here because the sign test at the end, value < 0, is false for -0.0 and
    // would lose the minus.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest digits in scientific form: d[.ddd]e±x
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // to_chars writes the exponent with its sign, as in "1.5e+03", and std::stoi accepts the plus
    // as well as the minus.
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const int k = static_cast<int>(digits.size()); // number of significant digits
    const int n = exponent + 1;                    // position of the decimal point

    std::string out;
    // For 1500, digits "15" give k = 2 and n = 4, so two zeros are filled in: "1500.0". For 12.5,
    // k = 3 and n = 2, so the next branch splits "125" after two digits.
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // For 0.0000015, n is -5 and five zeros precede "15"; at 1.5e-7, n is -6 and the exponent
        // form below takes over.
        out = "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        const int e = n - 1;
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += e >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(e));
    }
    if (value < 0)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace tamvoria
