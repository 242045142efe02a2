// CloudSyncManager: keeps the cloud up to date without the user's help. Once
// started it uploads the day's summary every 30 minutes, a full encrypted
// backup when one is due (daily, and 2 minutes after start), and on leaving
// the application a backup when the last is older than 6 hours, else a summary.
//
// States: 1. not started: every operation does nothing; 2. started: the timers
// run until the process ends; 3. busy: an upload of its own is running, and
// every entry point that finds it busy skips its work (nothing is queued).
// In every state, a device without a cloud account (no stored token) sends
// nothing and logs nothing above info: there is no one to send it to.
// Everything runs on the UI thread; the busy flag, not a lock, keeps uploads apart.
#pragma once

#include "core/clock.h"
#include "core/services/cloud_auto_backup.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>

namespace tamvoria {

class MonitoringSummaryService;
class PreferenceStore;
class TamvoriaCloudService;

// The intervals of the synchroniser; tests shorten them.
struct CloudSyncTimings {
    std::chrono::milliseconds summaryPeriod = std::chrono::seconds(1800);
    std::chrono::milliseconds firstCheckDelay = std::chrono::seconds(120);
    std::chrono::milliseconds dailyInterval = std::chrono::seconds(86400);
    std::chrono::milliseconds closeInterval = std::chrono::seconds(21600);
};

// Where the day's summary comes from, asked at each use, so that a database
// handle rebuilt after a restore or an import is followed.
struct CloudSyncSources {
    // The summary service over the current handle; none while there is none.
    std::function<MonitoringSummaryService*()> summaryService;
    // The signed-in company; none when there is none.
    std::function<std::optional<QString>()> tenantId;
};

// The application's lifecycle as the synchroniser sees it: paused is the
// application going to the background, detached is it closing.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class CloudSyncManager : public QObject {
    Q_OBJECT
  public:
    using Json = nlohmann::ordered_json;

    CloudSyncManager(TamvoriaCloudService& cloud, CloudBackupPasswordStore passwords, PreferenceStore& prefs,
                     const Clock& clock = systemClock(), std::function<QString()> databasePath = {},
                     CloudSyncTimings timings = {}, QObject* parent = nullptr);
    ~CloudSyncManager() override;

    static CloudSyncManager& instance();

    // Starts the timers and the lifecycle observer once; a later call (even
    // with other sources) changes nothing.
    void initialize(CloudSyncSources sources);
    bool isInitialized() const { return _initialized; }
    // Back to not started, for a device that leaves its cloud account: the
    // timers stop and every entry point does nothing until initialize. An
    // upload already running finishes.
    void stop();
    // Removes the private password that automatic backups are encrypted with.
    QFuture<void> forgetPrivatePassword() const;

    QFuture<void> pushSummaryOnly();
    // True when a backup was uploaded. Default interval: the daily one.
    QFuture<bool> maybeAutoBackup(std::optional<std::chrono::milliseconds> minInterval = std::nullopt);
    // True when the upload succeeded. No password: the account backup key.
    QFuture<bool> pushFullBackup(std::optional<QString> password);
    // Paused or detached starts the hook on leaving the application; the
    // future ends with it, so a window that is closing can wait for it (with a
    // bound of its own) before the event loop stops. Other states do nothing.
    QFuture<void> didChangeAppLifecycleState(AppLifecycleState state);

    std::optional<QDateTime> lastBackupTime() const;
    std::optional<QDateTime> lastSyncTime() const;
    // In Arabic unless `english`.
    QString lastBackupFormatted(bool english = false) const;
    QString lastSyncFormatted(bool english = false) const;
    bool isBackupStale() const;
    bool isBusy() const { return _busy; }
    // Whether this device is linked with a cloud account; none until known.
    std::optional<bool> accountLinked() const;

  signals:
    // The busy flag or one of the two times changed.
    void changed();

  private:
    bool _canSync() const { return _initialized && !_busy; }
    // The stored credentials loaded, whether they name an account; a store
    // that cannot be read names none.
    QFuture<bool> _hasAccount();
    void _setBusy(bool busy);
    void _startSummaryTimer();
    QFuture<void> _summaryTick();
    QFuture<std::optional<Json>> _collectSummary();
    QFuture<void> _pushBackupOnClose();
    void _markSynced(bool backupToo);
    void _observeApplication();

    TamvoriaCloudService& _cloud;
    CloudBackupPasswordStore _passwords;
    PreferenceStore& _prefs;
    const Clock& _clock;
    std::function<QString()> _databasePath;
    CloudSyncTimings _timings;
    CloudSyncSources _sources;
    QTimer _summaryTimer;
    bool _initialized = false;
    bool _observing = false;
    bool _busy = false;
};

} // namespace tamvoria
