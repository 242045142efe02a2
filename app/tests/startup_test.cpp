// The start-up steps in order with each step's failure policy (fakes that
// throw at each step), the company row for a finished local setup, the
// re-alignment after a restore, the configuration written once, and the
// error hook around event delivery.
#include "app_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "main/app_config.h"
#include "main/error_hooks.h"
#include "database/app_database.h"
#include "main/startup.h"
#include "providers/provider_container.h"
#include "tables/tenants.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace tamvoria::test {
namespace startup_tests {

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString dbPath() const { return dir.filePath(QStringLiteral("pellwick.db")); }

    // Steps that record their order; `failing` names the one that throws.
    StartupServices services(const QString& failing = {}, bool restoreApplied = false) {
        auto step = [this, failing](const QString& name) {
            calls << name;
            if (name == failing)
                throw AppException(name + QStringLiteral(" broke"));
        };
        return StartupServices{
            .prefs = prefs,
            .clock = clock,
            .accounts = accounts,
            .openDatabase =
                [this, step] {
                    step(QStringLiteral("database"));
                    ++handlesOpened;
                    return AppDatabase::forPath(dbPath());
                },
            .initializeConfig = [step] { step(QStringLiteral("config")); },
            .loadViewerMode =
                [step, this] {
                    step(QStringLiteral("viewer"));
                    return viewerFlag;
                },
            .applyPendingRestore =
                [step, restoreApplied] {
                    step(QStringLiteral("restore"));
                    return restoreApplied;
                },
            .initializeCloud = [step] { step(QStringLiteral("cloud")); },
            .companyFile = dbPath(),
        };
    }

    // A finished local setup for the company `name`.
    ApiTenant setUpAccount(const QString& name, const std::optional<QString>& nameAr = std::nullopt) {
        OfflineAuthService accounts(prefs, clock, hashing);
        accounts.initialize();
        accounts.completeSetup(SetupRequest{.companyName = name, .ownerName = QStringLiteral("أحمد")});
        if (nameAr) {
            auto tenant = *accounts.currentTenant();
            tenant.nameAr = nameAr;
            prefs.setString(QString::fromLatin1(account_keys::tenantData),
                            QString::fromStdString(tenant.toJson().dump()));
        }
        return *accounts.currentTenant();
    }

    std::vector<Tenant> tenants() {
        auto db = AppDatabase::forPath(dbPath());
        return db->tenants().select();
    }

    QTemporaryDir dir;
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 5, 4, 10, 30)};
    PlainPinHashing hashing;
    OfflineAuthService accounts{prefs, clock, hashing};
    QStringList calls;
    int handlesOpened = 0;
    bool viewerFlag = false;
};

TEST_F(StartupTest, StepsRunInOrderAndEachFailureHasItsPolicy) {
    const QStringList everyStep{"viewer", "config", "database", "restore", "cloud"};
    {
        LogCapture log;
        viewerFlag = true;
        EXPECT_TRUE(runStartupSteps(services()).viewerMode);
        viewerFlag = false;
        EXPECT_EQ(calls, everyStep);
        EXPECT_EQ(log.entries.front().message, QStringLiteral("Tamvoria start-up began"));
    }
    const struct {
        const char* failing;
        LogLevel level;
        const char* entry;
    } cases[] = {
        // The viewer flag that cannot be read counts as "not a viewer"; the window still opens.
        {"viewer", LogLevel::Error, "Viewer mode could not be loaded; starting as a shop device"},
        {"config", LogLevel::Error, "App configuration failed"},
        {"database", LogLevel::Error, "Company record check failed"},
        {"restore", LogLevel::Error, "Pending restore check failed"},
        {"cloud", LogLevel::Warning, "Cloud credentials could not be loaded"},
    };
    for (const auto& c : cases) {
        calls.clear();
        viewerFlag = true; // a failing viewer step must not leak a half-read flag
        LogCapture log;
        const StartupOutcome outcome = runStartupSteps(services(QString::fromLatin1(c.failing)));
        EXPECT_EQ(calls, everyStep) << c.failing;
        if (QString::fromLatin1(c.failing) == QStringLiteral("viewer")) {
            EXPECT_FALSE(outcome.viewerMode);
        }
        const auto hit = std::find_if(log.entries.begin(), log.entries.end(), [&](const auto& e) {
            return e.message == QString::fromLatin1(c.entry);
        });
        ASSERT_NE(hit, log.entries.end()) << c.failing;
        EXPECT_EQ(hit->level, c.level);
        EXPECT_EQ(hit->error, QString::fromLatin1(c.failing) + QStringLiteral(" broke"));
    }
    viewerFlag = false;

    // Services that are not in the application yet are skipped.
    calls.clear();
    StartupServices bare = services();
    bare.loadViewerMode = nullptr;
    bare.applyPendingRestore = nullptr;
    bare.initializeCloud = nullptr;
    EXPECT_FALSE(runStartupSteps(bare).viewerMode);
    EXPECT_EQ(calls, (QStringList{"config", "database"}));
}

TEST_F(StartupTest, AFreshDeviceWritesNoCompanyAndRunsNoRealignment) {
    runStartupSteps(services());
    EXPECT_TRUE(tenants().empty());
    EXPECT_FALSE(OfflineAuthService(prefs, clock, hashing).isSetupComplete());
}

TEST_F(StartupTest, AFinishedSetupOverAnEmptyDatabaseGetsItsCompanyRow) {
    const ApiTenant stored = setUpAccount(QStringLiteral("  صيدلية الأمل "));
    EXPECT_TRUE(tenants().empty()); // the company file is there, without a company
    LogCapture log;
    runStartupSteps(services());
    const auto rows = tenants();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, stored.id);
    EXPECT_EQ(rows[0].companyName, QStringLiteral("  صيدلية الأمل ")); // as stored, untrimmed
    EXPECT_EQ(rows[0].companyNameAr, QStringLiteral("  صيدلية الأمل "));
    EXPECT_EQ(rows[0].currency, QStringLiteral("SDG")); // the table's default
    EXPECT_EQ(rows[0].createdAt, clock.now());
    auto db = AppDatabase::forPath(dbPath());
    EXPECT_EQ(db->getCurrentTenant()->id, stored.id);
    EXPECT_EQ(handlesOpened, 1);
}

// The short-lived handle opens a moment before the long-lived one, which
// takes the log: taking it here as well and leaving it at the close would
// rewrite the header twice with their syncs, for what is mostly a read.
TEST_F(StartupTest, TheShortLivedHandleKeepsTheFileOnItsJournal) {
    const auto header = [this] {
        QFile file(dbPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(100);
    };
    const auto sideFiles = [this] {
        QStringList there;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(dbPath() + QLatin1String(suffix)))
                there << QLatin1String(suffix);
        return there;
    };
    setUpAccount(QStringLiteral("Amal"));
    ASSERT_TRUE(tenants().empty()); // the company file is there, without a company
    runStartupSteps(services()); // writes the company row
    ASSERT_EQ(tenants().size(), 1u);
    EXPECT_EQ(sideFiles(), QStringList());
    const QByteArray before = header();
    ASSERT_EQ(before.size(), 100);
    EXPECT_EQ(before.at(18), 1); // the rollback journal: the file is whole on its own
    EXPECT_EQ(before.at(19), 1);

    runStartupSteps(services()); // the row is there: a read
    EXPECT_EQ(header().toHex(), before.toHex()); // nor its change counter, nor its journal bytes
    EXPECT_EQ(sideFiles(), QStringList());
    EXPECT_EQ(handlesOpened, 2);
}

TEST_F(StartupTest, TheCompanyRowRules) {
    // An Arabic name is kept apart from the name.
    setUpAccount(QStringLiteral("Amal"), QStringLiteral("الأمل"));
    ensureCompanyRecord(services());
    ASSERT_EQ(tenants().size(), 1u);
    EXPECT_EQ(tenants()[0].companyNameAr, QStringLiteral("الأمل"));

    // A database with a current company is left alone, even for another id.
    prefs.remove(QString::fromLatin1(account_keys::tenantData));
    setUpAccount(QStringLiteral("Other"));
    ensureCompanyRecord(services());
    ASSERT_EQ(tenants().size(), 1u);
    EXPECT_EQ(tenants()[0].companyName, QStringLiteral("Amal"));
}

TEST_F(StartupTest, ABlankStoredNameOrABrokenAccountWritesNothing) {
    setUpAccount(QStringLiteral("   "));
    ensureCompanyRecord(services());
    EXPECT_TRUE(tenants().empty());

    prefs.setString(QString::fromLatin1(account_keys::tenantData), QStringLiteral("{not json"));
    LogCapture log;
    ensureCompanyRecord(services());
    EXPECT_TRUE(tenants().empty());
    EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const auto& e) {
        return e.message == QStringLiteral("Company record check failed");
    }));
}

TEST_F(StartupTest, ARestoreRealignsTheAccountWithTheRestoredCompany) {
    {
        auto db = AppDatabase::forPath(dbPath());
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, QStringLiteral("restored-1"))
                           .set(&Tenant::companyName, QStringLiteral("Noor"))
                           .set(&Tenant::companyNameAr, QStringLiteral("نور"))
                           .set(&Tenant::currency, QStringLiteral("SAR"))
                           .set(&Tenant::createdAt, clock.now())
                           .set(&Tenant::updatedAt, clock.now()));
    }
    runStartupSteps(services({}, true));
    OfflineAuthService accounts(prefs, clock, hashing);
    ASSERT_TRUE(accounts.initialize());
    EXPECT_TRUE(accounts.isSetupComplete());
    EXPECT_EQ(accounts.currentUser()->fullName, QStringLiteral("المالك"));
    EXPECT_EQ(accounts.currentTenant()->id, QStringLiteral("restored-1"));
    EXPECT_EQ(accounts.currentTenant()->nameAr, QStringLiteral("نور"));
    EXPECT_EQ(accounts.currentTenant()->currencyCode, QStringLiteral("SAR"));
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::appPin)));
}

TEST_F(StartupTest, TheAlignFlagRealignsOnceAndIsRemoved) {
    {
        auto db = AppDatabase::forPath(dbPath());
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, QStringLiteral("t-9"))
                           .set(&Tenant::companyName, QStringLiteral("Sama"))
                           .set(&Tenant::createdAt, clock.now())
                           .set(&Tenant::updatedAt, clock.now()));
    }
    setUpAccount(QStringLiteral("Old name"));
    prefs.setBool(QString::fromLatin1(alignTenantOnStartKey), true);
    runStartupSteps(services({}, true)); // a restore too: the re-alignment runs twice
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(alignTenantOnStartKey)));
    OfflineAuthService accounts(prefs, clock, hashing);
    ASSERT_TRUE(accounts.initialize());
    EXPECT_EQ(accounts.currentTenant()->id, QStringLiteral("t-9"));
    EXPECT_EQ(accounts.currentUser()->fullName, QStringLiteral("أحمد")); // setup was complete: owner kept
    // company row check, restore re-alignment, flag re-alignment
    EXPECT_EQ(handlesOpened, 3);

    // A flag of the wrong kind is a failure of the block: logged, start-up goes on.
    prefs.setString(QString::fromLatin1(alignTenantOnStartKey), QStringLiteral("yes"));
    calls.clear();
    LogCapture log;
    runStartupSteps(services());
    EXPECT_EQ(calls.back(), QStringLiteral("cloud"));
    EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const auto& e) {
        return e.message == QStringLiteral("Pending restore check failed");
    }));
}

// At the quit the last owner of the handle may be a job still running on its
// worker: its delete then comes after the loop's last look at the queue, and
// the close that takes the file out of its log must still end before the
// program does, or the next start finds a journal and checks every page.
TEST_F(StartupTest, AHandleLetGoByItsOwnJobAfterTheLoopClosesBeforeTheProgramEnds) {
    const int before = AppDatabase::liveHandles();
    ASSERT_EQ(before, 0); // the wait is for every handle of the process
    // The job lets go on its worker (a delete deferred to this thread), or
    // hands its last reference back to this thread in a queued call, as the
    // values a provider keeps alive for a job do.
    for (const bool queuedBack : {false, true}) {
        SCOPED_TRACE(queuedBack ? "let go in a queued call" : "let go on the worker");
        QFile::remove(dbPath());
        std::shared_ptr<AppDatabase> db(AppDatabase::forPath(dbPath()).release(),
                                        [](AppDatabase* d) { deleteQObjectLater(d); });
        db->run([raw = db.get()] { raw->setSetting(QStringLiteral("k"), QStringLiteral("v")); })
            .waitForFinished();
        ASSERT_EQ(db->journalMode(), JournalMode::writeAheadLog);
        std::atomic<bool> holding{false};
        QSemaphore loopLooked;
        // A long read (the search's read-ahead, say) holds the handle past the
        // quit: here until the loop has had its last look.
        db->run([keep = db, &holding, &loopLooked, queuedBack]() mutable {
            holding = true;
            loopLooked.acquire();
            if (queuedBack)
                QMetaObject::invokeMethod(
                    qApp, [kept = std::move(keep)] {}, Qt::QueuedConnection);
        });
        db->run([raw = db.get()] { raw->close(); });
        while (!holding)
            QThread::msleep(1);
        db.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the loop's last look: nothing yet
        EXPECT_EQ(AppDatabase::liveHandles(), before + 1);
        loopLooked.release();

        EXPECT_TRUE(closeLetGoDatabaseHandles(std::chrono::seconds(10)));
        EXPECT_EQ(AppDatabase::liveHandles(), before);
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(dbPath() + QString::fromLatin1(side))) << side;
    }
}

TEST(AppConfigTest, TheConfigurationIsWrittenOnce) {
    if (!AppConfig::instance())
        AppConfig::initialize();
    EXPECT_NE(AppConfig::instance(), nullptr);
    EXPECT_THROW(AppConfig::initialize(), AppException);
}

TEST(ErrorHooksTest, AnErrorInAnEventHandlerIsLoggedAndTheLoopGoesOn) {
    LogCapture log;
    EXPECT_FALSE(deliverGuarded([]() -> bool { throw AppException(QStringLiteral("boom")); }));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries[0].error, QStringLiteral("boom"));
    EXPECT_TRUE(deliverGuarded([] { return true; }));
    EXPECT_EQ(log.entries.size(), 1u);
}

} // namespace startup_tests
} // namespace tamvoria::test
