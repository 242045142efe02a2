// Which stored row applies on a day is decided by the shared exchange-rate
// look-up; this file only decides the order of the questions and the fallback
// to the inverse pair.
#include "services/currency_rates.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "repositories/exchange_rate_lookup.h"
#include "tables/tenants.h"

namespace tamvoria {

namespace {

std::optional<double> usableRate(const std::optional<ExchangeRate>& row) {
    if (row && row->rate > 0.0)
        return row->rate;
    return std::nullopt;
}

} // namespace

CurrencyRates::CurrencyRates(AppDatabase& db) : _db(db) {}

QString CurrencyRates::baseCurrency(const QString& tenantId) const {
    if (const auto tenant = _db.tenants().selectOne(QStringLiteral("WHERE id = ?"), {tenantId}))
        return tenant->currency;
    if (const auto current = _db.getCurrentTenant())
        return current->currency;
    return QStringLiteral("SDG");
}

double CurrencyRates::rateFor(const QString& tenantId, const QString& currency, const QDateTime& date,
                              std::optional<double> preferred) const {
    const QString base = baseCurrency(tenantId);
    if (currency == base)
        return 1.0;
    if (preferred && *preferred > 0.0)
        return *preferred;
    if (const auto direct = usableRate(rateOnDay(_db, tenantId, currency, base, date)))
        return *direct;
    if (const auto inverse = usableRate(rateOnDay(_db, tenantId, base, currency, date)))
        return 1.0 / *inverse;
    throw AppException(QStringLiteral(u"لا يوجد سعر صرف لـ ") + currency + QStringLiteral(u" مقابل ") + base +
                       QStringLiteral(u". أدخل السعر من شاشة «أسعار الصرف» ثم أعد المحاولة."));
}

} // namespace tamvoria
