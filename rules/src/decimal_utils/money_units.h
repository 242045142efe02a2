// Money kept to a currency's smallest unit: how many decimals each currency of
// the built-in table keeps, and the rounding that brings an amount to them.
// Invoices, the counter and the till's shifts all round here, so a sale shows
// one and the same figure wherever it is read.
#pragma once

#include <QString>

namespace tamvoria {

// Decimal places of the currency's smallest unit: 3 for KWD, 2 for SDG, USD,
// EUR, SAR, AED, EGP and for any code the table does not know.
int currencyDecimals(const QString& code);

// The amount at that many decimals, halves away from zero (roundTo).
double toCurrencyUnit(double amount, int decimals);

// Half of the smallest unit: two amounts closer than this are the same money.
double halfCurrencyUnit(int decimals);

} // namespace tamvoria
