// One job on the database worker reads the currency, the day and its rates, so
// the three agree with one another.
#include "core/providers/daily_summary_provider.h"

#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "providers/tenant_scope.h"
#include "repositories/currency_repository.h"

namespace tamvoria {

QString dailyEntryKindText(const QString& kind) {
    if (kind == QLatin1String("sale"))
        return QStringLiteral("بيع");
    if (kind == QLatin1String("expense"))
        return QStringLiteral("مصروف");
    if (kind == QLatin1String("payment"))
        return QStringLiteral("تحصيل أو سداد");
    return QStringLiteral("مخزون أو مشتريات");
}

DailySummaryData dailySummaryDataFrom(const DailySummary& day, const std::vector<ExchangeRate>& rates,
                                      const QString& currency) {
    DailySummaryData data;
    data.revenue = day.totalRevenue;
    data.expenses = day.totalExpenses;
    data.transactions.reserve(day.entries.size());
    for (const DailyEntry& entry : day.entries)
        data.transactions.push_back(
            {entry.description, entry.amount, entry.moneyIn, dailyEntryKindText(entry.type)});
    data.rates.reserve(rates.size());
    for (const ExchangeRate& rate : rates)
        data.rates.push_back({rate.fromCurrency, rate.toCurrency, rate.rate});
    data.debtsCollected = day.receiptsTotal;
    data.debtsPaid = day.paymentsTotal;
    data.stockLines = day.stockAdjustments;
    data.currency = currency;
    return data;
}

const FutureFamily<DailySummaryData, QDate> dailySummaryProvider{
    "dailySummaryProvider",
    [](ProviderRef& ref, const QDate& day) {
        const auto tenant = watchRevisionAndTenant(ref);
        AppDatabase& db = ref.watch(databaseProvider);
        if (!tenant)
            return runOnDatabase(ref, db, [&db] {
                DailySummaryData empty;
                empty.currency = readCompanyCurrency(db);
                return empty;
            });
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        CurrencyRepository& currencies = ref.watch(currencyRepositoryProvider);
        return runOnDatabase(ref, db, [&db, &engine, &currencies, tenantId = *tenant, day] {
            return db.readTransaction([&] {
                const QDateTime start = day.startOfDay();
                const QString currency = readCompanyCurrency(db);
                const DailySummary summary = DailySummaryService(db, engine).getDay(tenantId, start);
                return dailySummaryDataFrom(summary, currencies.getRatesForDate(tenantId, start), currency);
            });
        });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
