// Declaration of exchange_rates.
#include "tables/exchange_rates.h"

namespace tamvoria {

// Binds a dated rate to its columns. Both currencies are plain codes of at most three characters,
// with no declared reference to the currencies table.
const TableSchema& ExchangeRate::schema() {
    // No unique key covers the currency pair and date, so several rows may exist for the same pair
    // and day.
    static const TableSchema s =
        SchemaBuilder<ExchangeRate>("exchange_rates", "ExchangeRate", "ExchangeRatesCompanion")
            .col(&ExchangeRate::id, "id")
            .max(36)
            .col(&ExchangeRate::tenantId, "tenant_id")
            .max(36)
            .col(&ExchangeRate::fromCurrency, "from_currency")
            .max(3)
            .col(&ExchangeRate::toCurrency, "to_currency")
            .max(3)
            .col(&ExchangeRate::rate, "rate")
            .col(&ExchangeRate::effectiveDate, "effective_date")
            .col(&ExchangeRate::source, "source")
            .max(50)
            .col(&ExchangeRate::notes, "notes")
            .stamps()
            .syncState()
            .primaryKey({"id"})
            .build();
    // Built once, then shared.
    return s;
}

} // namespace tamvoria
