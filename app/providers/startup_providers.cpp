// Definitions of the sync status and the company currency.
#include "providers/startup_providers.h"

#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
#include "services/stock_service.h"
#include "tables/tenants.h"

namespace tamvoria {

const ValueProvider<AsyncValue<SyncStatus>> syncStatusProvider{
    "syncStatusProvider", [](ProviderRef&) { return AsyncValue<SyncStatus>::data(SyncStatus()); }};

const FutureProvider<QString> companyCurrencyProvider{
    "companyCurrencyProvider", [](ProviderRef& ref) {
        ref.watch(dataRevisionProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(ref, db, [&db] {
            const std::optional<Tenant> tenant = db.getCurrentTenant();
            return tenant && !tenant->currency.isEmpty() ? tenant->currency : QStringLiteral("SDG");
        });
    }};

const FutureProvider<std::monostate> inventoryLedgerBootstrapProvider{
    "inventoryLedgerBootstrapProvider", [](ProviderRef& ref) -> QFuture<std::monostate> {
        const std::optional<QString> tenantId = ref.watch(currentTenantIdProvider);
        if (!tenantId)
            return readyFuture(std::monostate());
        StockService& stock = ref.read(stockServiceProvider);
        AppDatabase& db = ref.read(databaseProvider);
        return runOnDatabase(ref, db, [&stock, tenantId = *tenantId] {
            try {
                stock.initializeInventoryLedger(tenantId);
            } catch (...) {
                AppLogger::e(QStringLiteral("Inventory ledger bootstrap failed"),
                             errorText(std::current_exception()));
            }
            return std::monostate();
        });
    }};

} // namespace tamvoria
