// Definitions of the catalogue providers.
#include "providers/catalogue_providers.h"

#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/derived_values.h"
#include "providers/providers.h"

namespace tamvoria {

const FutureProvider<QStringList> productCategoriesProvider{
    "productCategoriesProvider", [](ProviderRef& ref) {
        ref.watch(dataRevisionProvider);
        const auto tenant = ref.watch(currentTenantIdProvider);
        if (!tenant)
            return readyFuture(QStringList());
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(ref, db, [&db, tenantId = *tenant] {
            // Distinct as stored; blanks and the order are settled by categoryList.
            const ResultRows rows = db.select(QStringLiteral("SELECT DISTINCT category FROM products "
                                                             "WHERE tenant_id = ? AND deleted_at IS NULL "
                                                             "AND is_active = 1 AND category IS NOT NULL"),
                                              {tenantId});
            std::vector<std::optional<QString>> categories;
            categories.reserve(rows.size());
            for (const ResultRow& row : rows)
                categories.emplace_back(row.at(0).toText());
            return categoryList(categories);
        });
    }};

} // namespace tamvoria
