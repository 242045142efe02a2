// Which recorded exchange rate applies on a day. The conversion of the ledger
// services asks rateOnDay for the pair X -> base and, failing that, base -> X;
// the exchange-rate screen lists ratesOfDay. Both skip soft-deleted rows and
// never look at another company's rows. Reading a row's rate (zero or below
// counts as missing) is left to the caller.
#pragma once

#include "tables/exchange_rates.h"

namespace tamvoria {

class AppDatabase;

// The row of the pair (from -> to) that applies on the local calendar day of
// `day`: the latest effective_date not after the end of that day, the later
// created_at between equal effective dates. When none is effective by then, the
// latest row of the pair in the same order, whatever its date.
std::optional<ExchangeRate> rateOnDay(AppDatabase& db, const QString& tenantId, const QString& fromCurrency,
                                      const QString& toCurrency, const QDateTime& day);

// The rows effective from local 00:00 of the day of `day` up to, not including,
// the next local midnight; latest effective_date first, the later recording
// first among equals.
std::vector<ExchangeRate> ratesOfDay(AppDatabase& db, const QString& tenantId, const QDateTime& day);

} // namespace tamvoria
