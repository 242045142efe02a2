// One job on the database worker reads the currency, the day and its rates, so
// the three agree with one another.
#include "core/providers/daily_summary_provider.h"

#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "providers/tenant_scope.h"
#include "repositories/currency_repository.h"
#include "tables/tenants.h"

namespace tamvoria {

namespace {

// The document carries the company's name, as every other document does.
void withCompanyName(DailySummaryData& data, AppDatabase& db) {
    // Called from inside the database job of either branch below. With a company it also runs
    // inside that job's read transaction, so the names and the figures come from the same read.
    if (const std::optional<Tenant> company = db.getCurrentTenant()) {
        data.companyName = company->companyName;
        data.companyNameAr = company->companyNameAr;
    }
}

} // namespace

// The match is exact and case-sensitive: "sale" gives the sale text, while "Sale", an empty kind
// or an unknown one falls through to the stock and purchases text.
QString dailyEntryKindText(const QString& kind) {
    if (kind == QLatin1String("sale"))
        return QStringLiteral("بيع");
    if (kind == QLatin1String("expense"))
        return QStringLiteral("مصروف");
    if (kind == QLatin1String("payment"))
        return QStringLiteral("تحصيل أو سداد");
    return QStringLiteral("مخزون أو مشتريات");
}

// The role decides first and the stored type only fills in. An entry with type "sale" and role
// cancelledSale gets the cancelled text, while the same type with role sale leaves the switch and
// gets its text from dailyEntryKindText.
QString dailyEntryRoleText(const DailyEntry& entry) {
    switch (entry.role) {
    case DailyEntryRole::cancelledSale:
        return QStringLiteral("بيع ملغى");
    case DailyEntryRole::salesReturn:
        return QStringLiteral("مرتجع مبيعات");
    case DailyEntryRole::purchase:
        return QStringLiteral("شراء");
    case DailyEntryRole::cancelledPurchase:
        return QStringLiteral("شراء ملغى");
    case DailyEntryRole::reversedPayment:
        return QStringLiteral("دفعة معكوسة");
    case DailyEntryRole::reversal:
        return QStringLiteral("قيد عكسي");
    case DailyEntryRole::reversedEntry:
        return QStringLiteral("قيد معكوس");
    // These roles say no more than the type does. They are listed instead of covered by a default,
    // so a compiler that warns about switches can point at a role added later.
    case DailyEntryRole::sale:
    case DailyEntryRole::payment:
    case DailyEntryRole::expense:
    case DailyEntryRole::other:
        break;
    }
    return dailyEntryKindText(entry.type);
}

// A sales return is not voided: it is an entry that stands on its own. A role added later counts
// as not voided until it is listed here.
bool dailyEntryVoided(DailyEntryRole role) {
    switch (role) {
    case DailyEntryRole::cancelledSale:
    case DailyEntryRole::cancelledPurchase:
    case DailyEntryRole::reversedPayment:
    case DailyEntryRole::reversal:
    case DailyEntryRole::reversedEntry:
        return true;
    default:
        return false;
    }
}

DailySummaryData dailySummaryDataFrom(const DailySummary& day, const std::vector<ExchangeRate>& rates,
                                      const QString& currency) {
    DailySummaryData data;
    data.revenue = day.totalRevenue;
    data.expenses = day.totalExpenses;
    data.transactions.reserve(day.entries.size());
    // Rows keep the order of the day's entries. The braces fill TransactionSummary by position,
    // and three of its fields are bool, so reordering those fields would swap their meaning
    // without a compile error.
    for (const DailyEntry& entry : day.entries)
        data.transactions.push_back({entry.description, entry.amount, entry.moneyIn,
                                     dailyEntryRoleText(entry), dailyEntryVoided(entry.role), entry.movesMoney});
    data.rates.reserve(rates.size());
    // Filled by position too: the two currency codes have the same type, so their order here must
    // follow ExchangeRateSummary.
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
        // Watched before the branch, so the result without a company also depends on the revision
        // and the tenant.
        const auto tenant = watchRevisionAndTenant(ref);
        AppDatabase& db = ref.watch(databaseProvider);
        if (!tenant)
            return runOnDatabase(ref, db, [&db] {
                // Even the empty day goes through the worker, because the currency and the names
                // are read from the database.
                DailySummaryData empty;
                empty.currency = readCompanyCurrency(db);
                withCompanyName(empty, db);
                return empty;
            });
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        CurrencyRepository& currencies = ref.watch(currencyRepositoryProvider);
        // The tenant and the day are captured by value because the job can run after this function
        // has returned and its locals are gone.
        return runOnDatabase(ref, db, [&db, &engine, &currencies, tenantId = *tenant, day] {
            return db.readTransaction([&] {
                // The start of the day is its first valid local moment, which is not 00:00 where a
                // clock change skips midnight. The figures and the rates are both asked for with
                // this same value.
                const QDateTime start = day.startOfDay();
                const QString currency = readCompanyCurrency(db);
                const DailySummary summary = DailySummaryService(db, engine).getDay(tenantId, start);
                DailySummaryData data =
                    dailySummaryDataFrom(summary, currencies.getRatesForDate(tenantId, start), currency);
                withCompanyName(data, db);
                return data;
            });
        });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
