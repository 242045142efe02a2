// Helpers of the provider tests: turning the event loop until the container has
// flushed or a condition holds, and a container over a temporary database file
// with a signed-in company, an in-memory preference store and a fixed clock.
#pragma once

#include "app_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/platform/memory_secure_store.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/offline_auth_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "database/app_database.h"
#include "providers/auth_provider.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"
#include "ui_thread_check.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tamvoria::test {

// Delivers what is queued now (flushes, finished futures, change notices).
inline void pump(int turns = 3) {
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Turns the event loop until pred() holds (database jobs run on their worker).
template <class Pred> bool waitUntil(Pred pred, int timeoutMs = 5000) {
    return QTest::qWaitFor(pred, timeoutMs);
}

// Whether an animation under `root` (a page fading in, bars growing) still runs.
inline bool animating(const QObject* root) {
    const auto all = root->findChildren<QAbstractAnimation*>();
    return std::any_of(all.begin(), all.end(),
                       [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

// Waits until read() gives `expected`. A transient message (the snack bar)
// appears when the answer reaches the screen, a turn of the event loop after
// the write it reports is stored: a test that saw the stored state waits for
// the message too. Fails with the text read last.
template <class Read>::testing::AssertionResult waitForText(Read read, const QString& expected) {
    QString last;
    if (waitUntil([&] { return (last = read()) == expected; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "read \"" << last.toStdString() << "\", waited for \"" << expected.toStdString() << '"';
}

// The provider's first settled state (data or error), waited for while listening;
// an auto-disposed provider lives while it is waited for.
template <class P> auto settled(ProviderContainer& container, const P& provider) {
    auto sub = container.listen(provider, [](const auto&) {});
    EXPECT_TRUE(waitUntil([&] { return !container.read(provider).isLoading(); }));
    return std::decay_t<decltype(container.read(provider))>(container.read(provider));
}

// The cloud facade and the viewer service over memory stores and an address
// that refuses connections, so that screens which look for cloud backups (the
// setup wizard) never reach the device's keychain or the network in tests.
struct OfflineCloudServices {
    MemorySecureStore secrets;
    MemoryPreferenceStore prefs;
    CloudCredentialsManager credentials{
        secrets, prefs, CloudApiSettings{.baseUrl = QStringLiteral("http://127.0.0.1:9/api/v1")}};
    TamvoriaCloudService cloud{credentials, prefs};
    ViewerService viewer{secrets, prefs};
};

// A container as the application builds it, over a fresh database file. The
// account store holds a signed-in company "t1" unless signOut() is called.
class ContainerTest : public DbTest {
  protected:
    // First member: it outlives the container, whose teardown may deliver events.
    UiThreadDatabaseCheck uiThreadCheck;

    void SetUp() override {
        DbTest::SetUp();
        db.reset(); // the container opens the file itself
        handlesBefore = AppDatabase::liveHandles();
        signIn(QStringLiteral("t1"));
    }
    void TearDown() override {
        // Mutating tests end with the integrity check, on the handle the container opened.
        if (container && container->contains(databaseProvider) && !viewer) {
            const auto rows =
                container->read(databaseProvider).select(QStringLiteral("PRAGMA integrity_check"));
            EXPECT_EQ(rows.at(0).at(0).toText(), QStringLiteral("ok"));
        }
        container.reset();
        // A job that was still running holds the handle; it is let go on this
        // thread a moment later, and must close here, not inside the next test
        // over a folder that is gone.
        EXPECT_TRUE(waitUntil([&] { return AppDatabase::liveHandles() <= handlesBefore; }))
            << "a database handle outlived its test";
        DbTest::TearDown();
    }

    // The overrides every test container gets; tests add their own.
    std::vector<ProviderOverride> baseOverrides() {
        return {databaseFileProvider.overrideWithValue(std::optional<QString>(dbPath())),
                viewerModeProvider.overrideWithValue(viewer),
                clockProvider.overrideWithValue(&clock),
                preferenceStoreProvider.overrideWithValue(static_cast<PreferenceStore*>(&prefs)),
                offlineAuthServiceProvider.overrideWithValue(&accounts),
                cloudServiceProvider.overrideWithValue(&offlineCloud.cloud),
                viewerServiceProvider.overrideWithValue(&offlineCloud.viewer)};
    }
    ProviderContainer& make(std::vector<ProviderOverride> extra = {}) {
        auto overrides = baseOverrides();
        for (auto& o : extra)
            overrides.push_back(std::move(o));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        return *container;
    }
    ProviderContainer& c() { return container ? *container : make(); }

    // Events, finished jobs and deferred deletions; a fixture whose screens
    // answer over more turns settles longer.
    virtual void settle() {
        pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Until the database worker and its reading connection have run what was
    // queued and the answers are in.
    void drain() {
        for (int i = 0; i < 3; ++i) {
            AppDatabase& db = c().read(databaseProvider);
            db.run([] {}).waitForFinished();
            db.runRead([] {}).waitForFinished();
            settle();
        }
    }

    // Stores a signed-in account of company `tenantId`.
    void signIn(const QString& tenantId) {
        ASSERT_TRUE(accounts.initialize());
        if (!accounts.isSetupComplete())
            accounts.completeSetup(
                SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("Owner")});
        accounts.syncTenantFromDatabase(QStringLiteral("Shop"), std::nullopt, QStringLiteral("SDG"),
                                        tenantId);
    }
    // The sign-in state follows the store (as after setup or an import).
    void republishSignIn() { c().read(authProvider).logout(); }

    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 3, 1, 9)};
    PlainPinHashing hashing;
    OfflineAuthService accounts{prefs, clock, hashing};
    bool viewer = false;
    OfflineCloudServices offlineCloud;
    std::unique_ptr<ProviderContainer> container;
    int handlesBefore = 0;
};

} // namespace tamvoria::test
