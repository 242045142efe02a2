// Tests of the synchroniser and its policy against the local peer, with short
// timers and a fixed clock: when a backup is due, the first check after start,
// the half-hourly summary, the hook on leaving, the busy flag that skips work
// without queueing it, and the badge's texts.
#include "cloud_test_support.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/monitoring_summary_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "main/startup_services.h"
#include "tables/invoices.h"

#include <QFile>

#include <atomic>

namespace tamvoria::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Sets the file's modification time to a chosen moment, so a test can place the last change before
// or after a backup without waiting. ReadWrite creates a file that is missing, so call it only
// where the file should exist. A failed ASSERT leaves just this helper, and the calling test goes
// on.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Fixes the boundaries of both rules. A backup is due when the file changed strictly after the
// last backup and at least the interval has passed since that backup. With no earlier backup, an
// existing file is enough.
TEST(AutoBackupPolicyTest, DueAndStaleRules) {
    const QDateTime now = at(2025, 3, 10, 12, 0);
    // Returns an optional, as the policy takes it, so a row can hold either a time or none.
    // hoursAgo(30) is 06:00 on the previous day.
    const auto hoursAgo = [&](int h) { return std::optional<QDateTime>(now.addSecs(-h * 3600)); };
    const std::optional<QDateTime> none;
    struct Case {
        const char* what;
        std::optional<QDateTime> lastBackup, lastChange;
        std::chrono::milliseconds interval;
        bool due;
    };
    // The rows sit on each side of a limit. With a 24 h interval, a backup 24 hours old is due and
    // one 23 hours old is not. A change at the same instant as the backup counts as already backed
    // up. The last two rows use 6 h, the interval for leaving the app.
    const std::vector<Case> cases = {
        {"no database file", none, none, 24h, false},
        {"never backed up", none, hoursAgo(1), 24h, true},
        {"changed after, a day passed", hoursAgo(30), hoursAgo(2), 24h, true},
        {"changed after, exactly the interval", hoursAgo(24), hoursAgo(2), 24h, true},
        {"changed after, too soon", hoursAgo(23), hoursAgo(2), 24h, false},
        {"not changed since, however old", hoursAgo(240), hoursAgo(241), 24h, false},
        {"changed in the same instant", hoursAgo(30), hoursAgo(30), 24h, false},
        {"leaving after 7 hours", hoursAgo(7), hoursAgo(1), 6h, true},
        {"leaving after 5 hours", hoursAgo(5), hoursAgo(1), 6h, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoBackupPolicy::isDue(c.lastBackup, c.lastChange, c.interval, now), c.due) << c.what;

    // No backup at all counts as stale. Otherwise the age must exceed three days: 3 * 86400 =
    // 259200 seconds is still fresh, and one second more is stale.
    EXPECT_TRUE(AutoBackupPolicy::isStale(none, now));
    EXPECT_FALSE(AutoBackupPolicy::isStale(now.addSecs(-259200), now)) << "exactly 3 days";
    EXPECT_TRUE(AutoBackupPolicy::isStale(now.addSecs(-259201), now));
}

// SQLite in write-ahead mode can put new data in the "-wal" file and leave the main file
// untouched. Looking at the main file alone would then miss recent changes and skip a backup that
// is due.
TEST(AutoBackupPolicyTest, TheLastChangeCountsTheWriteAheadLog) {
    QTemporaryDir dir(tempRoot());
    const QString db = dir.filePath(QStringLiteral("pellwick.db"));
    // Neither file exists yet, so there is no time to return. The due rule reads this empty value
    // as "no database file".
    EXPECT_FALSE(AutoBackupPolicy::lastDatabaseChange(db));
    writeBytes(db, "x");
    setModified(db, at(2025, 3, 1, 8, 0));
    EXPECT_EQ(AutoBackupPolicy::lastDatabaseChange(db), at(2025, 3, 1, 8, 0));
    // The log is given 09:00 against the main file's 08:00, so the answer must move to the later
    // time.
    writeBytes(db + QStringLiteral("-wal"), "y");
    setModified(db + QStringLiteral("-wal"), at(2025, 3, 1, 9, 0));
    EXPECT_EQ(AutoBackupPolicy::lastDatabaseChange(db), at(2025, 3, 1, 9, 0));
    // With the main file gone, the log's time still counts: a missing main file does not by itself
    // give an empty answer.
    QFile::remove(db);
    EXPECT_EQ(AutoBackupPolicy::lastDatabaseChange(db), at(2025, 3, 1, 9, 0));
}

// Runs the real manager, cloud service and credentials against the local server. A test calls
// makeSync, sets the backup and file times it needs, and calls initialize(sources()) when the
// manager should be started. Cases that leave out initialize check the state before the start.
class CloudSyncTest : public CloudTest {
  protected:
    void SetUp() override {
        makeCompanyFile(companyPath());
        secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);
        secrets.put(QStringLiteral("cloud_backup_key"), server.accountKey);
        // The company file has just been written and carries the real time, so the fixed clock
        // starts at the real time too. From here it stands still, which lets tests compare stored
        // times for exact equality.
        clock.set(QDateTime::currentDateTime());
        // The day's figures come from a handle of their own, so the company
        // file keeps the modification time each test gives it.
        summaryDb = AppDatabase::forPath(summaryDir.filePath(QStringLiteral("live.db")));
        // Keeps a reference to the database, so it must be destroyed before summaryDb.
        summaryService = std::make_unique<MonitoringSummaryService>(*summaryDb, clock);
    }
    void TearDown() override {
        // Work still under way ends before the objects it uses go.
        if (sync) {
            // qWaitFor keeps the event loop running, so replies can still arrive and finish the
            // work. EXPECT rather than ASSERT lets the resets below run even when the wait times
            // out.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !sync->isBusy(); }, 20000));
        }
        // Users go before what they use: the manager takes the summary service from its source,
        // and that service reads the database.
        sync.reset();
        summaryService.reset();
        summaryDb.reset();
    }

    // Builds the manager without starting it. The default hour for both timers is longer than a
    // test runs, so work happens only when the test asks for it. Tests of the timers pass short
    // values.
    void makeSync(CloudSyncTimings timings = {.summaryPeriod = 1h, .firstCheckDelay = 1h}) {
        sync = std::make_unique<CloudSyncManager>(
            cloud, CloudBackupPasswordStore(secrets), prefs, clock, [this] { return companyPath(); },
            timings);
    }
    // Both lambdas read the fixture's members when called, not now, so a test can change the
    // tenant after the start and the next summary sees it.
    CloudSyncSources sources() {
        return {.summaryService = [this] { return summaryService.get(); },
                .tenantId = [this] { return tenant; }};
    }
    // Writes the setting the manager itself reads, in milliseconds since the epoch, to pretend
    // that a backup was made at that time.
    void setLastBackup(const QDateTime& when) {
        prefs.setInt(QStringLiteral("cloud_last_backup_time"), when.toMSecsSinceEpoch());
    }
    // Backups and plain summaries go to the same address, and only a backup has a backup_file
    // part. The comparison yields 0 or 1, which is added to the count. Requests are counted
    // whatever the server answered.
    size_t backupPushes() const {
        size_t n = 0;
        for (const auto& r : server.requestsTo("POST", QStringLiteral("/sync/push")))
            n += r.part(QStringLiteral("backup_file")) != nullptr;
        return n;
    }
    size_t summaryOnlyPushes() const {
        return server.requestsTo("POST", QStringLiteral("/sync/push")).size() - backupPushes();
    }

    QTemporaryDir summaryDir{tempRoot()};
    std::unique_ptr<AppDatabase> summaryDb;
    std::unique_ptr<MonitoringSummaryService> summaryService;
    // Emptying this stands for having no company, which must stop the summaries.
    std::optional<QString> tenant = QStringLiteral("t1");
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return companyPath(); }};
    std::unique_ptr<CloudSyncManager> sync;
};

// initialize is never called here, so each entry point has to end without a request and the texts
// must cope with times that were never stored.
TEST_F(CloudSyncTest, NothingHappensBeforeItIsStarted) {
    makeSync();
    EXPECT_FALSE(await(sync->maybeAutoBackup()));
    EXPECT_FALSE(await(sync->pushFullBackup(std::nullopt)));
    await(sync->pushSummaryOnly());
    await(sync->didChangeAppLifecycleState(AppLifecycleState::detached));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(sync->lastSyncFormatted(), QStringLiteral("لم يتم المزامنة بعد"));
    EXPECT_EQ(sync->lastBackupFormatted(), QStringLiteral("لا توجد نسخة سحابية بعد"));
    EXPECT_TRUE(sync->isBackupStale());
}

TEST_F(CloudSyncTest, TheFirstCheckAfterStartUploadsWhenNoBackupWasEverMade) {
    // Only the first check can fire during the test. The summary period is an hour, so the one
    // upload cannot come from that timer.
    makeSync({.summaryPeriod = 1h, .firstCheckDelay = 50ms});
    sync->initialize(sources());
    // The server records the request before the manager has handled the reply. Waiting for the
    // busy flag as well makes sure the times read below have been stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backupPushes() == 1 && !sync->isBusy(); }, 20000));
    const qint64 now = clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(prefs.getInt(QStringLiteral("cloud_last_backup_time")), now);
    EXPECT_EQ(prefs.getInt(QStringLiteral("cloud_last_sync_time")), now);
    // The backup carried the day's summary.
    const auto push = server.requestsTo("POST", QStringLiteral("/sync/push")).at(0);
    EXPECT_TRUE(push.part(QStringLiteral("summary_json")));
    EXPECT_EQ(sync->lastBackupFormatted(), QStringLiteral("آخر نسخة سحابية: اليوم"));
    EXPECT_FALSE(sync->isBackupStale());
}

TEST_F(CloudSyncTest, WithoutACloudAccountNothingIsSentAndNothingComplains) {
    await(secrets.remove(QStringLiteral("cloud_api_token")));
    LogCapture log;
    // About five summary periods fit into the 150 ms wait below, along with the first check, so a
    // repeated warning would show up in the log.
    makeSync({.summaryPeriod = 30ms, .firstCheckDelay = 10ms});
    sync->initialize(sources());
    // The first check and a few summary periods run here; what is read after
    // waits for the work they started (the quit below ends it).
    QTest::qWait(150);
    EXPECT_FALSE(await(sync->maybeAutoBackup()));
    EXPECT_FALSE(await(sync->pushFullBackup(std::nullopt)));
    await(sync->pushSummaryOnly());
    // Quitting, as many times as the shop closes for the night.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(finishCloudSyncOnQuit(*sync, 5s));
    EXPECT_TRUE(server.requests().empty());
    for (const auto& entry : log.entries)
        EXPECT_LE(int(entry.level), int(LogLevel::Info)) << entry.message.toStdString();
    EXPECT_FALSE(prefs.contains(QStringLiteral("cloud_last_sync_time")));

    // Linking an account later is seen by the next tick.
    await(credentials.storeApiToken(server.accountToken));
    // The first check is long past, so this push comes from the summary timer. It also shows that
    // the quit hook leaves the timer running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summaryOnlyPushes() + backupPushes() > 0; }, 20000));
}

TEST_F(CloudSyncTest, TheDailyCheckFollowsTheFileAndTheClock) {
    makeSync();
    sync->initialize(sources());
    setLastBackup(clock.now().addSecs(-30 * 3600));

    // Not changed since the backup, however old the backup is: nothing to do.
    setModified(companyPath(), clock.now().addSecs(-31 * 3600));
    EXPECT_FALSE(await(sync->maybeAutoBackup()));
    setLastBackup(clock.now().addDays(-10));
    setModified(companyPath(), clock.now().addDays(-11));
    EXPECT_FALSE(await(sync->maybeAutoBackup()));
    EXPECT_TRUE(server.requests().empty());

    // Changed after it, and a day has passed: a backup goes up.
    setModified(companyPath(), clock.now().addSecs(-3600));
    EXPECT_TRUE(await(sync->maybeAutoBackup()));
    EXPECT_EQ(backupPushes(), 1u);

    // No database file at all: never due.
    QFile::remove(companyPath());
    // The upload above stored a fresh backup time, which alone would make the check answer no.
    // Removing it leaves the missing file as the only reason.
    prefs.remove(QStringLiteral("cloud_last_backup_time"));
    EXPECT_FALSE(await(sync->maybeAutoBackup()));
    EXPECT_EQ(backupPushes(), 1u);
}

TEST_F(CloudSyncTest, TheStoredPrivatePasswordLocksAutomaticBackups) {
    makeSync();
    sync->initialize(sources());
    // Stored after the manager was built and started, so the test also shows that the password is
    // read when a backup is made.
    secrets.put(QStringLiteral("tamvoria_cloud_backup_password"), QStringLiteral("shop-pass"));
    EXPECT_TRUE(await(sync->maybeAutoBackup()));
    const QByteArray uploaded = server.backups.at(0).bytes;
    EXPECT_NO_THROW(BackupEncryptionService::decrypt(uploaded, QStringLiteral("shop-pass")));
    // The account key opens backups only when no private password is stored. Here it must fail,
    // which proves the password replaced it.
    EXPECT_THROW(BackupEncryptionService::decrypt(uploaded, server.accountKey), EncryptedBackupFormatError);
}

TEST_F(CloudSyncTest, WhileBusyEveryEntryPointSkipsItsWork) {
    makeSync();
    sync->initialize(sources());
    int changes = 0;
    QObject::connect(sync.get(), &CloudSyncManager::changed, [&] { ++changes; });
    // The 800 ms delay keeps the first upload under way while the other calls are made.
    server.script("POST", QStringLiteral("/sync/push"), [&](const RecordedRequest&) {
        ScriptedReply slow = ScriptedReply::json(Json{{"backup_id", "bk-slow"}, {"snapshot_saved", true}});
        slow.delayMs = 800;
        return slow;
    });

    auto running = sync->pushFullBackup(std::nullopt);
    // Checked before the event loop runs again: the flag must be set by the time pushFullBackup
    // returns, or a second call could slip in.
    ASSERT_TRUE(sync->isBusy());
    // Each of these returns at once and leaves nothing queued behind the upload.
    auto summary = sync->pushSummaryOnly();
    auto due = sync->maybeAutoBackup();
    auto second = sync->pushFullBackup(std::nullopt);
    auto leaving = sync->didChangeAppLifecycleState(AppLifecycleState::paused);
    // Nothing has been awaited since these calls, so a finished future means the call gave up at
    // once. Those with a result must report false, as no backup was made.
    EXPECT_TRUE(summary.isFinished());
    EXPECT_TRUE(due.isFinished() && !due.result());
    EXPECT_TRUE(second.isFinished() && !second.result());
    EXPECT_TRUE(leaving.isFinished());

    EXPECT_TRUE(await(running));
    EXPECT_FALSE(sync->isBusy());
    EXPECT_EQ(server.requestsTo("POST", QStringLiteral("/sync/push")).size(), 1u);
    EXPECT_GE(changes, 3) << "busy on, the two times, busy off";
}

TEST_F(CloudSyncTest, LeavingUploadsABackupAfterSixHoursElseTheSummary) {
    makeSync();
    sync->initialize(sources());
    setModified(companyPath(), clock.now().addSecs(-1800));

    // Five hours is under the six-hour limit, so leaving sends only the summary although the file
    // changed half an hour ago.
    setLastBackup(clock.now().addSecs(-5 * 3600));
    await(sync->didChangeAppLifecycleState(AppLifecycleState::resumed));
    await(sync->didChangeAppLifecycleState(AppLifecycleState::inactive));
    EXPECT_TRUE(server.requests().empty()) << "only paused and detached count as leaving";
    await(sync->didChangeAppLifecycleState(AppLifecycleState::paused));
    EXPECT_EQ(backupPushes(), 0u);
    EXPECT_EQ(summaryOnlyPushes(), 1u);
    EXPECT_EQ(prefs.getInt(QStringLiteral("cloud_last_sync_time")), clock.now().toMSecsSinceEpoch());

    // A summary the service did not save leaves the last sync time alone.
    prefs.remove(QStringLiteral("cloud_last_sync_time"));
    // The last backup is still five hours old, so this takes the summary path again, now with a
    // failing server.
    server.script("POST", QStringLiteral("/sync/push"), ScriptedReply{.status = 500, .body = "down"});
    await(sync->didChangeAppLifecycleState(AppLifecycleState::detached));
    EXPECT_FALSE(prefs.contains(QStringLiteral("cloud_last_sync_time")));

    // Replaces the failing reply. snapshot_saved is true only if the request really carried a
    // summary.
    server.script("POST", QStringLiteral("/sync/push"), [&](const RecordedRequest& r) {
        return ScriptedReply::json(Json{
            {"backup_id", "bk-9"}, {"snapshot_saved", r.part(QStringLiteral("summary_json")) != nullptr}});
    });
    setLastBackup(clock.now().addSecs(-7 * 3600));
    await(sync->didChangeAppLifecycleState(AppLifecycleState::detached));
    // The file comes after the other parts of the request, so the last part's name tells a backup
    // from a plain summary.
    EXPECT_EQ(server.requests().back().partNames().last(), QStringLiteral("backup_file"));
    EXPECT_EQ(prefs.getInt(QStringLiteral("cloud_last_backup_time")), clock.now().toMSecsSinceEpoch());
}

TEST_F(CloudSyncTest, TheSummaryGoesUpEachPeriodFromTheCurrentSources) {
    // A second company file with a sale today: switching the source to it
    // after start shows in the next summary, as after a restore or an import.
    QTemporaryDir otherDir(tempRoot());
    auto otherDb = AppDatabase::forPath(otherDir.filePath(QStringLiteral("other.db")));
    Invoice sale;
    sale.id = sale.invoiceNumber = QStringLiteral("INV-1");
    sale.tenantId = QStringLiteral("t9");
    sale.invoiceType = QStringLiteral("sales");
    sale.invoiceDate = sale.createdAt = sale.updatedAt = clock.now();
    sale.totalAmount = 42.5;
    otherDb->invoices().insert(sale);
    MonitoringSummaryService otherService(*otherDb, clock);

    makeSync({.summaryPeriod = 150ms, .firstCheckDelay = 1h});
    // The file's last change lies a minute before the last backup, so no backup is due and each
    // push in this test is a summary.
    setLastBackup(clock.now());
    setModified(companyPath(), clock.now().addSecs(-60));
    MonitoringSummaryService* current = summaryService.get();
    std::atomic<int> asked{0}; // how many times a period asked for the summary's source
    sync->initialize({.summaryService =
                          [&] {
                              ++asked;
                              return current;
                          },
                      .tenantId = [this] { return tenant; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.summaries.size() >= 2; }, 20000));
    // The fixture's own database holds no invoices, so the total is zero until the source is
    // switched.
    EXPECT_EQ(server.summaries.back()["sales_total"], 0.0);
    EXPECT_TRUE(prefs.contains(QStringLiteral("cloud_last_sync_time")));

    current = &otherService;
    tenant = QStringLiteral("t9");
    // A second start with other sources changes nothing.
    sync->initialize({.summaryService = [] { return nullptr; }, .tenantId = [] { return std::nullopt; }});
    const size_t before = server.summaries.size();
    // Waits for two more summaries, since the first may have been prepared from the old source.
    // With 2 before, it goes on at 4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.summaries.size() > before + 1; }, 20000));
    EXPECT_EQ(server.summaries.back()["sales_total"], 42.5);
    EXPECT_EQ(backupPushes(), 0u) << "the last backup is recent";

    // Without a company there is no summary and nothing goes up.
    tenant.reset();
    // A push begun before the tenant was emptied may still be under way. It has to end before the
    // requests are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sync->isBusy(); }, 20000));
    const size_t pushes = server.requests().size();
    // Two more periods have asked for a summary and ended.
    const int askedBefore = asked;
    // The source is asked in each period even without a tenant, so the counter shows that periods
    // passed although nothing was sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= askedBefore + 2 && !sync->isBusy(); }, 20000));
    EXPECT_EQ(server.requests().size(), pushes);
    sync.reset(); // stops the timer before the other company's handle goes
}

TEST_F(CloudSyncTest, TheBadgeTextsCountWholeMinutesHoursAndDays) {
    makeSync();
    const QDateTime now = clock.now();
    struct Case {
        qint64 secondsAgo;
        QString sync;
        QString backup;
    };
    // Parts of a unit are dropped: 3599 seconds gives 59 minutes and 86340 seconds gives 23 hours.
    // The backup text counts full 24-hour spans, not calendar dates, so a backup 23 h 59 min old
    // still reads as today.
    const std::vector<Case> cases = {
        {30, QStringLiteral("الآن"), QStringLiteral("آخر نسخة سحابية: اليوم")},
        {60, QStringLiteral("منذ 1 دقيقة"), QStringLiteral("آخر نسخة سحابية: اليوم")},
        {59 * 60 + 59, QStringLiteral("منذ 59 دقيقة"), QStringLiteral("آخر نسخة سحابية: اليوم")},
        {3600, QStringLiteral("منذ 1 ساعة"), QStringLiteral("آخر نسخة سحابية: اليوم")},
        {23 * 3600 + 59 * 60, QStringLiteral("منذ 23 ساعة"), QStringLiteral("آخر نسخة سحابية: اليوم")},
        {24 * 3600, QStringLiteral("منذ 1 يوم"), QStringLiteral("آخر نسخة سحابية: منذ 1 يوم")},
        {3 * 86400 + 1, QStringLiteral("منذ 3 يوم"), QStringLiteral("آخر نسخة سحابية: منذ 3 يوم")},
    };
    // The manager is not started: the texts are worked out from the stored times at each call, so
    // new settings show at once. Only the last row, at 259201 seconds, is stale.
    for (const Case& c : cases) {
        prefs.setInt(QStringLiteral("cloud_last_sync_time"), now.addSecs(-c.secondsAgo).toMSecsSinceEpoch());
        setLastBackup(now.addSecs(-c.secondsAgo));
        EXPECT_EQ(sync->lastSyncFormatted(), c.sync) << c.secondsAgo;
        EXPECT_EQ(sync->lastBackupFormatted(), c.backup) << c.secondsAgo;
        EXPECT_EQ(sync->isBackupStale(), c.secondsAgo > 259200) << c.secondsAgo;
    }
}

} // namespace
} // namespace tamvoria::test
