// The sign-in state: each transition of the table from the stored account,
// setup, logout and deletion, and failures that end on the error page.
#include "app_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "providers/auth_provider.h"

namespace tamvoria::test {
namespace auth_provider_tests {

// Drives an AuthNotifier over an OfflineAuthService with preferences in memory, and mostly checks
// the whole run of announced states, not just the last. The constructor appends the status at each
// change to states, which tests clear before the step they are about. storeAccount() writes
// through a service of its own into the same preferences, so it has to run before start() reads
// them. The members stand in order of need: the notifier is built on store, and store on the
// preferences, clock and hashing, so those are built first and destroyed last.
class AuthNotifierTest : public ::testing::Test {
  protected:
    AuthNotifierTest() {
        QObject::connect(&notifier, &AuthNotifier::changed,
                         [this] { states.push_back(notifier.state().status); });
    }

    // A complete account as setup leaves it, then the flag and records as the case needs.
    void storeAccount(bool authenticated, bool withTenant = true) {
        // Everything goes first, so a second call within one test also clears away records the
        // previous case spoiled.
        for (const QString& key : prefs.keys())
            prefs.remove(key);
        OfflineAuthService writer(prefs, clock, hashing);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(writer.initialize());
        writer.completeSetup(
            SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("O")});
        // Set after the setup so that the case's value is the one that stands, whatever
        // completeSetup() stored.
        prefs.setBool(QString::fromLatin1(account_keys::isAuthenticated), authenticated);
        if (!withTenant)
            prefs.remove(QString::fromLatin1(account_keys::tenantData));
    }

    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 3, 1, 9)};
    PlainPinHashing hashing;
    OfflineAuthService store{prefs, clock, hashing};
    AuthNotifier notifier{store};
    std::vector<AuthStatus> states;
};

using S = AuthStatus;

TEST_F(AuthNotifierTest, StartsUnknownUntilStarted) {
    // Building the notifier reads no account; it holds a default state until start().
    EXPECT_EQ(notifier.state(), AuthState{});
    EXPECT_EQ(notifier.state().status, S::unknown);
}

TEST_F(AuthNotifierTest, NoPreferencesAtAllAskForSetup) {
    DebugLineCapture debug;
    // start() does its work before it returns, so the states can be compared without waiting.
    notifier.start();
    EXPECT_EQ(states, (std::vector{S::loading, S::setupRequired}));
    EXPECT_EQ(debug.lines, (QStringList{QStringLiteral("AuthProvider: Initializing offline auth..."),
                                        QStringLiteral("AuthProvider: Auth initialized"),
                                        QStringLiteral("AuthProvider: Setup required")}));
}

TEST_F(AuthNotifierTest, StoredAccountSignsIn) {
    storeAccount(true);
    notifier.start();
    EXPECT_EQ(states, (std::vector{S::loading, S::authenticated}));
    EXPECT_EQ(notifier.state().tenant->name, QStringLiteral("Shop"));
    EXPECT_EQ(notifier.state().user->tenantId, notifier.state().tenant->id);
}

TEST_F(AuthNotifierTest, AccountWithoutTheFlagIsSignedInAgainAndTheFlagStored) {
    // Only the flag is off. The setup mark and both records stand, which is why this signs in
    // instead of asking for setup.
    storeAccount(false);
    DebugLineCapture debug;
    notifier.start();
    EXPECT_EQ(states, (std::vector{S::loading, S::authenticated}));
    EXPECT_TRUE(debug.lines.contains(QStringLiteral("AuthProvider: Re-authenticating after logout")));
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(account_keys::isAuthenticated)), true);
}

TEST_F(AuthNotifierTest, MissingTenantRecordAsksForSetup) {
    // An absent record leads to setup, whereas one that is present but unreadable ends in an
    // error.
    storeAccount(true, /*withTenant=*/false);
    notifier.start();
    EXPECT_EQ(states, (std::vector{S::loading, S::setupRequired}));
}

TEST_F(AuthNotifierTest, RecordsWithoutCompletedSetupAskForSetup) {
    storeAccount(true);
    // The flag and both records remain, so the missing setup mark alone decides.
    prefs.remove(QString::fromLatin1(account_keys::setupComplete));
    notifier.start();
    EXPECT_EQ(states, (std::vector{S::loading, S::setupRequired}));
}

TEST_F(AuthNotifierTest, BrokenStoredAccountEndsOnTheErrorPageNotLoading) {
    storeAccount(true);
    // A record that is not JSON, and a flag stored as the wrong kind.
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] {
                 prefs.setString(QString::fromLatin1(account_keys::userData), QStringLiteral("{not json"));
             },
             [&] {
                 // Text under a key read as a bool counts as a failure; it is not converted to
                 // true.
                 prefs.setString(QString::fromLatin1(account_keys::isAuthenticated), QStringLiteral("true"));
             }}) {
        storeAccount(true);
        spoil();
        states.clear();
        // Built over the same store each time, so the second round also shows that an earlier
        // failed start does not stop the account from being read again.
        AuthNotifier fresh(store);
        QObject::connect(&fresh, &AuthNotifier::changed, [&] { states.push_back(fresh.state().status); });
        fresh.start();
        EXPECT_EQ(states, (std::vector{S::loading, S::unauthenticated}));
        // ASSERT, because the next check dereferences the error.
        ASSERT_TRUE(fresh.state().error);
        // Only the beginning is compared, since the rest depends on what went wrong.
        EXPECT_TRUE(fresh.state().error->startsWith(QStringLiteral("تعذر تحميل الحساب المحلي. ")))
            << fresh.state().error->toStdString();
    }
    // "Try Again" builds a new notifier; once the account reads, it signs in.
    storeAccount(true);
    AuthNotifier retry(store);
    retry.start();
    EXPECT_EQ(retry.state().status, S::authenticated);
}

TEST_F(AuthNotifierTest, CompleteSetupSignsInOrReportsTheFailure) {
    // Setup needs the store to have been read, even when there is no account in it.
    notifier.start();
    states.clear();
    EXPECT_TRUE(notifier.completeSetup(
        SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("O")}));
    EXPECT_EQ(states, (std::vector{S::loading, S::authenticated}));
    // The request names no currency, so USD is the default.
    EXPECT_EQ(notifier.state().tenant->currencyCode, QStringLiteral("USD"));

    // The notifier is signed in at this point. A setup that fails does not fall back to that state
    // but ends unauthenticated, with the cause after "Setup failed: ".
    prefs.failWrites(true);
    states.clear();
    EXPECT_FALSE(notifier.completeSetup(
        SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("O")}));
    EXPECT_EQ(states, (std::vector{S::loading, S::unauthenticated}));
    EXPECT_EQ(notifier.state().error, QStringLiteral("Setup failed: preference store is not writable"));
}

TEST_F(AuthNotifierTest, SetupBeforeTheStoreIsReadFails) {
    EXPECT_FALSE(notifier.completeSetup(
        SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("O")}));
    EXPECT_EQ(notifier.state().status, S::unauthenticated);
    EXPECT_EQ(notifier.state().error, QStringLiteral("Setup failed: Auth service not initialized"));
}

TEST_F(AuthNotifierTest, LogoutReturnsToTheSameAccount) {
    storeAccount(true);
    notifier.start();
    const AuthState before = notifier.state();
    const auto keysBefore = prefs.all();
    states.clear();
    notifier.logout();
    EXPECT_EQ(states, (std::vector{S::loading, S::authenticated}));
    EXPECT_EQ(notifier.state(), before);
    // The flag is among these keys, so after a logout the preferences are the same as before it,
    // and the account is signed in again at once.
    EXPECT_TRUE(prefs.all() == keysBefore);
}

TEST_F(AuthNotifierTest, DeleteAccountAsksForSetupOrReportsInArabic) {
    storeAccount(true);
    notifier.start();

    // Turned on only after start(), so the account has loaded and the deletion is what fails.
    prefs.failWrites(true);
    const AuthState before = notifier.state();
    const DeleteAccountResult failed = notifier.deleteAccount();
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, QStringLiteral("تعذر حذف الحساب: preference store is not writable"));
    // Unlike a failed setup, a failed deletion leaves the state untouched, and the cause is handed
    // back only in the result.
    EXPECT_EQ(notifier.state(), before);

    prefs.failWrites(false);
    // The same notifier can try again once writes succeed; no new start() is needed.
    const DeleteAccountResult done = notifier.deleteAccount();
    EXPECT_TRUE(done.success);
    EXPECT_EQ(done.message, QStringLiteral("تم حذف الحساب المحلي"));
    EXPECT_EQ(notifier.state().status, S::setupRequired);
}

} // namespace auth_provider_tests
} // namespace tamvoria::test
