// The local account store: setup, moving to a company of the database,
// deletion, and what it does before initialisation.
#include "app_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace offline_auth_tests {

using Json = nlohmann::ordered_json;

// The tests run the account service over an in-memory preference store, a fixed clock and a PIN
// hashing whose output can be read, and check both what the service reports and the JSON it leaves
// in the store. The service starts uninitialised, so a test calls initialize() first unless the
// uninitialised state is its subject. Building a second service over the same store stands for a
// restart of the app.
class OfflineAuthServiceTest : public ::testing::Test {
  protected:
    // The key must already be written: the value is dereferenced without a check, and text that is
    // not JSON makes the parse throw.
    Json stored(const char* key) const {
        return Json::parse(prefs.getString(QString::fromLatin1(key))->toStdString());
    }

    MemoryPreferenceStore prefs;
    // The 125 milliseconds are there to show up in created_at, which would hide a lost fraction if
    // the time were a whole second.
    FixedClock clock{at(2025, 3, 1, 9, 0, 0, 125)};
    PlainPinHashing hashing;
    // Declared last so that the store, clock and hashing it is given are built before it and
    // destroyed after it.
    OfflineAuthService service{prefs, clock, hashing};
};

TEST_F(OfflineAuthServiceTest, SetupWritesTheAccount) {
    LogCapture log;
    ASSERT_TRUE(service.initialize());
    service.completeSetup(SetupRequest{.companyName = QStringLiteral("صيدلية الأمل"),
                                       .ownerName = QStringLiteral("أحمد"),
                                       .appPin = QStringLiteral("1234"),
                                       .businessType = QStringLiteral("pharmacy")});
    const Json tenant = stored(account_keys::tenantData);
    const Json user = stored(account_keys::userData);
    // The request names no currency, so this is the value setup fills in by itself.
    EXPECT_EQ(tenant["currency_code"], "USD");
    EXPECT_EQ(tenant["name"], "صيدلية الأمل");
    // The member is written as null rather than left out.
    EXPECT_TRUE(tenant["name_ar"].is_null());
    EXPECT_EQ(tenant["created_at"], "2025-03-01T09:00:00.125");
    EXPECT_EQ(user["tenant_id"], tenant["id"]);
    EXPECT_EQ(user["role"], "admin");
    EXPECT_EQ(user["full_name"], "أحمد");
    EXPECT_EQ(user["email"], "");
    EXPECT_EQ(user["is_verified"], true);
    // The id is generated, so its length is checked instead of its value: 36 is a UUID's text
    // without braces, 32 digits and 4 hyphens.
    EXPECT_EQ(QString::fromStdString(tenant["id"].get<std::string>()).size(), 36);
    // The stored PIN has gone through the hashing handed to the service; the bare "1234" would
    // fail here.
    EXPECT_EQ(prefs.getString(QString::fromLatin1(account_keys::appPin)), QStringLiteral("hash:1234"));
    EXPECT_EQ(service.businessType(), QStringLiteral("pharmacy"));
    // Compares an optional with true, so a key that was not written fails as well as a false one.
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(account_keys::setupComplete)), true);
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(account_keys::isAuthenticated)), true);
    EXPECT_TRUE(service.isSetupComplete());
    EXPECT_TRUE(service.isAuthenticated());
    EXPECT_EQ(service.currentTenant()->name, QStringLiteral("صيدلية الأمل"));
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().message, QStringLiteral("App setup completed: صيدلية الأمل"));
}

TEST_F(OfflineAuthServiceTest, EmptyPinAndBusinessTypeAreNotStored) {
    ASSERT_TRUE(service.initialize());
    service.completeSetup(SetupRequest{.companyName = QStringLiteral("A"),
                                       .ownerName = QStringLiteral("B"),
                                       .appPin = QString(),
                                       .businessType = QString()});
    // Asks for the key itself, since an empty stored string would not be the same as no PIN.
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::appPin)));
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::businessType)));
}

// Before initialize() the getters answer with nothing and three of the changing calls return
// without writing, but completeSetup() throws, so a caller cannot take a lost setup for a finished
// one.
TEST_F(OfflineAuthServiceTest, NothingHappensBeforeInitialisation) {
    EXPECT_FALSE(service.isSetupComplete());
    EXPECT_EQ(service.businessType(), std::nullopt);
    service.reAuthenticate();
    service.setBusinessType(QStringLiteral("clothing"));
    service.deleteAccount();
    EXPECT_TRUE(prefs.keys().isEmpty());
    try {
        service.completeSetup(
            SetupRequest{.companyName = QStringLiteral("A"), .ownerName = QStringLiteral("B")});
        // Reached if nothing was thrown; an exception of another type passes the handler and fails
        // the test too.
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Auth service not initialized"));
    }
}

TEST_F(OfflineAuthServiceTest, SyncMovesTheAccountToTheDatabaseCompany) {
    ASSERT_TRUE(service.initialize());
    service.completeSetup(
        SetupRequest{.companyName = QStringLiteral("Old"), .ownerName = QStringLiteral("Owner")});
    // A copy, because the sync below changes the service's current user.
    const ApiUser before = *service.currentUser();
    // Moves the time to 10:00, so that a created_at written anew could be told from the one kept
    // from setup.
    clock.advanceSecs(3600);
    service.syncTenantFromDatabase(QStringLiteral("Restored"), QStringLiteral("المستعادة"),
                                   QStringLiteral("SDG"), QStringLiteral("tenant-2"));

    const Json tenant = stored(account_keys::tenantData);
    EXPECT_EQ(tenant["id"], "tenant-2");
    EXPECT_EQ(tenant["name_ar"], "المستعادة");
    EXPECT_EQ(tenant["currency_code"], "SDG");
    EXPECT_EQ(tenant["created_at"], "2025-03-01T09:00:00.125") << "kept from setup";
    // The expected user differs from the old one in the tenant id alone; comparing whole users
    // catches any other field the sync might disturb, in memory and in the store.
    ApiUser moved = before;
    moved.tenantId = QStringLiteral("tenant-2");
    EXPECT_EQ(*service.currentUser(), moved);
    EXPECT_EQ(ApiUser::fromJson(stored(account_keys::userData), clock.now()), moved);
    EXPECT_TRUE(service.isAuthenticated());
}

// QDateTime holds milliseconds, so reading this time into one and writing it back would lose the
// final 000001.
TEST_F(OfflineAuthServiceTest, SyncKeepsTheStoredCreationTimeToTheMicrosecond) {
    // Must be stored before initialize(), which loads the account from the preferences.
    prefs.setString(QString::fromLatin1(account_keys::tenantData),
                    QStringLiteral(R"({"id":"t1","name":"Old","created_at":"2024-05-06T07:08:09.000001"})"));
    ASSERT_TRUE(service.initialize());
    service.syncTenantFromDatabase(QStringLiteral("Restored"), std::nullopt, QStringLiteral("SDG"),
                                   QStringLiteral("t2"));
    EXPECT_EQ(stored(account_keys::tenantData)["created_at"], "2024-05-06T07:08:09.000001");
}

// Leaves out initialize() on purpose, as the sync has to do it. With no earlier tenant to take a
// creation time from, created_at comes from the clock.
TEST_F(OfflineAuthServiceTest, SyncWithoutAnAccountInitialisesAndWritesOnlyTheTenant) {
    service.syncTenantFromDatabase(QStringLiteral("Shop"), std::nullopt, QStringLiteral("KWD"),
                                   QStringLiteral("t9"));
    EXPECT_TRUE(service.isInitialized());
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::userData)));
    EXPECT_EQ(stored(account_keys::tenantData)["created_at"], "2025-03-01T09:00:00.125");
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(account_keys::isAuthenticated)), true);
}

TEST_F(OfflineAuthServiceTest, DeleteKeepsOnlyTheBusinessType) {
    ASSERT_TRUE(service.initialize());
    service.completeSetup(SetupRequest{.companyName = QStringLiteral("A"),
                                       .ownerName = QStringLiteral("B"),
                                       .appPin = QStringLiteral("9"),
                                       .businessType = QStringLiteral("restaurant")});
    // Written straight to the store, as a key that deletion has to leave alone: deleting the
    // account must not reset a count of PIN failures.
    prefs.setInt(QStringLiteral("pin_failures_app"), 2);
    service.deleteAccount();
    // Compares the full key list, so a leftover account key fails the test as much as a missing
    // one.
    EXPECT_EQ(prefs.keys(), (QStringList{QString::fromLatin1(account_keys::businessType),
                                         QStringLiteral("pin_failures_app")}));
    EXPECT_EQ(service.businessType(), QStringLiteral("restaurant"));
    EXPECT_FALSE(service.currentUser());
    EXPECT_FALSE(service.currentTenant());
    EXPECT_FALSE(service.isAuthenticated());
}

TEST_F(OfflineAuthServiceTest, InitialisationLogsARestoredAccountAndKeepsWhatItReadBeforeAFailure) {
    ASSERT_TRUE(service.initialize());
    service.completeSetup(
        SetupRequest{.companyName = QStringLiteral("Shop"), .ownerName = QStringLiteral("O")});
    {
        // Starts after setup, so its messages stay out and the single entry comes from the second
        // service.
        LogCapture log;
        OfflineAuthService again(prefs, clock, hashing);
        ASSERT_TRUE(again.initialize());
        ASSERT_EQ(log.entries.size(), 1u);
        // The gap before the slash is an empty value, not the owner's name "O"; setup stores the
        // user with an empty email.
        EXPECT_EQ(log.entries[0].message, QStringLiteral("Offline auth restored:  / Shop"));
    }
    // Damages the tenant and leaves the user's data whole. initialize() then returns false instead
    // of throwing and keeps the user, which shows that the user is read before the tenant.
    prefs.setString(QString::fromLatin1(account_keys::tenantData), QStringLiteral("{broken"));
    OfflineAuthService broken(prefs, clock, hashing);
    EXPECT_FALSE(broken.initialize());
    EXPECT_TRUE(broken.lastInitError());
    EXPECT_TRUE(broken.currentUser()) << "read before the failure";
    EXPECT_FALSE(broken.currentTenant());
}

} // namespace offline_auth_tests
} // namespace tamvoria::test
