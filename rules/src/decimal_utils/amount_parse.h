// Reading money typed into a field: the readers of decimal_parse.h, without
// exponents and within what a shop's books can hold.
#pragma once

#include <QString>

#include <optional>

namespace tamvoria {

// The largest money amount a field takes, either way: far beyond any shop's
// books, while a larger figure only overflows the screens and the totals.
inline constexpr double kMaxTypedAmount = 1e12;

// Money typed into a field, read as tryParseDecimal reads it, but never with
// an exponent ("1e5" gives nothing) nor beyond kMaxTypedAmount either way.
std::optional<double> tryParseAmount(const QString& text);
// Money in a field that takes plain decimals only: ASCII digits, an optional
// sign and one point, white space around ignored; no exponent, nothing beyond
// kMaxTypedAmount.
std::optional<double> tryParsePlainAmount(const QString& text);

} // namespace tamvoria
