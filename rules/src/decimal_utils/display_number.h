// Amounts as the screens show them: fixed decimals rounded from the stored
// binary value, then trailing zeros dropped ("12.50" -> "12.5", "12.00" -> "12"),
// no thousands separators; optionally followed by the currency code.
#pragma once

#include <QString>

namespace tamvoria {

// Ties of the exact stored value go to the larger magnitude (0.125 -> "0.13"),
// while 1.005, stored just below, gives "1". Magnitudes of 1e21 and more are
// written in exponential form; NaN and infinities as "NaN" / "Infinity".
QString formatDisplayNumber(double value, int precision = 2);

// The same rounding with exactly `precision` decimals kept ("432.50", "500.00");
// "-0.00" is written "0.00".
QString formatFixedNumber(double value, int precision);

// Thousands grouped with ",", at least `minDecimals` and at most `maxDecimals`
// decimals, rounded as above: (1234.5, 3, 0) "1,234.5"; (1234.5, 2, 2) "1,234.50".
QString formatGroupedNumber(double value, int maxDecimals, int minDecimals = 0);

// "250 SDG"; the number alone when the code is empty.
QString formatDisplayCurrency(const QString& code, double amount);

// An amount as the printed documents and the messages write it, at its
// currency's decimals: a currency of two decimals (or fewer) as they always
// have, trailing zeros dropped ("12.5", "0"); a currency of more decimals with
// every one of them ("14.750", "0.000"), as its prices are written.
QString formatDocumentAmount(double value, int decimals);
// Whether documents write every decimal of a currency of `decimals` (more than two).
bool documentsShowEveryDecimal(int decimals);
// formatDocumentAmount, then " " and the label unless the label is empty.
QString formatDocumentCurrency(const QString& label, double amount, int decimals);

} // namespace tamvoria
