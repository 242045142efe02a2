// Conversion of a stored amount to the company's base currency. Debts and
// invoices keep the number of base units for one unit of their currency; rows
// written before rates were kept have none, and an empty rate counts as 1.
#pragma once

#include <optional>

namespace tamvoria {

// Unrounded: postings round their own figures when they book them.
inline double baseAmount(double amount, const std::optional<double>& exchangeRate) {
    return amount * exchangeRate.value_or(1.0);
}

} // namespace tamvoria
