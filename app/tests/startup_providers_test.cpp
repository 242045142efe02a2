// The work started once signed in, over a temporary database: the legacy debt
// repair runs once per handle and marks itself done only after it succeeded;
// the inventory-ledger bootstrap runs once per company and swallows failures;
// a viewer runs neither. Also the device's own account store.
#include "core/services/offline_auth_service.h"
#include "provider_test_support.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "providers/startup_providers.h"
#include "services/global_search.h"
#include "services/global_search_records.h"
#include "services/fiscal_period_service.h"
#include "services/pin_hasher.h"
#include "services/stock_service.h"
#include "tables/debts.h"
#include "tables/local_profiles.h"
#include "tables/products.h"

namespace tamvoria::test {
namespace startup_providers_tests {

// The settings key whose row marks the debt repair as done. The tests below treat its presence as
// "done", its absence as "not done", and delete the row to detect a second run.
const QString kRepairMarker = QString::fromLatin1(legacyDebtsRepairedKey);

// A debt as older versions stored it: no journal entry.
void legacyDebt(AppDatabase& db, const QString& id, double amount) {
    // The row goes straight into the table instead of through the debt service, which is why no
    // journal entry comes with it. Remaining equals original, so nothing has been paid yet.
    db.debts().insert(DebtsCompanion()
                          .set(&Debt::id, id)
                          .set(&Debt::tenantId, QStringLiteral("t1"))
                          .set(&Debt::contactId, QStringLiteral("c1"))
                          .set(&Debt::debtType, QStringLiteral("receivable"))
                          .set(&Debt::originalAmount, amount)
                          .set(&Debt::remainingAmount, amount)
                          .set(&Debt::currency, QStringLiteral("SDG"))
                          .set(&Debt::debtDate, at(2025, 2, 1))
                          .set(&Debt::createdAt, at(2025, 2, 1))
                          .set(&Debt::updatedAt, at(2025, 2, 1)));
}

// A tracked good with stock on hand that the stock ledger never booked.
void unbookedStock(AppDatabase& db, const QString& tenant, double quantity, double cost) {
    // Each call makes a new id under the same name, so a test can add several goods that one
    // search for "tea" finds. The value left to book is quantity times cost, for example 5 x 2 =
    // 10.
    Product p;
    p.id = newId();
    p.tenantId = tenant;
    p.name = QStringLiteral("Tea");
    p.productType = QStringLiteral("product");
    p.stockQuantity = quantity;
    p.costPrice = cost;
    p.createdAt = p.updatedAt = at(2025, 1, 1);
    db.products().insert(p);
}

class StartupProvidersTest : public ContainerTest {
  protected:
    // Looks the handle up on every call, so after databaseProvider is invalidated the helpers
    // below work on the new handle. Don't keep the reference across an invalidation.
    AppDatabase& database() { return c().read(databaseProvider); }
    std::optional<QString> setting(const QString& key) { return database().getSetting(key); }
    // Used as a probe: once the marker is deleted, its return proves that the work ran again, and
    // its continued absence that it did not.
    void removeSetting(const QString& key) {
        database().execute(QStringLiteral("DELETE FROM app_settings WHERE key = ?"), {key});
    }
    // Counts the journal entries of all companies together, with no tenant filter.
    qint64 entries() {
        return database().select(QStringLiteral("SELECT COUNT(*) FROM transactions")).at(0).at(0).toInt();
    }
    // Changes only the active profile. The tenant stays t1, so whatever depends on the profile is
    // rebuilt while the company remains the same.
    void chooseProfile(const QString& id) {
        LocalProfile p;
        p.id = id;
        p.tenantId = QStringLiteral("t1");
        p.name = id;
        p.role = QStringLiteral("owner");
        setState(c(), activeProfileProvider, std::optional(p));
    }
    // The account store is changed first and the sign-in republished afterwards, so that what is
    // published already carries the new tenant.
    void switchCompany(const QString& tenantId) {
        accounts.syncTenantFromDatabase(QStringLiteral("Shop"), std::nullopt, QStringLiteral("SDG"),
                                        tenantId);
        republishSignIn();
    }
    // Closed from 1 February to the end of March: the legacy debts' dates and today.
    QString closeFebruaryAndMarch() {
        // Both dates matter: whether a booking is dated by the debt or by the current day, it
        // falls inside the closed period and is refused. The id is returned so that a test can
        // reopen the period.
        FiscalPeriodService& periods = c().read(fiscalPeriodServiceProvider);
        const auto period = periods.createPeriod({.tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("closed"),
                                                  .startDate = at(2025, 2, 1),
                                                  .endDate = at(2025, 3, 31)});
        periods.closePeriod(period.id);
        return period.id;
    }
};

TEST_F(StartupProvidersTest, TheDebtRepairRunsOncePerHandle) {
    legacyDebt(database(), QStringLiteral("old-1"), 100);
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 1);
    // The marker's value is the time of the repair on the test's clock, not a plain flag.
    EXPECT_EQ(setting(kRepairMarker), QStringLiteral("2025-03-01T09:00:00.000"));
    EXPECT_EQ(entries(), 1);

    // Screens come and go, another profile rebuilds the debt service: the
    // repair does not run again, so the removed marker stays away.
    removeSetting(kRepairMarker);
    // This debt is a second probe: it stays unbooked while the handle lives, and the value 1 read
    // below is still the result of the first run.
    legacyDebt(database(), QStringLiteral("old-2"), 40);
    for (int screen = 0; screen < 2; ++screen)
        EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 1);
    chooseProfile(QStringLiteral("p1"));
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 1);
    EXPECT_EQ(setting(kRepairMarker), std::nullopt);

    // A new handle without the marker repairs again.
    c().invalidate(databaseProvider);
    // The result is 1, not 2, because old-1 already has its entry and only old-2 is left to book.
    // That brings the entries from one to two.
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 1);
    EXPECT_TRUE(setting(kRepairMarker).has_value());
    EXPECT_EQ(entries(), 2);
    // With the marker in place, a further handle books nothing.
    legacyDebt(database(), QStringLiteral("old-3"), 5);
    c().invalidate(databaseProvider);
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 0);
    EXPECT_EQ(entries(), 2);
}

TEST_F(StartupProvidersTest, AFailedRepairLeavesNoMarkerAndIsTriedOnTheNextHandle) {
    legacyDebt(database(), QStringLiteral("old-1"), 100);
    const QString closed = closeFebruaryAndMarch();
    // Unlike the inventory bootstrap, the debt repair passes its failure on to whoever reads the
    // provider.
    EXPECT_TRUE(settled(c(), legacyDebtRepairProvider).hasError());
    EXPECT_EQ(setting(kRepairMarker), std::nullopt);

    // The period has to be open again before the new handle starts its repair, or the booking
    // would be refused a second time.
    c().read(fiscalPeriodServiceProvider).reopenPeriod(closed);
    c().invalidate(databaseProvider);
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 1);
    EXPECT_TRUE(setting(kRepairMarker).has_value());
}

TEST_F(StartupProvidersTest, TheSearchRecordsReadAheadServeTheFirstSearch) {
    unbookedStock(database(), QStringLiteral("t1"), 5, 2);
    EXPECT_FALSE(settled(c(), searchReadAheadProvider).hasError());
    // The second good must be found although it was inserted after the read-ahead was started, so
    // the expected hits are two while the count of full reads stays at zero.
    unbookedStock(database(), QStringLiteral("t1"), 1, 1); // written while the records are read
    const auto hits = GlobalSearchService(database()).search(QStringLiteral("t1"), QStringLiteral("tea"));
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(database().withConnection([&](SqliteConnection&) { return database().searchRecords().fullReads; }),
              0)
        << "the first search read nothing of its own";
}

TEST_F(StartupProvidersTest, TheBootstrapRunsOncePerCompany) {
    unbookedStock(database(), QStringLiteral("t1"), 5, 2);
    const QString t1Marker = inventoryLedgerMarkerKey(QStringLiteral("t1"));
    // The listener is held for the whole test, as a screen would hold it. After the company
    // switches below, the test only polls the settings, so the listener is what keeps the provider
    // running for each new company.
    auto shell = c().listen(inventoryLedgerBootstrapProvider, [](const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return !c().read(inventoryLedgerBootstrapProvider).isLoading(); }));
    EXPECT_TRUE(setting(t1Marker).has_value());
    // 5 x 2 booked to inventory against opening-balance equity.
    const auto booked = database().select(QStringLiteral(
        "SELECT a.code, l.debit, l.credit FROM transaction_lines l JOIN accounts a ON a.id = l.account_id "
        "ORDER BY l.line_order"));
    // An assertion rather than an expectation, because the lines below index both rows.
    ASSERT_EQ(booked.size(), 2u);
    EXPECT_EQ(booked[0].at(0).toText(), QStringLiteral("1400"));
    EXPECT_EQ(booked[0].at(1).toReal(), 10);
    EXPECT_EQ(booked[1].at(0).toText(), QStringLiteral("3900"));
    EXPECT_EQ(booked[1].at(2).toReal(), 10);

    // The same company signed in again, another profile: nothing runs again.
    removeSetting(t1Marker);
    republishSignIn();
    chooseProfile(QStringLiteral("p1"));
    EXPECT_FALSE(settled(c(), inventoryLedgerBootstrapProvider).hasError());
    EXPECT_EQ(setting(t1Marker), std::nullopt);

    // Another company is booked once; coming back books the first one again.
    switchCompany(QStringLiteral("t2"));
    ASSERT_TRUE(
        waitUntil([&] { return setting(inventoryLedgerMarkerKey(QStringLiteral("t2"))).has_value(); }));
    // Booking t2 must not touch the marker of t1, since each company has its own key.
    EXPECT_EQ(setting(t1Marker), std::nullopt);
    switchCompany(QStringLiteral("t1"));
    ASSERT_TRUE(waitUntil([&] { return setting(t1Marker).has_value(); }));
}

TEST_F(StartupProvidersTest, ABootstrapFailureIsLoggedAndSwallowed) {
    unbookedStock(database(), QStringLiteral("t1"), 5, 2);
    closeFebruaryAndMarch();
    // The capture has to exist before the provider is first read, because the failure is logged
    // during that run.
    LogCapture log;
    const auto done = settled(c(), inventoryLedgerBootstrapProvider);
    EXPECT_FALSE(done.hasError());
    EXPECT_TRUE(done.hasValue());
    // Without a marker the company still counts as not booked, and the zero entries show that the
    // failed run left nothing half written.
    EXPECT_EQ(setting(inventoryLedgerMarkerKey(QStringLiteral("t1"))), std::nullopt);
    EXPECT_EQ(entries(), 0);
    EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const auto& e) {
        return e.level == LogLevel::Error && e.message == QStringLiteral("Inventory ledger bootstrap failed");
    }));
}

TEST_F(StartupProvidersTest, AViewerAndADeviceWithoutACompanyRunNeither) {
    {
        // The rows are written through a separate handle, released at the end of this block, so
        // the unbooked data is already in place when make() builds the container.
        auto shop = AppDatabase::forPath(dbPath());
        legacyDebt(*shop, QStringLiteral("old-1"), 100);
        unbookedStock(*shop, QStringLiteral("t1"), 5, 2);
    }
    viewer = true;
    make();
    // There is a debt to repair, so 0 means that the repair was skipped, not that it found
    // nothing.
    EXPECT_EQ(settled(c(), legacyDebtRepairProvider).value(), 0);
    EXPECT_FALSE(settled(c(), inventoryLedgerBootstrapProvider).hasError());
    // Asks whether the services were ever built, without building them: a viewer's start must not
    // even create them.
    EXPECT_FALSE(c().contains(debtServiceProvider));
    EXPECT_FALSE(c().contains(stockServiceProvider));
    EXPECT_EQ(setting(kRepairMarker), std::nullopt);
    EXPECT_EQ(entries(), 0);

    // The viewer flag is cleared first, so the missing account is the only reason left for the
    // bootstrap not to run.
    viewer = false;
    accounts.deleteAccount();
    make();
    EXPECT_FALSE(settled(c(), inventoryLedgerBootstrapProvider).hasError());
    EXPECT_FALSE(c().contains(stockServiceProvider));
    EXPECT_EQ(setting(inventoryLedgerMarkerKey(QStringLiteral("t1"))), std::nullopt);
}

TEST(DeviceAccountStore, IsOneStoreForTheProcessAndStoresPinsSalted) {
    ProviderContainer first;
    ProviderContainer second;
    // Compares addresses: two independent containers must hand out the very same object, not equal
    // copies.
    EXPECT_EQ(&first.read(offlineAuthServiceProvider), &OfflineAuthService::instance());
    EXPECT_EQ(&second.read(offlineAuthServiceProvider), &OfflineAuthService::instance());

    const PinHashing& hashing = devicePinHashing();
    const QString stored = hashing.hash(QStringLiteral("1234"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("p2$")));
    // The same PIN gives a different text each time because of the salt, so stored PINs can't be
    // compared as strings and must go through verify.
    EXPECT_NE(hashing.hash(QStringLiteral("1234")), stored);
    EXPECT_TRUE(hashing.verify(QStringLiteral("1234"), stored));
    // Both verifiers must accept the same stored text, so a change of format in one has to be
    // matched in the other.
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), stored));
    EXPECT_FALSE(PinHasher::verify(QStringLiteral("4321"), stored));
}

} // namespace startup_providers_tests
} // namespace tamvoria::test
