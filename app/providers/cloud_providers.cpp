// Definitions of the backup, cloud and viewer providers. The synchroniser is
// process-wide and outlives the container, so what it asks of the container
// goes through a guarded pointer and reads none once the container is gone.
#include "providers/cloud_providers.h"

#include "core/platform/preference_store.h"
#include "core/services/auto_backup_run.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/monitoring_summary_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"

#include <QPointer>
#include <QPromise>

namespace tamvoria {

namespace cloud_providers_detail {

// Coroutine: parameters by value, the container behind a guard.
QFuture<bool> connectCloudSync(QPointer<ProviderContainer> container, TamvoriaCloudService* cloud,
                               CloudSyncManager* sync) {
    // If the facade fails to initialise, the co_await below rethrows and the synchroniser is left
    // alone; the provider then shows the error.
    QFuture<void> loading = cloud->initialize();
    co_await loading;
    if (!container)
        co_return false;
    // The synchroniser gets functions, not values: each call reads the container afresh, so a
    // later change of company or summary service is picked up without connecting again.
    sync->initialize(CloudSyncSources{
        .summaryService = [container]() -> MonitoringSummaryService* {
            // A null service tells the synchroniser that the container is gone. The pointer
            // belongs to the container, so it should be fetched for each use and not kept.
            return container ? &container->read(monitoringSummaryServiceProvider) : nullptr;
        },
        .tenantId = [container]() -> std::optional<QString> {
            return container ? container->read(userTenantIdProvider) : std::nullopt;
        },
    });
    co_return true;
}

} // namespace cloud_providers_detail

// A plain pointer to the process-wide instance, unlike the make_shared providers below: dropping
// this provider does not destroy the service.
const ValueProvider<ViewerService> viewerServiceProvider{
    "viewerServiceProvider", [](ProviderRef&) { return &ViewerService::instance(); }};

const ValueProvider<TamvoriaCloudService> cloudServiceProvider{
    "cloudServiceProvider", [](ProviderRef&) { return &TamvoriaCloudService::instance(); }};

const ValueProvider<CloudSyncManager> cloudSyncManagerProvider{
    "cloudSyncManagerProvider", [](ProviderRef&) { return &CloudSyncManager::instance(); }};

const ValueProvider<BackupService> backupServiceProvider{
    "backupServiceProvider", [](ProviderRef& ref) {
        // All three are watched, so a new database handle brings a new service and none keeps
        // working on the old handle.
        return std::make_shared<BackupService>(ref.watch(databaseProvider),
                                               ref.watch(preferenceStoreProvider), ref.watch(clockProvider));
    }};

const ValueProvider<MonitoringSummaryService> monitoringSummaryServiceProvider{
    "monitoringSummaryServiceProvider", [](ProviderRef& ref) {
        ref.watch(auditServiceProvider); // the summary names who did what
        return std::make_shared<MonitoringSummaryService>(ref.watch(databaseProvider),
                                                          ref.watch(clockProvider));
    }};

const FutureProvider<bool> cloudSyncInitProvider{
    "cloudSyncInitProvider", [](ProviderRef& ref) {
        // The company is watched but viewer mode only read: a change of viewer mode alone does not
        // run this again.
        if (!ref.watch(userTenantIdProvider) || ref.read(viewerModeProvider))
            return readyFuture(false);
        // The result is not used; the watch connects again when the summary service is rebuilt.
        ref.watch(monitoringSummaryServiceProvider);
        return cloud_providers_detail::connectCloudSync(&ref.container(), &ref.read(cloudServiceProvider),
                                                        &ref.read(cloudSyncManagerProvider));
    }};

const FutureProvider<std::optional<QString>> autoBackupProvider{
    "autoBackupProvider", [](ProviderRef& ref) {
        // Checked before the run is created, so without a company no copy starts.
        if (!ref.watch(currentTenantIdProvider))
            return readyFuture(std::optional<QString>());
        // Watched so the run is disposed, and its copy stopped, before the handle closes.
        ref.watch(databaseProvider);
        BackupService& backups = ref.read(backupServiceProvider);
        // The run receives the work as a function and passes its own progress object in, which is
        // how the copy inside the backup service stays tied to the run.
        auto run = std::make_shared<AutoBackupRun>(
            [&backups](const BackupCopyProgress& progress) {
                return backups.runAutoBackupIfDue({.progress = progress});
            },
            ref.keepAlive());
        // This hook holds a reference to the run after the function returns, and disposal lets it
        // go. The lambda is mutable because reset() changes the captured pointer.
        ref.onDispose([run]() mutable { run.reset(); });
        return run->future();
    }};

const StateProvider<bool> autoBackupStartedProvider{"autoBackupStartedProvider",
                                                    [](ProviderRef&) { return false; }};

const FutureProvider<BackupStatus> backupStatusProvider{
    "backupStatusProvider",
    [](ProviderRef& ref) {
        BackupService& backups = ref.watch(backupServiceProvider);
        // Built again when the automatic backup settles; until then no status.
        if (ref.watch(autoBackupStartedProvider) && ref.watch(autoBackupProvider).isLoading()) {
            // A promise that is started but never finished keeps this provider loading; the
            // rebuild after the backup settles replaces it.
            QPromise<BackupStatus> waiting;
            waiting.start();
            QFuture<BackupStatus> future = waiting.future();
            // Destroying an unfinished QPromise cancels its future, so the promise is parked in
            // the dispose hook until the rebuild. The shared_ptr keeps the lambda copyable, as
            // QPromise can only be moved.
            ref.onDispose([held = std::make_shared<QPromise<BackupStatus>>(std::move(waiting))] {});
            return future;
        }
        // Reached before the backup has started and again once it has settled. A failed run is no
        // longer loading either, so the failure time and reason get through.
        return readyFuture(BackupStatus{
            .lastBackupAt = backups.lastBackupAt(),
            .lastAutoBackupAt = backups.lastAutoBackupAt(),
            .lastExternalBackupAt = backups.lastExternalBackupAt(),
            .mirrorFolder = backups.mirrorFolder(),
            .needsExternalBackupReminder = backups.needsExternalBackupReminder(),
            .autoBackupFailedAt = backups.lastAutoBackupFailedAt(),
            .autoBackupFailureReason = backups.lastAutoBackupFailureReason(),
        });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
