// exchange_rates: the dated history of a company's exchange rates. A row says
// that from effective_date on, one unit of from_currency is worth `rate` units
// of to_currency. Recording a rate always adds a row and no row is edited, so
// the rows have no updated_at; which row applies on a day is decided by
// repositories/exchange_rate_lookup.h.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct ExchangeRate {
    QString id;
    QString tenantId;
    QString fromCurrency;
    QString toCurrency;
    double rate = 0.0;
    QDateTime effectiveDate;
    std::optional<QString> source;
    std::optional<QString> notes;
    QDateTime createdAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const ExchangeRate&) const = default;
};

using ExchangeRatesTable = Table<ExchangeRate>;
using ExchangeRatesCompanion = Companion<ExchangeRate>;

} // namespace tamvoria
