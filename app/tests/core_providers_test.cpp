// The core graph over a temporary database file: tenant id and role from the
// sign-in state and the profile, the audit service and what a profile switch
// rebuilds, the data-revision counter, a fresh handle after invalidation, and
// the read-only handle of a viewer.
#include "engine/accounting_engine/local_accounting_engine.h"
#include "provider_test_support.h"
#include "repositories/account_repository.h"
#include "repositories/bank_transaction_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/currency_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/employee_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/debt_service.h"
#include "services/expense_service.h"
#include "services/fiscal_period_service.h"
#include "services/payroll_service.h"
#include "services/profile_service.h"
#include "services/shift_service.h"
#include "services/stock_service.h"
#include "tables/local_profiles.h"

#include <QPointer>

namespace tamvoria::test {
namespace core_providers_tests {

// Both counters are raised inside the provider builders below, so they count real computations and
// not reads. SetUp() sets them back to 0.
int revisionBuilds = 0;
int quietBuilds = 0;

// Stand-ins for list values that follow every write.
const FutureProvider<int> followsWrites{"followsWrites", [](ProviderRef& ref) {
                                            ++revisionBuilds;
                                            // Watching ties this value to the counter, so each new
                                            // revision makes it out of date. Until the first
                                            // commit the counter has no value and 0 is used, which
                                            // lets the value be ready at once instead of waiting
                                            // for a write.
                                            const auto& revision = ref.watch(dataRevisionProvider);
                                            return readyFuture(
                                                int(revision.hasValue() ? revision.value() : 0));
                                        }};
const FutureProvider<int> nobodyShowsIt{"nobodyShowsIt", [](ProviderRef& ref) {
                                            ++quietBuilds;
                                            ref.watch(dataRevisionProvider);
                                            return readyFuture(0);
                                        }};

int sideEffects = 0;

// Start-up work that runs once per company, as the side-effect providers do.
const FutureProvider<int> oncePerCompany{"oncePerCompany", [](ProviderRef& ref) {
                                             // The tenant id is the only thing watched, so only a
                                             // change of company can run this again. The value is
                                             // the number of the run, which lets a test tell the
                                             // first result from the second.
                                             ref.watch(currentTenantIdProvider);
                                             return readyFuture(++sideEffects);
                                         }};

// The tenant is fixed to t1, the company the tests start signed in to, and the id doubles as the
// name.
LocalProfile profile(const QString& id, const QString& role) {
    LocalProfile p;
    p.id = id;
    p.tenantId = QStringLiteral("t1");
    p.name = id;
    p.role = role;
    return p;
}

class CoreProvidersTest : public ContainerTest {
  protected:
    void SetUp() override {
        ContainerTest::SetUp();
        // The counters are globals and would otherwise carry their counts from one test into the
        // next.
        revisionBuilds = quietBuilds = sideEffects = 0;
    }
    // Reads the provider each time, so after an invalidation it returns the new handle. A
    // reference kept from before still means the old one.
    AppDatabase& database() { return c().read(databaseProvider); }
    // One setting is one commit, and so one step of the data revision.
    void write(const QString& key) { database().setSetting(key, QStringLiteral("v")); }
};

TEST_F(CoreProvidersTest, TenantIdFollowsTheSignInState) {
    EXPECT_EQ(c().read(currentTenantIdProvider), QStringLiteral("t1"));
    // Compares addresses: the two names stand for one provider object, so they cannot give
    // different tenants.
    EXPECT_EQ(&currentTenantIdProvider, &userTenantIdProvider);

    accounts.syncTenantFromDatabase(QStringLiteral("Other"), std::nullopt, QStringLiteral("USD"),
                                    QStringLiteral("t2"));
    // Changing the stored tenant is not enough for the graph to follow; the sign-in state has to
    // be published again.
    republishSignIn();
    EXPECT_EQ(c().read(currentTenantIdProvider), QStringLiteral("t2"));

    c().read(authProvider).deleteAccount();
    EXPECT_EQ(c().read(userTenantIdProvider), std::nullopt);
}

TEST_F(CoreProvidersTest, LongLivedWorkRunsOncePerCompanyWhateverTheScreensDo) {
    // The subscription ends with each turn, like a screen that is opened and closed. The value has
    // to outlive its listeners, or three screens would mean three runs.
    for (int screen = 0; screen < 3; ++screen) {
        auto shown = c().listen(oncePerCompany, [](const AsyncValue<int>&) {});
        pump();
    }
    // The tenant id comes out the same, so what watches it is not computed again.
    republishSignIn(); // the same company again
    c().read(oncePerCompany);
    EXPECT_EQ(sideEffects, 1);

    // Held to the end of the test, so that a listener is there when the company changes and the
    // second run starts by itself during pump().
    auto shell = c().listen(oncePerCompany, [](const AsyncValue<int>&) {});
    accounts.syncTenantFromDatabase(QStringLiteral("Other"), std::nullopt, QStringLiteral("USD"),
                                    QStringLiteral("t2"));
    republishSignIn();
    pump();
    EXPECT_EQ(sideEffects, 2);
    // Reading gives the result of the second run and does not start a third.
    EXPECT_EQ(c().read(oncePerCompany).value(), 2);
}

TEST_F(CoreProvidersTest, RoleComesFromTheProfileAndIsViewerInViewerMode) {
    // With no profile chosen the role is owner. A profile whose role text is not recognised gets
    // cashier, and the match is exact: "Cashier" with a capital is one of those.
    const struct {
        std::optional<QString> role; // none: no profile chosen
        AppRole expected;
    } cases[] = {
        {std::nullopt, AppRole::owner},
        {QStringLiteral("owner"), AppRole::owner},
        {QStringLiteral("cashier"), AppRole::cashier},
        {QStringLiteral("accountant"), AppRole::accountant},
        // Unreadable roles never open the owner's screens.
        {QStringLiteral("Cashier"), AppRole::cashier},
        {QStringLiteral(""), AppRole::cashier},
    };
    for (const auto& k : cases) {
        setState(c(), activeProfileProvider,
                 k.role ? std::optional(profile(QStringLiteral("p"), *k.role)) : std::nullopt);
        EXPECT_EQ(c().read(activeRoleProvider), k.expected) << (k.role ? k.role->toStdString() : "none");
    }

    // make() builds the container anew in viewer mode. The profile set next says owner, so the
    // result shows that the mode wins over the profile.
    viewer = true;
    make();
    setState(c(), activeProfileProvider,
             std::optional(profile(QStringLiteral("p"), QStringLiteral("owner"))));
    EXPECT_EQ(c().read(activeRoleProvider), AppRole::viewer);
}

TEST_F(CoreProvidersTest, AProfileSwitchRebuildsWhatWritesAuditRowsAndNothingElse) {
    // Where each value lives now; a rebuilt value lives somewhere else.
    const auto rebuiltSet = [&] {
        return std::vector<const void*>{
            &c().read(auditServiceProvider),      &c().read(productRepositoryProvider),
            &c().read(contactRepositoryProvider), &c().read(debtRepositoryProvider),
            &c().read(stockServiceProvider),      &c().read(shiftServiceProvider),
            &c().read(debtServiceProvider)};
    };
    // The counterpart to the set above: values that must stay the same objects when the profile
    // changes. A provider that starts to depend on the audit service has to move from this list to
    // the other.
    const auto keptSet = [&] {
        return std::vector<const void*>{&c().read(databaseProvider),
                                        &c().read(accountRepositoryProvider),
                                        &c().read(transactionRepositoryProvider),
                                        &c().read(currencyRepositoryProvider),
                                        &c().read(inventoryRepositoryProvider),
                                        &c().read(stockCountRepositoryProvider),
                                        &c().read(employeeRepositoryProvider),
                                        &c().read(bankTransactionRepositoryProvider),
                                        &c().read(accountingEngineProvider),
                                        &c().read(fiscalPeriodServiceProvider),
                                        &c().read(profileServiceProvider),
                                        &c().read(expenseServiceProvider),
                                        &c().read(payrollServiceProvider)};
    };
    EXPECT_EQ(c().read(auditServiceProvider).userId(), std::nullopt);
    // Both sets are read before the switch, which also builds every value in them; without that
    // there would be no earlier address to compare with.
    const auto before = rebuiltSet();
    const auto kept = keptSet();

    setState(c(), activeProfileProvider,
             std::optional(profile(QStringLiteral("p1"), QStringLiteral("cashier"))));
    EXPECT_EQ(c().read(auditServiceProvider).userId(), QStringLiteral("p1"));
    // Reading again is what builds the new objects. The order of the list is the same each time,
    // so position i means the same provider in both.
    const auto after = rebuiltSet();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << "value " << i << " of the rebuilt set";
    EXPECT_EQ(keptSet(), kept);

    // Later audit rows name the new profile.
    c().read(contactRepositoryProvider)
        .createContact({.tenantId = QStringLiteral("t1"),
                        .name = QStringLiteral("Amna"),
                        .contactType = QStringLiteral("customer")});
    const auto rows = database().select(QStringLiteral("SELECT user_id FROM audit_logs"));
    // Creating the contact writes exactly one audit row, and its user has to be the profile chosen
    // after the container was built.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).at(0).toText(), QStringLiteral("p1"));
}

TEST_F(CoreProvidersTest, TheCounterCountsCommittedWriteUnits) {
    std::vector<qint64> heard;
    auto sub = c().listen(dataRevisionProvider, [&](const AsyncValue<qint64>& v) {
        if (v.hasValue())
            heard.push_back(v.value());
    });
    // The counter has no value before the first commit, so it is loading and not 0.
    EXPECT_TRUE(c().read(dataRevisionProvider).isLoading());
    EXPECT_FALSE(c().read(dataRevisionProvider).hasValue());

    // Each write is heard before the next one is made. Without the wait two commits could reach
    // the listener as a single value.
    write(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    write(QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    // One transaction of three statements is one unit; a rolled-back one is none.
    database().transaction([&] {
        for (const char* key : {"c", "d", "e"})
            database().setSetting(QString::fromLatin1(key), QStringLiteral("v"));
    });
    // The exception passes through transaction(), which undoes the write on its way out, so the
    // caller still sees the refusal.
    EXPECT_THROW(database().transaction([&] {
        database().setSetting(QStringLiteral("f"), QStringLiteral("v"));
        throw AppException(QStringLiteral("رفض"));
    }),
                 AppException);
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 3; }));
    // Gives a fourth value the chance to arrive. Two single writes and one transaction make 3;
    // counting the rolled-back one would add a 4.
    pump();
    EXPECT_EQ(heard, (std::vector<qint64>{1, 2, 3}));
}

TEST_F(CoreProvidersTest, DependantsComputeAtOnceAndOncePerBurstOfCommits) {
    std::vector<int> seen;
    auto sub = c().listen(followsWrites, [&](const AsyncValue<int>& v) { seen.push_back(v.value()); });
    // Computed before the counter has any value.
    EXPECT_EQ(c().read(followsWrites).value(), 0);
    // Read once and never listened to, as the contrast to followsWrites: it goes out of date in
    // the same way but has nobody to recompute for.
    c().read(nobodyShowsIt);
    EXPECT_EQ(revisionBuilds, 1);

    // Three commits before the event loop turns: one recomputation.
    for (const char* key : {"a", "b", "c"})
        write(QString::fromLatin1(key));
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    pump();
    // The only value heard is 3, the count after the last commit. The steps 1 and 2 are skipped
    // because the recomputation waits for the event loop.
    EXPECT_EQ(seen, std::vector<int>{3});
    // The first build and one for the whole burst, not one for each of the three commits.
    EXPECT_EQ(revisionBuilds, 2);
    // Nobody listened: it waits until it is used.
    EXPECT_EQ(quietBuilds, 1);
    c().read(nobodyShowsIt);
    EXPECT_EQ(quietBuilds, 2);
}

TEST_F(CoreProvidersTest, InvalidatingTheDatabaseRebuildsEverythingOverAFreshHandle) {
    // Becomes null when the handle is deleted, which is how its end is seen below.
    QPointer<AppDatabase> first = &database();
    // Kept as a bare address for comparison only, since the object behind it is gone after the
    // invalidation.
    const void* repository = &c().read(accountRepositoryProvider);
    std::vector<qint64> heard;
    auto sub = c().listen(dataRevisionProvider, [&](const AsyncValue<qint64>& v) {
        // Also leaves out a value that is still marked as loading, so that only settled counts are
        // heard, before and after the handle changes.
        if (v.hasValue() && !v.isLoading())
            heard.push_back(v.value());
    });
    write(QStringLiteral("a"));
    write(QStringLiteral("b"));
    // The two writes come without a turn of the event loop between them, so they are heard as one
    // value, 2.
    ASSERT_TRUE(waitUntil([&] { return heard == std::vector<qint64>{2}; }));

    c().invalidate(databaseProvider);
    AppDatabase& second = database();
    EXPECT_NE(&second, first.data());
    EXPECT_NE(static_cast<const void*>(&c().read(accountRepositoryProvider)), repository);
    // The old handle ends once nothing built over it is left.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    // The counter starts again over the new handle; the earlier data is still there.
    second.setSetting(QStringLiteral("c"), QStringLiteral("v"));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    // Back to 1 and not on to 3: the count belongs to the handle and is not stored in the file,
    // whereas the setting read next is.
    EXPECT_EQ(heard.back(), 1);
    EXPECT_EQ(second.getSetting(QStringLiteral("a")), QStringLiteral("v"));
}

TEST_F(CoreProvidersTest, AViewerHandleRefusesWrites) {
    // The setting is written through an ordinary handle first, because the viewer's own could not
    // create it.
    AppDatabase::forPath(dbPath())->setSetting(QStringLiteral("shop"), QStringLiteral("x"));
    viewer = true;
    make();
    AppDatabase& db = database();
    EXPECT_TRUE(db.readOnly());
    EXPECT_EQ(db.getSetting(QStringLiteral("shop")), QStringLiteral("x"));
    // Reading works on the same handle just above, so it is the write alone that is refused, and
    // with an error rather than silently.
    EXPECT_THROW(db.setSetting(QStringLiteral("shop"), QStringLiteral("y")), DatabaseError);
}

} // namespace core_providers_tests
} // namespace tamvoria::test
