// Shared pieces of the cloud and viewer tests: waiting for a future while the
// event loop turns, a company database file with a little data, and a fixture
// with the local cloud peer, an in-memory secure store and preferences, a
// fixed clock and a home folder of its own.
#pragma once

#include "app_test_support.h"
#include "backup_test_support.h"
#include "cloud_test_server.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/platform/memory_secure_store.h"
#include "core/services/backup_encryption_service.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_api_client.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/future_coro.h"
#include "providers/cloud_providers.h"

#include <QDir>
#include <QFuture>
#include <QTest>

namespace tamvoria::test {

// The future's result (or its error raised here), turning the event loop
// while it runs; fails the test when it does not end in time.
template <class T> T await(QFuture<T> future, int timeoutMs = 20000) {
    const bool done = QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
    EXPECT_TRUE(done) << "the operation did not finish in time";
    if (!done)
        throw std::runtime_error("timed out waiting for a future");
    return future_coro::resultOf(future);
}

// The error a future ended with, as type E; fails the test otherwise.
template <class E, class T> E awaitError(QFuture<T> future) {
    try {
        await(std::move(future));
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected error: " << e.what();
        throw;
    }
    ADD_FAILURE() << "the operation did not fail";
    throw std::runtime_error("no error");
}

// The private temporary folders that exist now (each holds plain or
// decrypted copies while in use).
inline QStringList privateTempFolders() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tamvoria-private-*")}, QDir::Dirs);
}

// The files in those folders now, as "folder/file"; other tests may leave
// their own downloads in the process-wide session folder.
inline QStringList privateTempFiles() {
    QStringList files;
    for (const QString& folder : privateTempFolders())
        for (const QString& file : QDir(QDir::temp().filePath(folder)).entryList(QDir::Files))
            files << folder + u'/' + file;
    return files;
}

// A company database file with one row in every transfer table; closed again.
inline void makeCompanyFile(const QString& path) {
    auto db = AppDatabase::forPath(path);
    fillTransferTables(*db, 1);
    db->close();
}

// The plain bytes of a local backup of a database file.
inline QByteArray plainBackupOf(const QString& dbPath, PreferenceStore& prefs, const Clock& clock) {
    QTemporaryDir dir(tempRoot());
    const QString out = dir.filePath(QStringLiteral("copy.tamvoria"));
    {
        auto db = AppDatabase::forPath(dbPath);
        BackupService(*db, prefs, clock).write(out);
        db->close();
    }
    return readBytes(out);
}

class CloudTest : public ::testing::Test {
  protected:
    CloudApiSettings apiSettings(std::chrono::milliseconds request = std::chrono::seconds(5),
                                 std::chrono::milliseconds transfer = std::chrono::seconds(10)) const {
        return CloudApiSettings{
            .baseUrl = server.baseUrl(), .requestTimeout = request, .transferTimeout = transfer};
    }

    // The shop's live database file.
    QString companyPath() const { return companyDir.filePath(QStringLiteral("pellwick.db")); }

    ScopedHome home;
    QTemporaryDir companyDir{tempRoot()};
    CloudTestServer server;
    MemorySecureStore secrets;
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 3, 1, 10, 0)};
};

// A screen fixture (`Base`, with `prefs` and `clock`) with the local cloud
// peer, the shop's company file beside it, and this device's cloud and viewer
// services over the fixture's preferences and clock, talking to the peer.
template <class Base> class WithCloudShop : public Base {
  protected:
    QString shopPath() const { return shopDir.filePath(QStringLiteral("shop.db")); }
    // What gives a container this fixture's cloud and viewer services.
    std::vector<ProviderOverride> cloudOverrides() {
        return {cloudServiceProvider.overrideWithValue(&cloud),
                viewerServiceProvider.overrideWithValue(&viewerService)};
    }
    CloudApiSettings apiSettings() const {
        return CloudApiSettings{.baseUrl = server.baseUrl(),
                                .requestTimeout = std::chrono::seconds(5),
                                .transferTimeout = std::chrono::seconds(10)};
    }

    QTemporaryDir shopDir{tempRoot()};
    CloudTestServer server;
    MemorySecureStore secrets;
    CloudCredentialsManager credentials{secrets, this->prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, this->prefs, this->clock, [this] { return shopPath(); }};
    ViewerService viewerService{secrets, this->prefs,
                                [this] { return std::make_unique<CloudApiClient>(apiSettings()); }};
};

} // namespace tamvoria::test
