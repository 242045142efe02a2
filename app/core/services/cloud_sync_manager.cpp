// The synchroniser's ticks, its due checks, its close hook and the short texts
// of the cloud badge. Failures never leave it: each is logged as a warning and
// the next tick tries again.
#include "core/services/cloud_sync_manager.h"

#include "core/localization/app_message.h"
#include "core/platform/preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_secrets.h"
#include "core/services/monitoring_summary_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"

#include <QGuiApplication>

namespace tamvoria {

// Nothing runs yet: initialize() starts the timers. The cloud service, preferences and clock are
// held by reference and must outlive this object. An empty databasePath function is replaced by
// the cloud service's own default, so _databasePath can be called without a test.
CloudSyncManager::CloudSyncManager(TamvoriaCloudService& cloud, CloudBackupPasswordStore passwords,
                                   PreferenceStore& prefs, const Clock& clock,
                                   std::function<QString()> databasePath, CloudSyncTimings timings,
                                   QObject* parent)
    : QObject(parent), _cloud(cloud), _passwords(passwords), _prefs(prefs), _clock(clock),
      _databasePath(databasePath ? std::move(databasePath) : TamvoriaCloudService::defaultDatabasePath()),
      _timings(timings) {
    // The tick's future is dropped here, so nothing waits for a tick and its result reaches the
    // rest only through the stored times and changed().
    connect(&_summaryTimer, &QTimer::timeout, this, [this] { _summaryTick(); });
}

CloudSyncManager::~CloudSyncManager() = default;

CloudSyncManager& CloudSyncManager::instance() {
    // Lives until the process ends: its timers must not outlive the
    // application object in a static destructor.
    static CloudSyncManager* manager = new CloudSyncManager(TamvoriaCloudService::instance(),
                                                            CloudBackupPasswordStore(), devicePreferences());
    return *manager;
}

// The flag is set last, but nothing queued here can run before this method returns to the event
// loop, so the first check finds both the sources and the flag in place.
void CloudSyncManager::initialize(CloudSyncSources sources) {
    if (_initialized)
        return;
    _sources = std::move(sources);
    _observeApplication();
    _startSummaryTimer();
    // stop() does not cancel this single shot. One that fires while stopped ends at _canSync()
    // without work.
    QTimer::singleShot(_timings.firstCheckDelay, this, [this] { maybeAutoBackup(); });
    _initialized = true;
    // Calling an empty std::function throws, so the source is tested before it is asked.
    const auto tenant = _sources.tenantId ? _sources.tenantId() : std::nullopt;
    AppLogger::i(QStringLiteral("CloudSyncManager: initialized for tenant ") + tenant.value_or(QString()));
}

std::optional<bool> CloudSyncManager::accountLinked() const {
    return _cloud.accountLinked();
}

// The busy flag is left alone, because an upload still running clears it itself. Clearing the
// sources releases whatever their functions captured; a backup that has not yet collected its
// summary then goes on without one.
void CloudSyncManager::stop() {
    if (!_initialized)
        return;
    _summaryTimer.stop();
    _initialized = false;
    _sources = {};
    AppLogger::i(QStringLiteral("CloudSyncManager: stopped"));
}

QFuture<void> CloudSyncManager::forgetPrivatePassword() const {
    return _passwords.clear();
}

// _observing stays true through stop(), so a later initialize() does not connect a second time and
// run the hook twice for one suspension. After stop() the connection remains, but the hook it
// calls ends at _canSync().
void CloudSyncManager::_observeApplication() {
    // Desktop systems report no background state; the window that closes calls
    // didChangeAppLifecycleState(detached) itself and waits for the hook.
    if (std::exchange(_observing, true))
        return;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Only suspension counts as leaving. Inactive and hidden, which a mere change of
            // window can bring, start no upload.
            if (state == Qt::ApplicationSuspended)
                didChangeAppLifecycleState(AppLifecycleState::paused);
        });
}

void CloudSyncManager::_startSummaryTimer() {
    _summaryTimer.stop();
    _summaryTimer.start(_timings.summaryPeriod);
}

// This is a plain flag, not a count: the first _setBusy(false) frees it. A caller must therefore
// have found it clear through _canSync() before setting it.
void CloudSyncManager::_setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    emit changed();
}

// One reading of the clock serves both keys, so a full backup leaves two equal times. A summary
// moves only the sync time; if it moved the backup time too, the half-hourly summaries would keep
// putting off the next backup.
void CloudSyncManager::_markSynced(bool backupToo) {
    const qint64 now = _clock.now().toMSecsSinceEpoch();
    _prefs.setInt(QString::fromLatin1(cloud_keys::lastSyncTime), now);
    if (backupToo)
        _prefs.setInt(QString::fromLatin1(backup_keys::cloudLastBackupTime), now);
    emit changed();
}

// The credentials are loaded before hasAccount() is asked. A failed load is answered as no
// account, so callers need no handler for it and simply skip their work.
QFuture<bool> CloudSyncManager::_hasAccount() {
    try {
        QFuture<void> loading = _cloud.initialize();
        co_await loading;
    } catch (const std::exception& e) {
        AppLogger::i(QStringLiteral("CloudSyncManager: no cloud credentials could be read"), e);
        co_return false;
    }
    co_return _cloud.hasAccount();
}

// The two steps must follow each other. Started together, the summary would hold the busy flag and
// maybeAutoBackup() would give up at its first check.
QFuture<void> CloudSyncManager::_summaryTick() {
    QFuture<void> pushing = pushSummaryOnly();
    co_await pushing;
    QFuture<bool> checking = maybeAutoBackup();
    co_await checking;
}

// None stands for several cases: not started, no source, no service, no tenant, or a failed
// collection. pushSummaryOnly() then sends nothing, while pushFullBackup() still sends its backup.
QFuture<std::optional<CloudSyncManager::Json>> CloudSyncManager::_collectSummary() {
    if (!_initialized || !_sources.summaryService || !_sources.tenantId)
        co_return std::nullopt;
    MonitoringSummaryService* service = _sources.summaryService();
    const std::optional<QString> tenant = _sources.tenantId();
    if (!service || !tenant)
        co_return std::nullopt;
    std::optional<Json> summary;
    // Caught here rather than in the callers, so that a failing summary cannot stop a full backup.
    try {
        QFuture<Json> collecting = service->collectTodaySummaryInBackground(*tenant);
        summary = co_await collecting;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("CloudSyncManager: the day summary could not be collected"), e);
    }
    co_return summary;
}

QFuture<void> CloudSyncManager::pushSummaryOnly() {
    if (!_canSync())
        co_return;
    QFuture<bool> asking = _hasAccount();
    // Asked again because stop() or another upload may have come in during the wait. Nothing is
    // awaited between this check and _setBusy(true), so two uploads on the UI thread cannot both
    // pass.
    if (!co_await asking || !_canSync())
        co_return;
    _setBusy(true);
    try {
        QFuture<std::optional<Json>> collecting = _collectSummary();
        const std::optional<Json> summary = co_await collecting;
        bool saved = false;
        if (summary) {
            QFuture<bool> pushing = _cloud.pushSummaryOnly(*summary);
            saved = co_await pushing;
        }
        if (saved) {
            _markSynced(false);
            AppLogger::i(QStringLiteral("CloudSyncManager: day summary uploaded"));
        }
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("CloudSyncManager: summary upload failed"), e);
    }
    // Success, a refused upload and a caught exception all arrive here. A return added above
    // without clearing the flag would block every later upload.
    _setBusy(false);
}

// False covers not started, busy, no account, not due and a failed upload alike. The busy flag is
// not taken here, since pushFullBackup() would then find it set and refuse.
QFuture<bool> CloudSyncManager::maybeAutoBackup(std::optional<std::chrono::milliseconds> minInterval) {
    if (!_canSync())
        co_return false;
    QFuture<bool> asking = _hasAccount();
    if (!co_await asking)
        co_return false;
    QFuture<std::optional<QDateTime>> reading =
        AutoBackupPolicy::lastDatabaseChangeInBackground(_databasePath());
    const std::optional<QDateTime> lastChange = co_await reading;
    if (!AutoBackupPolicy::isDue(lastBackupTime(), lastChange, minInterval.value_or(_timings.dailyInterval),
                                 _clock.now()))
        co_return false;
    // The password is read only once a backup is due. A missing one does not end the check: it is
    // passed on as none.
    QFuture<std::optional<QString>> passwordRead = _passwords.read();
    const std::optional<QString> password = co_await passwordRead;
    AppLogger::i(QStringLiteral("CloudSyncManager: automatic backup due"));
    QFuture<bool> pushing = pushFullBackup(password);
    co_return co_await pushing;
}

QFuture<bool> CloudSyncManager::pushFullBackup(std::optional<QString> password) {
    // Checked again here: maybeAutoBackup awaited since its own check.
    if (!_canSync())
        co_return false;
    QFuture<bool> asking = _hasAccount();
    if (!co_await asking || !_canSync())
        co_return false;
    _setBusy(true);
    bool uploaded = false;
    try {
        QFuture<std::optional<Json>> collecting = _collectSummary();
        std::optional<Json> summary = co_await collecting;
        QFuture<CloudBackupResult> pushing = _cloud.pushBackup(std::move(password), std::move(summary));
        const CloudBackupResult result = co_await pushing;
        // Without success neither time is written, so the next due check still measures from the
        // older backup.
        if (result.success) {
            _markSynced(true);
            AppLogger::i(QStringLiteral("CloudSyncManager: automatic backup uploaded"));
            uploaded = true;
        }
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("CloudSyncManager: backup upload failed"), e);
    }
    _setBusy(false);
    co_return uploaded;
}

QFuture<void> CloudSyncManager::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::paused || state == AppLifecycleState::detached)
        return _pushBackupOnClose();
    return QtFuture::makeReadyFuture();
}

QFuture<void> CloudSyncManager::_pushBackupOnClose() {
    if (!_canSync())
        co_return;
    // Asked here although maybeAutoBackup() asks too: its false does not tell a missing account
    // from a backup not yet due, and the second case goes on to send a summary.
    QFuture<bool> asking = _hasAccount();
    if (!co_await asking)
        co_return;
    try {
        // With the default timings this puts 6 hours in place of 24, so a backup 7 hours old can
        // be renewed on leaving though a tick would still wait.
        QFuture<bool> backingUp = maybeAutoBackup(_timings.closeInterval);
        const bool uploaded = co_await backingUp;
        if (!uploaded) {
            // Without the busy flag: this push may overlap the synchroniser's own work.
            QFuture<std::optional<Json>> collecting = _collectSummary();
            const std::optional<Json> summary = co_await collecting;
            bool saved = false;
            if (summary) {
                QFuture<bool> pushing = _cloud.pushSummaryOnly(*summary);
                saved = co_await pushing;
            }
            if (saved)
                _markSynced(false);
        }
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("CloudSyncManager: upload on leaving failed"), e);
    }
}

std::optional<QDateTime> CloudSyncManager::lastBackupTime() const {
    return preferenceMillis(_prefs, QString::fromLatin1(backup_keys::cloudLastBackupTime));
}

std::optional<QDateTime> CloudSyncManager::lastSyncTime() const {
    return preferenceMillis(_prefs, QString::fromLatin1(cloud_keys::lastSyncTime));
}

QString CloudSyncManager::lastBackupFormatted(bool english) const {
    const auto last = lastBackupTime();
    if (!last)
        return english ? QStringLiteral("No cloud backup yet") : QStringLiteral("لا توجد نسخة سحابية بعد");
    // Whole 24-hour spans, not calendar days: 23 hours give 0 and read as today even across
    // midnight, and 47 hours give 1. A time ahead of the clock also reads as today.
    const qint64 days = last->msecsTo(_clock.now()) / (24LL * 3600 * 1000);
    if (days > 0)
        return countText(english ? QStringLiteral("en") : QStringLiteral("ar"),
                         QStringLiteral("آخر نسخة سحابية: منذ %1 يوم"), days);
    return english ? QStringLiteral("Last cloud backup: today") : QStringLiteral("آخر نسخة سحابية: اليوم");
}

QString CloudSyncManager::lastSyncFormatted(bool english) const {
    const auto last = lastSyncTime();
    if (!last)
        return english ? QStringLiteral("Not synced yet") : QStringLiteral("لم يتم المزامنة بعد");
    // Each division drops the remainder: 59,999 ms is still "just now", 90 minutes read as 1 hour,
    // and 30 hours as 1 day. A negative span, after the clock was set back, falls under the first
    // test.
    const qint64 elapsedMs = last->msecsTo(_clock.now());
    const qint64 minutes = elapsedMs / 60000;
    const qint64 hours = elapsedMs / 3600000;
    if (minutes < 1)
        return english ? QStringLiteral("Just now") : QStringLiteral("الآن");
    if (minutes < 60)
        return (english ? QStringLiteral("%1 min ago") : QStringLiteral("منذ %1 دقيقة")).arg(minutes);
    if (hours > 23)
        return countText(english ? QStringLiteral("en") : QStringLiteral("ar"), QStringLiteral("منذ %1 يوم"),
                         elapsedMs / 86400000);
    return (english ? QStringLiteral("%1 hr ago") : QStringLiteral("منذ %1 ساعة")).arg(hours);
}

bool CloudSyncManager::isBackupStale() const {
    return AutoBackupPolicy::isStale(lastBackupTime(), _clock.now());
}

} // namespace tamvoria
