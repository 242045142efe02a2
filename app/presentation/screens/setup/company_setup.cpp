// The company records of a new installation.
#include "presentation/screens/setup/company_setup.h"

#include "core/business/business_profile.h"
#include "core/clock.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/ui_thread_future.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/providers.h"
#include "repositories/inventory_repository.h"
#include "tables/tenants.h"

namespace tamvoria {

// The rows are built once, on the first call, and the same vector is returned from then on, so
// references into it stay valid. The wizard remembers the chosen country as an index into this
// table, so the order decides both the display and what a stored index means: index 1 is Kuwait
// with KWD. The currency also goes into each chip's object name, so two rows with one currency
// would give two chips the same name.
const std::vector<SetupCountry>& setupCountries() {
    static const std::vector<SetupCountry> countries = {
        {QStringLiteral("السودان"), QStringLiteral("Sudan"), QStringLiteral("SDG")},
        {QStringLiteral("الكويت"), QStringLiteral("Kuwait"), QStringLiteral("KWD")},
        {QStringLiteral("السعودية"), QStringLiteral("Saudi Arabia"), QStringLiteral("SAR")},
        {QStringLiteral("الإمارات"), QStringLiteral("UAE"), QStringLiteral("AED")},
        {QStringLiteral("مصر"), QStringLiteral("Egypt"), QStringLiteral("EGP")},
        {QStringLiteral("دولة أخرى"), QStringLiteral("Other"), QStringLiteral("USD")},
    };
    return countries;
}

void createCompanyRecords(AppDatabase& db, InventoryRepository& inventory, const CompanySetup& setup) {
    // The warehouse look-up runs inside the same transaction as the writes, and a default
    // warehouse is added only when the tenant has none, so a tenant that already has one keeps it.
    db.transaction([&] {
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, setup.tenantId)
                          .set(&Tenant::companyName, setup.shopName)
                          .set(&Tenant::companyNameAr, setup.shopName)
                          .set(&Tenant::createdAt, setup.now)
                          .set(&Tenant::updatedAt, setup.now)
                          .set(&Tenant::country, setup.country.nameEn)
                          .set(&Tenant::currency, setup.country.currency));
        db.setSetting(QStringLiteral("current_tenant_id"), setup.tenantId);
        // Each preset name is passed twice, so both name arguments of a category get the same
        // text.
        for (const QString& name : CategoryPresets::forType(setup.type))
            inventory.createCategory(name, name, setup.tenantId);
        // The shop's stock has a place from the first product on: the product
        // form offers it, chosen, and stock counts and moves can name it.
        if (!inventory.getDefaultWarehouse(setup.tenantId))
            inventory.createWarehouse(NewWarehouse{.code = QStringLiteral("WH-01"),
                                                   .isDefault = true,
                                                   .name = QStringLiteral("Main Warehouse"),
                                                   .nameAr = QStringLiteral("المستودع الرئيسي"),
                                                   .tenantId = setup.tenantId});
    });
}

void finishCompanySetup(ProviderContainer& container, const QString& shopName, const SetupCountry& country,
                        BusinessType type, bool accountant) {
    const WorkspacePreset preset = accountant ? WorkspacePreset::full : WorkspacePreset::simple;
    auto logFailure = [](const std::exception& error) {
        AppLogger::e(QStringLiteral("Company setup after the account failed"), error);
    };
    QFuture<void> records;
    try {
        // The tenant comes from the container, not from an argument, so this must be called after
        // the account setup has succeeded.
        const std::optional<QString> tenantId = container.read(currentTenantIdProvider);
        if (tenantId) {
            auto db = holdValue(container, databaseProvider);
            auto inventory = holdValue(container, inventoryRepositoryProvider);
            // The task captures everything by value because this function returns before the
            // worker is done. The clock is read here, on the calling thread, while the capture is
            // built.
            records = db->run([db, inventory,
                               setup = CompanySetup{.tenantId = *tenantId,
                                                    .shopName = shopName,
                                                    .country = country,
                                                    .type = type,
                                                    .now = container.read(clockProvider).now()}] {
                createCompanyRecords(*db, *inventory, setup);
            });
        } else {
            // Without a current tenant no records are written, yet a finished future lets the
            // preset below still be set.
            records = QtFuture::makeReadyFuture();
        }
    } catch (const std::exception& error) {
        // This catches what is thrown while the task is being prepared; a failure inside the task
        // reaches the handlers below instead.
        logFailure(error);
        return;
    }
    // The container outlives the wizard, so it carries the rest.
    onUiThread(records)
        .then(&container,
              [&container, preset, logFailure] {
                  // The preset starts only after the records have succeeded. It has its own
                  // failure handler because this step does not wait for it, so the outer handler
                  // would not see a later failure.
                  container.read(workspacePreferencesProvider)
                      .setPreset(preset)
                      .onFailed(&container, logFailure);
              })
        .onFailed(&container, logFailure);
}

} // namespace tamvoria
