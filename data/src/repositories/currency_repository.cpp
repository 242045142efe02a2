// Rows of one pair are read newest first with the later recording first among
// equal effective dates, the same order the rate look-up of the postings uses.
#include "repositories/currency_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "repositories/exchange_rate_lookup.h"

namespace tamvoria {

namespace {

// The placeholders bind in the order tenant, from, to. The pair is directional, so rows recorded
// from A to B are not found when asking for B to A. created_at settles equal effective dates: of
// two rates for the same day, one recorded at 09:00 and one at 15:00, the 15:00 row comes first.
// The text ends with the ORDER BY so that a caller can append a LIMIT.
const QString kPairAnyRow = QStringLiteral("WHERE tenant_id = ? AND from_currency = ? AND to_currency = ? "
                                           "ORDER BY effective_date DESC, created_at DESC");

// Shared by the one-off read and the watch, so both give the same list in the same order.
std::vector<Currency> activeCurrencies(AppDatabase& db) {
    return db.currencies().select(QStringLiteral("WHERE is_active = 1 ORDER BY display_order ASC"));
}

} // namespace

CurrencyRepository::CurrencyRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

std::vector<Currency> CurrencyRepository::getActiveCurrencies() const {
    return activeCurrencies(_db);
}

std::unique_ptr<CurrencyRepository::CurrenciesWatch> CurrencyRepository::watchCurrencies() const {
    // The query captures the database pointer and not `this`, so a watch may outlive the
    // repository that made it, but not the database.
    AppDatabase* db = &_db;
    return std::make_unique<CurrenciesWatch>(_db, QSet<QString>{QStringLiteral("currencies")},
                                             [db] { return activeCurrencies(*db); });
}

ExchangeRate CurrencyRepository::recordRate(const RecordRateInput& input) const {
    // Insert and read-back share one transaction, and the throw for a missing row happens inside
    // it.
    return _db.transaction([&] {
        const QString id = _newId();
        _db.exchangeRates().insert(ExchangeRatesCompanion()
                                       .set(&ExchangeRate::id, id)
                                       .set(&ExchangeRate::tenantId, input.tenantId)
                                       .set(&ExchangeRate::fromCurrency, input.fromCurrency)
                                       .set(&ExchangeRate::toCurrency, input.toCurrency)
                                       .set(&ExchangeRate::rate, input.rate)
                                       .set(&ExchangeRate::effectiveDate, input.effectiveDate)
                                       .set(&ExchangeRate::source, QStringLiteral("manual"))
                                       .set(&ExchangeRate::notes, input.notes)
                                       .set(&ExchangeRate::createdAt, _clock.now()));
        // The row is read back by its new id, so the caller gets what the table holds and not an
        // echo of the input.
        auto stored = _db.exchangeRates().selectOne(QStringLiteral("WHERE id = ?"), {id});
        if (!stored)
            throw DatabaseError(0, QStringLiteral("exchange rate %1 was not stored").arg(id));
        return *stored;
    });
}

std::optional<double> CurrencyRepository::getLatestRate(const QString& tenantId, const QString& fromCurrency,
                                                        const QString& toCurrency) const {
    // The rate is taken from the first row in kPairAnyRow's order.
    const auto row = _db.exchangeRates().selectOne(kPairAnyRow, {tenantId, fromCurrency, toCurrency});
    if (!row)
        return std::nullopt;
    return row->rate;
}

std::vector<ExchangeRate> CurrencyRepository::getRatesForDate(const QString& tenantId,
                                                              const QDateTime& date) const {
    // No currency is passed, so the result spans the company's pairs.
    return ratesOfDay(_db, tenantId, date);
}

std::vector<ExchangeRate> CurrencyRepository::getRateHistory(const QString& fromCurrency,
                                                             const QString& toCurrency,
                                                             const QString& tenantId) const {
    // The tenant is this method's last parameter but the first placeholder. All three are strings,
    // so a wrong order would still compile.
    return _db.exchangeRates().select(kPairAnyRow + QStringLiteral(" LIMIT 50"),
                                      {tenantId, fromCurrency, toCurrency});
}

} // namespace tamvoria
