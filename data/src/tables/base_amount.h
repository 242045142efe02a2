// Conversion of a stored amount to the company's base currency. Debts and
// invoices keep the number of base units for one unit of their currency; rows
// written before rates were kept have none, and an empty rate counts as 1.
#pragma once

#include "decimal_utils/rounding.h"

#include <optional>

namespace tamvoria {

// Unrounded: postings round their own figures when they book them.
inline double baseAmount(double amount, const std::optional<double>& exchangeRate) {
    return amount * exchangeRate.value_or(1.0);
}

// What a payment or a foreign-currency debt books in the base currency: amount
// x rate to 3 decimals, halves away from zero. At a rate of exactly 1 the amount
// passes unchanged; the ledger rounds its lines itself.
inline double bookedBaseAmount(double amount, double rate) {
    return rate == 1.0 ? amount : round3(amount * rate);
}

} // namespace tamvoria
