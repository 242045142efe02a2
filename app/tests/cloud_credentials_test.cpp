// Tests of the cloud credentials and the private backup password: secrets
// live only in the secure store, an earlier preference copy moves over once a
// working store takes it, and a failing store degrades to "no value" without
// ever putting a secret into the preferences.
#include "cloud_test_support.h"
#include "core/platform/keychain_secure_store.h"
#include "core/services/cloud_auto_backup.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_secrets.h"

namespace tamvoria::test {
namespace {

class CloudCredentialsTest : public CloudTest {
  protected:
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    const QString tokenKey = QStringLiteral("cloud_api_token");
    const QString keyKey = QStringLiteral("cloud_backup_key");
};

TEST_F(CloudCredentialsTest, AnEarlierPreferenceCopyMovesIntoAWorkingSecureStore) {
    prefs.setString(tokenKey, server.accountToken);
    await(credentials.initialize());
    EXPECT_EQ(secrets.peek(tokenKey), server.accountToken);
    EXPECT_FALSE(prefs.contains(tokenKey));
    // The client of the account carries it.
    EXPECT_EQ(await(credentials.apiClient().getBackupKey()), server.accountKey);
    EXPECT_EQ(&credentials.apiClient(), &credentials.apiClient());
}

TEST_F(CloudCredentialsTest, WhenBothStoresHoldAValueTheSecureOneWins) {
    secrets.put(tokenKey, server.accountToken);
    prefs.setString(tokenKey, QStringLiteral("old-token"));
    await(credentials.initialize());
    EXPECT_FALSE(prefs.contains(tokenKey));
    EXPECT_EQ(secrets.peek(tokenKey), server.accountToken);
    await(credentials.apiClient().getBackupKey());
    EXPECT_EQ(server.requests().back().header("authorization"), "Bearer " + server.accountToken.toUtf8());
}

TEST_F(CloudCredentialsTest, TheBackupKeyIsFetchedOnceAndKeptInTheSecureStore) {
    secrets.put(tokenKey, server.accountToken);
    EXPECT_EQ(await(credentials.backupKey()), server.accountKey);
    EXPECT_EQ(await(credentials.backupKey()), server.accountKey);
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/backups/key")).size(), 1u);
    EXPECT_EQ(secrets.peek(keyKey), server.accountKey);
    EXPECT_TRUE(prefs.keys().isEmpty());
}

TEST_F(CloudCredentialsTest, AFailingSecureStoreStillWorksForTheRunningProcess) {
    LogCapture log;
    prefs.setString(tokenKey, server.accountToken);
    secrets.failAll(true);
    EXPECT_EQ(await(credentials.backupKey()), server.accountKey);
    EXPECT_EQ(await(credentials.backupKey()), server.accountKey);
    // Not stored anywhere, so asked for again; the earlier token copy stays put.
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/backups/key")).size(), 2u);
    EXPECT_EQ(prefs.keys(), QStringList{tokenKey});
    EXPECT_FALSE(prefs.contains(keyKey));
    ASSERT_FALSE(log.entries.empty());
    for (const auto& entry : log.entries) {
        EXPECT_EQ(entry.level, LogLevel::Warning);
        const QString text = entry.message + entry.error.value_or(QString());
        EXPECT_FALSE(text.contains(server.accountKey) || text.contains(server.accountToken))
            << text.toStdString();
    }
}

TEST_F(CloudCredentialsTest, NoKeyAnywhereRaisesTheServiceError) {
    secrets.put(tokenKey, QStringLiteral("revoked"));
    const auto error = awaitError<CloudApiException>(credentials.backupKey());
    EXPECT_EQ(error.status(), 401);
    EXPECT_FALSE(secrets.peek(keyKey));
}

TEST_F(CloudCredentialsTest, WithoutATokenNoAuthorizationHeaderIsSent) {
    await(credentials.initialize());
    awaitError<CloudApiException>(credentials.apiClient().listBackups());
    EXPECT_FALSE(server.requests().back().header("authorization"));
    // Linking the account later serves every request from then on.
    EXPECT_TRUE(await(credentials.storeApiToken(server.accountToken)));
    EXPECT_EQ(secrets.peek(tokenKey), server.accountToken);
    await(credentials.apiClient().listBackups());
}

TEST_F(CloudCredentialsTest, ThePrivatePasswordReadsAsNoneWhenEmptyOrUnreadable) {
    CloudBackupPasswordStore passwords(secrets);
    EXPECT_FALSE(await(passwords.read()));
    await(passwords.save(QStringLiteral("s3cret")));
    EXPECT_EQ(await(passwords.read()), QStringLiteral("s3cret"));
    secrets.put(QStringLiteral("tamvoria_cloud_backup_password"), QString());
    EXPECT_FALSE(await(passwords.read()));
    await(passwords.save(QStringLiteral("s3cret")));
    secrets.failReads(true);
    EXPECT_FALSE(await(passwords.read()));
    secrets.failAll(false);
    await(passwords.clear());
    EXPECT_FALSE(secrets.peek(QStringLiteral("tamvoria_cloud_backup_password")));
    // Saving and clearing let a failing store's error through.
    secrets.failWrites(true);
    awaitError<SecureStoreError>(passwords.save(QStringLiteral("other")));
    awaitError<SecureStoreError>(passwords.clear());
    EXPECT_TRUE(prefs.keys().isEmpty());
}

// The platform vault of this machine (often none at all on a build server):
// whatever it does, loading ends in time and a secret never lands in the
// preferences. A working vault gets the copy; one that fails leaves it.
TEST_F(CloudCredentialsTest, TheDeviceVaultNeitherHangsNorCrashes) {
    using namespace std::chrono_literals;
    KeychainSecureStore vault(QStringLiteral("tamvoria-tests"), 3s);
    CloudCredentialsManager device(vault, prefs, apiSettings());
    prefs.setString(tokenKey, server.accountToken);
    await(device.initialize(), 10000);
    EXPECT_EQ(await(device.apiClient().getBackupKey()), server.accountKey);
    bool stored = false;
    try {
        stored = await(vault.read(tokenKey), 10000) == server.accountToken;
    } catch (const SecureStoreError&) {
    }
    EXPECT_EQ(prefs.contains(tokenKey), !stored);
    try {
        await(vault.remove(tokenKey), 10000);
    } catch (const SecureStoreError&) {
    }
}

} // namespace
} // namespace tamvoria::test
