// Rounding of amounts to a fixed number of decimals, halves away from zero,
// computed exactly as round(value * 10^decimals) / 10^decimals so that every
// posting, balance and unit cost rounds the same way wherever it is computed.
#pragma once

namespace tamvoria {

// Postings, balances and report totals keep three decimals.
double round3(double value);

// decimals is clamped to [0, 22], the powers of ten a double holds exactly.
double roundTo(double value, int decimals);

} // namespace tamvoria
