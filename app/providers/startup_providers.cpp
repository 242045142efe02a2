// Definitions of the sync status and the company currency.
#include "providers/startup_providers.h"

#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"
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

} // namespace tamvoria
