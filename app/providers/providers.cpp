// Definitions of the core providers.
#include "providers/providers.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/platform/preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "providers/auth_provider.h"
#include "providers/cloud_providers.h"
#include "repositories/account_repository.h"
#include "repositories/currency_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/fiscal_period_service.h"
#include "services/profile_service.h"
#include "services/stock_service.h"
#include "tables/local_profiles.h"

namespace tamvoria {

// Empty unless the container is given an override, in which case databaseProvider opens that path
// through AppDatabase::forPath; with no value it constructs AppDatabase from the read-only flag
// alone.
const ValueProvider<std::optional<QString>> databaseFileProvider{
    "databaseFileProvider", [](ProviderRef&) { return std::optional<QString>(); }};

// Read once and cached: nothing is watched here, so a later change inside the viewer service is
// not seen until this provider is invalidated.
const ValueProvider<bool> viewerModeProvider{
    "viewerModeProvider", [](ProviderRef& ref) -> bool {
        // A flag that cannot be read counts as a shop device: the window still opens.
        try {
            // The read stands inside the try as well, so an exception that comes out of it ends in
            // the same fallback as one from initialize().
            ViewerService& viewer = ref.read(viewerServiceProvider);
            viewer.initialize();
            return viewer.isViewer();
        } catch (const std::exception& e) {
            AppLogger::e(QStringLiteral("Viewer mode could not be loaded; starting as a shop device"), e);
        } catch (...) {
            AppLogger::e(QStringLiteral("Viewer mode could not be loaded; starting as a shop device"));
        }
        return false;
    }};

const ValueProvider<DatabaseFileAccess> companyFileAccessProvider{
    "companyFileAccessProvider", [](ProviderRef&) { return DatabaseFileAccess::writable; }};

// Both inputs are read, not watched, so the answer stays as first computed even if one of them is
// invalidated. In viewer mode the || stops early and the file access is not looked at.
const ValueProvider<bool> readOnlyDataProvider{"readOnlyDataProvider", [](ProviderRef& ref) {
                                                   return ref.read(viewerModeProvider) ||
                                                          refusesWrites(ref.read(companyFileAccessProvider));
                                               }};

// A plain pointer becomes a shared_ptr with an empty deleter, so dropping this node leaves the
// system clock alive. The two providers below rely on the same rule.
const ValueProvider<Clock> clockProvider{"clockProvider", [](ProviderRef&) { return &systemClock(); }};

const ValueProvider<PreferenceStore> preferenceStoreProvider{
    "preferenceStoreProvider", [](ProviderRef&) { return &devicePreferences(); }};

const ValueProvider<OfflineAuthService> offlineAuthServiceProvider{
    "offlineAuthServiceProvider", [](ProviderRef&) { return &OfflineAuthService::instance(); }};

const ValueProvider<AppDatabase> databaseProvider{
    "databaseProvider", [](ProviderRef& ref) {
        // Read rather than watched: a new flag or path does not swap the database under a running
        // application. To reopen it, databaseProvider itself has to be invalidated, and then
        // everything that watches it is rebuilt.
        const bool readOnly = ref.read(readOnlyDataProvider);
        const std::optional<QString> file = ref.read(databaseFileProvider);
        AppDatabase* made =
            file ? AppDatabase::forPath(*file, readOnly).release() : new AppDatabase(readOnly);
        // The shared_ptr is made here, not left to the provider kind, because the disposal action
        // below needs a weak_ptr to the same handle. Deletion waits for the event loop, as for
        // other QObject values.
        std::shared_ptr<AppDatabase> db(made, [](AppDatabase* d) { deleteQObjectLater(d); });
        // Closed on its worker after the statements queued before it, so the UI never
        // waits; a later use of this object would open it again. The job holds no
        // reference: the handle's destructor runs what is queued before it ends.
        ref.onDispose([weak = std::weak_ptr<AppDatabase>(db)] {
            if (const auto d = weak.lock())
                d->run([raw = d.get()] { raw->close(); });
        });
        return db;
    }};

// Runs again when authProvider changes, but an equal result is no change: if the state moves on
// and the tenant id is still "t1", watchers of this provider are not rebuilt.
const ValueProvider<std::optional<QString>> userTenantIdProvider{
    "userTenantIdProvider", [](ProviderRef& ref) -> std::optional<QString> {
        const AuthState& state = ref.watch(authProvider).state();
        if (state.tenant)
            return state.tenant->id;
        return std::nullopt;
    }};

// A reference, not a second definition. Nodes are keyed by the definition's address, so both names
// share one node, one cached value and any override.
const ValueProvider<std::optional<QString>>& currentTenantIdProvider = userTenantIdProvider;

const StateProvider<std::optional<LocalProfile>> activeProfileProvider{
    "activeProfileProvider", [](ProviderRef&) { return std::optional<LocalProfile>(); }};

// In read-only mode the build returns before it watches the profile, so that build has no
// dependency and the role stays viewer whichever profile is set. Otherwise each profile change
// computes the role again.
const ValueProvider<AppRole> activeRoleProvider{"activeRoleProvider", [](ProviderRef& ref) {
                                                    if (ref.read(readOnlyDataProvider))
                                                        return AppRole::viewer;
                                                    const auto& profile = ref.watch(activeProfileProvider);
                                                    // With no active profile the role is worked out from
                                                    // a null pointer.
                                                    return activeRole(profile ? &*profile : nullptr, false);
                                                }};

// The profile id and the rights are handed over at construction, so a change of profile or role
// yields a new AuditService. Fetch it again through the provider rather than keeping a reference
// across such a change.
const ValueProvider<AuditService> auditServiceProvider{
    "auditServiceProvider", [](ProviderRef& ref) {
        const auto& profile = ref.watch(activeProfileProvider);
        const WriteRights rights = RolePermissions::canWriteStockAndPayables(ref.watch(activeRoleProvider))
                                       ? WriteRights::all
                                       : WriteRights::sales;
        return std::make_shared<AuditService>(ref.watch(databaseProvider), ref.watch(clockProvider),
                                              profile ? std::optional<QString>(profile->id) : std::nullopt,
                                              rights);
    }};

// The database is watched because the repository is constructed on that one handle: when
// databaseProvider is rebuilt, a new repository is made on the new handle. The other repositories,
// the engine and the fiscal period service follow the same pattern.
const ValueProvider<AccountRepository> accountRepositoryProvider{
    "accountRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<AccountRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<TransactionRepository> transactionRepositoryProvider{
    "transactionRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<TransactionRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<CurrencyRepository> currencyRepositoryProvider{
    "currencyRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<CurrencyRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<LocalAccountingEngine> accountingEngineProvider{
    "accountingEngineProvider",
    [](ProviderRef& ref) { return std::make_shared<LocalAccountingEngine>(ref.watch(databaseProvider)); }};

const ValueProvider<FiscalPeriodService> fiscalPeriodServiceProvider{
    "fiscalPeriodServiceProvider", [](ProviderRef& ref) {
        return std::make_shared<FiscalPeriodService>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

// The number marks that something changed and is no lasting total. The build adds nothing itself,
// so the first committed write gives 1, the next 2, and a rebuild starts from 0 again.
const StreamProvider<qint64> dataRevisionProvider{
    "dataRevisionProvider", [](ProviderRef& ref, StreamSink<qint64>& sink) {
        AppDatabase& db = ref.watch(databaseProvider);
        // Held by pointer because the lambda's own captures are const; the count behind the
        // pointer can still be raised, and it lives as long as the connection.
        auto count = std::make_shared<qint64>(0);
        // The handle announces each committed write unit once, whatever it touched.
        QObject::connect(&db, &AppDatabase::tablesChanged, sink.scope(),
                         [sink, count] { sink.add(++*count); });
    }};

} // namespace tamvoria
