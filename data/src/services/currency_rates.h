// CurrencyRates: the one question the posting services ask about money in
// another currency: how many units of the company's base currency one unit of
// it is worth on a day. Rates are the ones recorded by hand per company and day.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tamvoria {

class AppDatabase;

class CurrencyRates {
  public:
    explicit CurrencyRates(AppDatabase& db);

    // The company's own currency; for an unknown company that of the current
    // company, else "SDG".
    QString baseCurrency(const QString& tenantId) const;

    // In order: 1 for the base currency itself; `preferred` when above zero;
    // the currency -> base rate that applies on the day; 1 / the base ->
    // currency rate that applies on the day. A stored rate of zero or below
    // counts as missing. Nothing usable: AppException naming both currencies.
    double rateFor(const QString& tenantId, const QString& currency, const QDateTime& date,
                   std::optional<double> preferred = std::nullopt) const;

  private:
    AppDatabase& _db;
};

} // namespace tamvoria
