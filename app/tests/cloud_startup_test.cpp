// The start-up's real cloud slots and the container's backup and cloud
// providers: the viewer flag, a pending restore applied and the account
// aligned with it, the stored credentials loaded, the quit hook that never
// hangs on a slow peer, and the automatic backup, its status and the cloud
// connection with their conditions.
#include "cloud_test_support.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/monitoring_summary_service.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pending_database_restore_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "main/startup.h"
#include "main/startup_services.h"
#include "provider_test_support.h"
#include "providers/cloud_providers.h"
#include "tables/tenants.h"


namespace tamvoria::test {
namespace cloud_startup_tests {

using namespace std::chrono_literals;

class CloudStartupTest : public CloudTest {
  protected:
    QString livePath() const { return companyDir.filePath(QStringLiteral("live.db")); }

    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return livePath(); }};
    ViewerService viewer{secrets, prefs};
    PlainPinHashing hashing;
    OfflineAuthService accounts{prefs, clock, hashing};
};

TEST_F(CloudStartupTest, TheRealSlotsReadTheFlagApplyARestoreAndLoadTheCredentials) {
    // A restore left for this start: the shop's file beside a live file that has no company.
    makeCompanyFile(companyPath());
    AppDatabase::forPath(livePath())->close();
    ASSERT_TRUE(QFile::copy(companyPath(), PendingDatabaseRestoreService::pendingPath(livePath())));
    prefs.setBool(QString::fromLatin1(viewer_keys::mode), true);
    secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);

    const StartupServices services{
        .prefs = prefs,
        .clock = clock,
        .accounts = accounts,
        .openDatabase = [this] { return AppDatabase::forPath(livePath()); },
        .initializeConfig = [] {},
        .loadViewerMode = viewerModeStep(viewer),
        .applyPendingRestore = pendingRestoreStep(livePath(), clock),
        .initializeCloud = cloudCredentialsStep(cloud, 5s),
    };
    LogCapture log;
    EXPECT_TRUE(runStartupSteps(services).viewerMode);
    EXPECT_FALSE(QFileInfo::exists(PendingDatabaseRestoreService::pendingPath(livePath())));
    // The account now points at the restored company, with the owner the restore created.
    auto live = AppDatabase::forPath(livePath());
    const auto tenant = live->getCurrentTenant();
    ASSERT_TRUE(tenant);
    ASSERT_TRUE(accounts.isSetupComplete());
    EXPECT_EQ(accounts.currentTenant()->id, tenant->id);
    live->close();
    EXPECT_TRUE(credentials.isInitialized());
    for (const auto& e : log.entries)
        EXPECT_NE(e.level, LogLevel::Error) << e.message.toStdString();
}

TEST_F(CloudStartupTest, QuittingWaitsForTheCloudHookOnlyAsLongAsItsBound) {
    makeCompanyFile(livePath());
    secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);
    secrets.put(QStringLiteral("cloud_backup_key"), server.accountKey);
    CloudSyncManager sync(cloud, CloudBackupPasswordStore(secrets), prefs, clock,
                          [this] { return livePath(); }, {.summaryPeriod = 1h, .firstCheckDelay = 1h});
    // Not started: nothing to wait for.
    EXPECT_TRUE(finishCloudSyncOnQuit(sync, 5s));

    auto summaryDb = AppDatabase::forPath(companyPath());
    MonitoringSummaryService summaries(*summaryDb, clock);
    sync.initialize({.summaryService = [&] { return &summaries; },
                     .tenantId = [] { return std::optional<QString>(QStringLiteral("t1")); }});
    // A peer that answers the upload only after 4 seconds: the quit goes on
    // after its bound with the upload unfinished, and says so (a quit that
    // waited for the answer would find the upload done).
    server.script("POST", QStringLiteral("/sync/push"),
                  ScriptedReply{.status = 200, .body = "{}", .delayMs = 4000});
    LogCapture log;
    EXPECT_FALSE(finishCloudSyncOnQuit(sync, 300ms));
    EXPECT_EQ(log.entries.back().message,
              QStringLiteral("The cloud upload on closing did not finish in time; closing anyway"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isBusy(); }, 20000));
    summaryDb->close();
}

class CloudProvidersTest : public ContainerTest {
  protected:
    ScopedHome home;
};

TEST_F(CloudProvidersTest, TheAutomaticBackupRunsOncePerDayAndTheStatusWaitsForIt) {
    const auto first = settled(c(), autoBackupProvider);
    ASSERT_TRUE(first.hasValue());
    ASSERT_TRUE(first.value().has_value());
    EXPECT_TRUE(QFileInfo::exists(*first.value()));
    const auto status = settled(c(), backupStatusProvider);
    ASSERT_TRUE(status.hasValue());
    EXPECT_EQ(status.value().lastBackupAt, clock.now());
    EXPECT_FALSE(status.value().mirrorFolder);

    // A new container within 24 hours writes nothing; the status keeps the earlier time.
    container.reset();
    clock.set(clock.now().addSecs(3600));
    const auto second = settled(c(), autoBackupProvider);
    ASSERT_TRUE(second.hasValue());
    EXPECT_FALSE(second.value().has_value());
    EXPECT_EQ(settled(c(), backupStatusProvider).value().lastBackupAt, clock.now().addSecs(-3600));
}

TEST_F(CloudProvidersTest, NoCompanyOrAViewerStartsNothing) {
    accounts.deleteAccount();
    EXPECT_FALSE(settled(c(), autoBackupProvider).value().has_value());
    EXPECT_FALSE(settled(c(), cloudSyncInitProvider).value());

    container.reset();
    signIn(QStringLiteral("t1"));
    viewer = true;
    EXPECT_FALSE(settled(c(), cloudSyncInitProvider).value());
}

TEST_F(CloudProvidersTest, TheViewerFlagThatCannotBeReadIsNoViewer) {
    MemorySecureStore secrets;
    ViewerService service(secrets, prefs);
    std::vector<ProviderOverride> overrides;
    for (auto& o : baseOverrides())
        overrides.push_back(std::move(o));
    overrides.erase(overrides.begin() + 1); // the viewer flag comes from the service
    overrides.push_back(viewerServiceProvider.overrideWithValue(&service));
    prefs.setBool(QString::fromLatin1(viewer_keys::mode), true);
    {
        ProviderContainer paired(overrides);
        EXPECT_TRUE(paired.read(viewerModeProvider));
    }
    prefs.setString(QString::fromLatin1(viewer_keys::mode), QStringLiteral("not a flag"));
    ProviderContainer broken(std::move(overrides));
    EXPECT_FALSE(broken.read(viewerModeProvider));
}

} // namespace cloud_startup_tests
} // namespace tamvoria::test
