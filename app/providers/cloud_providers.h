// The backup, cloud and viewer pieces of the provider container: the local
// backup service and the day's summary over the current handle, the device-wide
// cloud facade, synchroniser and viewer service (overridable in tests), and the
// work started once signed in: the cloud connection and the daily automatic
// local backup, with the backup status that waits for it.
#pragma once

#include "providers/future_provider.h"

#include <QDateTime>

#include <optional>

namespace tamvoria {

class BackupService;
class CloudSyncManager;
class MonitoringSummaryService;
class TamvoriaCloudService;
class ViewerService;

// The process-wide services; the container does not own them.
extern const ValueProvider<ViewerService> viewerServiceProvider;
extern const ValueProvider<TamvoriaCloudService> cloudServiceProvider;
extern const ValueProvider<CloudSyncManager> cloudSyncManagerProvider;

// Over the current database handle; rebuilt with it.
extern const ValueProvider<BackupService> backupServiceProvider;
extern const ValueProvider<MonitoringSummaryService> monitoringSummaryServiceProvider;

// True once the cloud synchroniser runs for the signed-in company; false with
// no company or on a viewer. A failure of the facade is the error state.
extern const FutureProvider<bool> cloudSyncInitProvider;
// The automatic backup written for the company, or none (not due, no company,
// or a failure, which is logged and never reaches a screen). Reading it starts
// the copy: only the main shell does, once the window is up.
extern const FutureProvider<std::optional<QString>> autoBackupProvider;
// Set by the main shell when it starts the automatic backup. Before that the
// backup status is read as it stands and does not start the copy: a screen
// built behind the loading screen would otherwise start it there, to read the
// whole file beside the start-up's own reads.
extern const StateProvider<bool> autoBackupStartedProvider;

struct BackupStatus {
    std::optional<QDateTime> lastBackupAt;
    std::optional<QDateTime> lastAutoBackupAt; // the daily automatic copy's, never a copy made by hand
    std::optional<QDateTime> lastExternalBackupAt;
    std::optional<QString> mirrorFolder;
    bool needsExternalBackupReminder = false;
    std::optional<QDateTime> autoBackupFailedAt; // the last automatic backup failed then
    std::optional<QString> autoBackupFailureReason; // and why, in a sentence (Arabic)
    bool operator==(const BackupStatus&) const = default;
};

// Once the automatic backup has started, read after it has ended, so it never
// shows the state from before it; discarded when no screen shows it.
extern const FutureProvider<BackupStatus> backupStatusProvider;

} // namespace tamvoria
