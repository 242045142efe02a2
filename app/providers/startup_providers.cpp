// Definitions of the sync status and the company currency.
#include "providers/startup_providers.h"

#include "core/config/currencies.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
#include "services/debt_service.h"
#include "services/global_search.h"
#include "services/stock_service.h"
#include "tables/tenants.h"

namespace tamvoria {

// Supplies the company currency to screens and runs the work that follows sign-in as jobs on the
// database worker, with the file check as a run of its own. In each builder, watch names what
// starts the work again and read names what is merely used, so changing one for the other changes
// how often a job runs. The repair and the stock bootstrap finish at once on read-only data. The
// sync status is a constant with no dependencies.
const ValueProvider<AsyncValue<SyncStatus>> syncStatusProvider{
    "syncStatusProvider", [](ProviderRef&) { return AsyncValue<SyncStatus>::data(SyncStatus()); }};

const FutureProvider<QString> companyCurrencyProvider{
    "companyCurrencyProvider", [](ProviderRef& ref) {
        // The counter's value is unused; watching it makes each committed write read the currency
        // again, which is how an edited currency reaches the screens.
        ref.watch(dataRevisionProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(ref, db, [&db] { return readCompanyCurrency(db); });
    }};

// The value is tested before the error, so a code already held wins over the default if both are
// present.
std::optional<QString> knownCompanyCurrency(const AsyncValue<QString>& value) {
    if (value.hasValue())
        return value.value();
    // Only a company whose currency cannot be read at all works in the default one.
    if (value.hasError())
        return QStringLiteral("SDG");
    return std::nullopt;
}

// A single look at the present state, with no subscription; FollowedCompanyCurrency is the form
// that hears of later changes.
std::optional<QString> knownCompanyCurrency(ProviderContainer& container) {
    return knownCompanyCurrency(container.read(companyCurrencyProvider));
}

// The code known now is taken before listening, so the first notification has something to be
// compared with. The callback captures this, which is why the class cannot be copied;
// _subscription is declared last and so is destroyed before _code.
FollowedCompanyCurrency::FollowedCompanyCurrency(ProviderContainer& container, std::function<void()> changed)
    : _code(knownCompanyCurrency(container)) {
    _subscription = container.listen(companyCurrencyProvider,
                                     [this, changed = std::move(changed)](const AsyncValue<QString>& value) {
                                         std::optional<QString> code = knownCompanyCurrency(value);
                                         // Holding "SDG", a loading state or another "SDG" stops
                                         // here, while "USD" goes on. A known code therefore never
                                         // turns unknown again.
                                         if (!code || code == _code)
                                             return;
                                         // Stored before the call, so a callback that asks for
                                         // code() or money() already gets the new currency.
                                         _code = std::move(code);
                                         changed();
                                     });
}

const QString& FollowedCompanyCurrency::code() const {
    // Static because a reference is returned and must outlive the call.
    static const QString unknown;
    return _code ? *_code : unknown;
}

QString FollowedCompanyCurrency::money(const QLocale& locale, double amount) const {
    return companyMoneyOnScreen(locale, code(), amount);
}

// An empty code gives empty text, so no amount appears without its currency.
QString companyMoneyOnScreen(const QLocale& locale, const QString& code, double amount) {
    return code.isEmpty() ? QString() : moneyOnScreen(locale, code, amount);
}

// A missing company or an empty currency gives the default as an ordinary value; a read that
// throws is left to knownCompanyCurrency.
QString readCompanyCurrency(AppDatabase& db) {
    const std::optional<Tenant> tenant = db.getCurrentTenant();
    return tenant && !tenant->currency.isEmpty() ? tenant->currency : QStringLiteral("SDG");
}

const FutureProvider<int> legacyDebtRepairProvider{
    "legacyDebtRepairProvider", [](ProviderRef& ref) {
        if (ref.read(readOnlyDataProvider))
            return readyFuture(0);
        AppDatabase& db = ref.watch(databaseProvider);
        // Read, not watched: the debt service is rebuilt on a profile switch, which must not start
        // the repair again.
        DebtService& debts = ref.read(debtServiceProvider);
        Clock& clock = ref.read(clockProvider);
        return runOnDatabase(ref, db, [&db, &debts, &clock] {
            const QString marker = QString::fromLatin1(legacyDebtsRepairedKey);
            // Any stored value counts as done; the time in it is not compared.
            if (db.getSetting(marker))
                return 0;
            const int repaired = debts.repairUnbookedDebts();
            // Written even when nothing needed booking, so a result of 0 can also come from a full
            // first run.
            db.setSetting(marker, clock.now().toString(Qt::ISODateWithMs));
            return repaired;
        });
    }};

const FutureProvider<std::monostate> inventoryLedgerBootstrapProvider{
    "inventoryLedgerBootstrapProvider", [](ProviderRef& ref) {
        // Watched, so a run that ended at once before sign-in is followed by a real one when the
        // id arrives.
        const auto tenant = ref.watch(currentTenantIdProvider);
        // A read-only handle refuses writes: the shop's own device books its stock.
        if (!tenant || ref.read(readOnlyDataProvider))
            return readyFuture(std::monostate());
        StockService& stock = ref.read(stockServiceProvider);
        return runOnDatabase(ref, ref.read(databaseProvider), [&stock, tenantId = *tenant] {
            // Caught inside the job, so the future still completes normally after a logged
            // failure.
            try {
                stock.initializeInventoryLedger(tenantId);
            } catch (const std::exception& e) {
                AppLogger::e(QStringLiteral("Inventory ledger bootstrap failed"), e);
            }
            return std::monostate();
        });
    }};

const FutureProvider<std::monostate> searchReadAheadProvider{
    "searchReadAheadProvider", [](ProviderRef& ref) {
        const auto tenant = ref.watch(currentTenantIdProvider);
        // Only the company is tested, not read-only data, so a viewer reads ahead too.
        if (!tenant)
            return readyFuture(std::monostate());
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(ref, db, [&db, tenantId = *tenant] {
            GlobalSearchService(db).readAhead(tenantId);
            return std::monostate();
        });
    }};

const ValueProvider<bool> companyFileCheckOwedProvider{"companyFileCheckOwedProvider",
                                                       [](ProviderRef&) { return false; }};

const FutureProvider<std::optional<CompanyFileProblem>> companyFileCheckProvider{
    "companyFileCheckProvider", [](ProviderRef& ref) {
        if (!ref.read(companyFileCheckOwedProvider))
            return readyFuture(std::optional<CompanyFileProblem>());
        // Watched so the run is disposed, and its check stopped, before the handle closes.
        AppDatabase& db = ref.watch(databaseProvider);
        auto run = std::make_shared<CompanyFileCheckRun>(db.path());
        // The closure holds the last reference this builder keeps once it returns, so resetting it
        // lets the run go; mutable is needed to reset a captured copy.
        ref.onDispose([run]() mutable { run.reset(); });
        return run->future();
    }};

} // namespace tamvoria
