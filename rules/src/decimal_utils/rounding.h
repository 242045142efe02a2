// Rounding of amounts to a fixed number of decimals, halves away from zero,
// computed exactly as round(value * 10^decimals) / 10^decimals so that every
// posting, balance and unit cost rounds the same way wherever it is computed.
#pragma once

namespace tamvoria {

// Postings, balances and report totals keep three decimals.
double round3(double value);

// decimals is clamped to [0, 22], the powers of ten a double holds exactly.
double roundTo(double value, int decimals);

// The value at `decimals` when all it has beyond them is the binary rest of a
// sum or a difference (569.8040000000001, 0.19999999999999998); a value truly
// finer (an average cost of 1.2438 at 3 decimals) stays as it is.
double withoutBinaryRest(double value, int decimals);

} // namespace tamvoria
