// Each look-up is one select on the leading columns of the exchange-rate pair
// index (database/schema_indexes.h); the fallback of rateOnDay is a second select, run
// only when the first finds nothing.
#include "repositories/exchange_rate_lookup.h"

#include "database/app_database.h"

namespace tamvoria {

namespace {

const QString pairCondition =
    QStringLiteral("WHERE tenant_id = ? AND from_currency = ? AND to_currency = ? AND deleted_at IS NULL");
const QString newestFirst = QStringLiteral(" ORDER BY effective_date DESC, created_at DESC");

} // namespace

std::optional<ExchangeRate> rateOnDay(AppDatabase& db, const QString& tenantId, const QString& fromCurrency,
                                      const QString& toCurrency, const QDateTime& day) {
    const auto& rates = db.table<ExchangeRate>();
    // Stored times are whole seconds, so 23:59:59.999 binds as 23:59:59 and
    // still takes in every row of the day.
    const QDateTime endOfDay = day.toLocalTime().date().endOfDay();
    if (auto row = rates.selectOne(pairCondition + QStringLiteral(" AND effective_date <= ?") + newestFirst,
                                   {tenantId, fromCurrency, toCurrency, endOfDay}))
        return row;
    return rates.selectOne(pairCondition + newestFirst, {tenantId, fromCurrency, toCurrency});
}

std::vector<ExchangeRate> ratesOfDay(AppDatabase& db, const QString& tenantId, const QDateTime& day) {
    // The next local midnight, not 24 hours on: a clock change makes the day 23 or 25 hours long.
    const QDate date = day.toLocalTime().date();
    const QDateTime start = date.startOfDay();
    const QDateTime end = date.addDays(1).startOfDay();
    return db.table<ExchangeRate>().select(
        QStringLiteral(
            "WHERE tenant_id = ? AND deleted_at IS NULL AND effective_date >= ? AND effective_date < ?") +
            newestFirst,
        {tenantId, start, end});
}

} // namespace tamvoria
