// CurrencyRepository: the currency list shared by all companies and each
// company's dated exchange rates, for the exchange-rate screens and the daily
// summary. Recording a rate always adds a row; no row is edited.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/currencies.h"
#include "tables/exchange_rates.h"

#include <functional>
#include <memory>

namespace tamvoria {

// Arguments of CurrencyRepository::recordRate: from effectiveDate on, one unit
// of fromCurrency is worth `rate` units of toCurrency.
struct RecordRateInput {
    QDateTime effectiveDate{};
    QString fromCurrency{};
    std::optional<QString> notes{};
    QString tenantId{};
    QString toCurrency{};
    double rate = 0.0;
};

class CurrencyRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using CurrenciesWatch = QueryWatch<std::vector<Currency>>;

    CurrencyRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // Active currencies, ascending display_order.
    std::vector<Currency> getActiveCurrencies() const;
    // The active currencies, read at once and again after every committed
    // change of the currencies table, for all companies alike. The caller owns
    // the watch and keeps it while the list is shown.
    std::unique_ptr<CurrenciesWatch> watchCurrencies() const;

    // No check of the rate's sign or of the two currencies differing.
    ExchangeRate recordRate(const RecordRateInput& input) const;
    // The rate of the pair's row with the latest effective date, deleted rows
    // and future dates included; none when the pair has no row.
    std::optional<double> getLatestRate(const QString& tenantId, const QString& fromCurrency,
                                        const QString& toCurrency) const;
    // Live rows effective on the local calendar day of `date`, latest first.
    std::vector<ExchangeRate> getRatesForDate(const QString& tenantId, const QDateTime& date) const;
    // At most 50 rows of the pair, deleted ones included, latest effective date first.
    std::vector<ExchangeRate> getRateHistory(const QString& fromCurrency, const QString& toCurrency,
                                             const QString& tenantId) const;

  private:
    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
};

} // namespace tamvoria
