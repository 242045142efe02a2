// Reading an amount typed by the user: Arabic-Indic and Extended Arabic-Indic
// digits, Arabic or Latin separators, grouping by comma, space or U+066C, and a
// minus sign on either side ("٥-" is -5); and the strict reader of fields that
// take plain ASCII decimals only.
#pragma once

#include <QString>

#include <optional>

namespace tamvoria {

// Nothing for missing, blank or unreadable text, and for anything that is not a
// finite number ("NaN", "Infinity", "1e999"), so such input never reaches an amount.
std::optional<double> tryParseDecimal(const std::optional<QString>& text);

// The strict reader of amount fields that take plain decimals only: ASCII
// digits, an optional sign, one point and an optional exponent, with white
// space around it ignored. Arabic-Indic digits, grouping, "NaN", "Infinity",
// hex and magnitudes beyond a double give nothing.
std::optional<double> tryParsePlainDecimal(const QString& text);

// The ASCII digit of an Arabic-Indic or Extended Arabic-Indic digit; any other
// code unit comes back unchanged.
char16_t asciiDigit(char16_t u);
// The text with every such digit made ASCII and nothing else changed, so that
// numbers typed on an Arabic keyboard compare equal to the same ASCII number.
QString toAsciiDigits(QString text);

} // namespace tamvoria
