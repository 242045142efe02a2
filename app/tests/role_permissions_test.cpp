// The routes each role may open, the role a profile grants, and the router's
// redirect for each role.
#include "app_test_support.h"
#include "core/models/role_permissions.h"
#include "core/router/role_redirect.h"
#include "tables/local_profiles.h"

namespace tamvoria::test {
namespace role_permissions_tests {

using R = AppRole;

// Each row is one location with the answer expected for three roles. The query counts as well as
// the path: a cashier may open /invoices/new and /invoices/new?type=sales, but not
// /invoices/new?type=purchase. A location without its leading slash, as in the "reports" row, is
// expected to be judged too.
TEST(RolePermissionsTest, RouteTableOfEachRole) {
    const struct {
        const char* location;
        // The values are positional and all bool, so a row written in another order still compiles
        // and tests the wrong role. The owner has no column because the loop expects true for it
        // on every row.
        bool cashier, accountant, viewer;
    } cases[] = {
        {"/", false, true, true},
        {"/?tab=1", false, true, true},
        {"/pos", true, false, false},
        {"/invoices", true, true, true},
        {"/invoices?type=sales", true, true, true},
        {"/invoices/new", true, true, false},
        // The counter sells: a new purchase, or a product with opening stock, is not its.
        {"/invoices/new?type=purchase", false, true, false},
        {"/invoices/new?type=purchases&x=1", false, true, false},
        {"/invoices/new?type=sales", true, true, false},
        {"/invoices/5/edit", true, true, false},
        {"/contacts/new", true, true, false},
        {"/contacts/7", true, true, true},
        {"/contacts/7/edit", false, true, false},
        {"/contacts/7/edit?x=1", false, true, false},
        {"/products/3", true, true, true},
        {"/products/3/edit", false, true, false},
        {"/products/new", false, true, false},
        {"/debts?type=payable", false, true, true},
        {"reports", false, true, true},
        {"/settings", false, false, false},
        {"/settings/company", false, false, false},
        {"/verify-transfer", false, false, false},
        {"/profile-picker", true, true, false},
        {"/accounts/1", false, true, false},
        {"/exchange-rates", false, true, false},
        {"/inventory", false, true, true},
        {"/expiry-report", false, true, true},
        {"/insurance-claims", false, true, false},
        // Prefixes end at a segment boundary.
        {"/invoicesX", false, false, false},
        {"/posx", false, false, false},
        {"/reportsheet", false, false, false},
        {"/contactsnew", false, false, false},
    };
    for (const auto& c : cases) {
        const QString loc = QString::fromLatin1(c.location);
        // This holds even for /posx and /invoicesX, which the other three roles are refused: the
        // owner's access does not depend on the route being a known one.
        EXPECT_TRUE(RolePermissions::canAccessRoute(R::owner, loc)) << c.location;
        // A row is checked against several roles, so the message names the role as well as the
        // location.
        EXPECT_EQ(RolePermissions::canAccessRoute(R::cashier, loc), c.cashier) << "cashier " << c.location;
        EXPECT_EQ(RolePermissions::canAccessRoute(R::accountant, loc), c.accountant)
            << "accountant " << c.location;
        EXPECT_EQ(RolePermissions::canAccessRoute(R::viewer, loc), c.viewer) << "viewer " << c.location;
    }
}

// A text that is not exactly one of the three known ones gives the cashier, never the owner, so a
// misspelt role cannot widen access.
TEST(RolePermissionsTest, ProfileRoleTextFailsClosed) {
    EXPECT_EQ(roleForProfileText(QStringLiteral("owner")), R::owner);
    EXPECT_EQ(roleForProfileText(QStringLiteral("cashier")), R::cashier);
    EXPECT_EQ(roleForProfileText(QStringLiteral("accountant")), R::accountant);
    // The match is case-sensitive and does not trim: "Owner" and " owner" both end as cashier.
    // "viewer" does too, although AppRole has a viewer, because that role comes from viewer mode
    // and not from a profile's text.
    for (const char* other : {"manager", "Cashier", "Owner", "", "viewer", " owner"})
        EXPECT_EQ(roleForProfileText(QString::fromLatin1(other)), R::cashier) << other;
}

// Viewer mode wins over the profile: the accountant becomes a viewer once the flag is set. A null
// profile is valid input and means owner while the flag is off.
TEST(RolePermissionsTest, ActiveRole) {
    LocalProfile accountant;
    accountant.role = QStringLiteral("accountant");
    EXPECT_EQ(activeRole(nullptr, false), R::owner);
    EXPECT_EQ(activeRole(&accountant, false), R::accountant);
    EXPECT_EQ(activeRole(nullptr, true), R::viewer);
    EXPECT_EQ(activeRole(&accountant, true), R::viewer);
}

// The target must be a page the role may open, or the redirect would fire again on arrival. A
// cashier may not open "/", so it goes to /pos, while accountants and viewers go to "/".
TEST(RoleRedirectTest, EachRoleIsSentToItsHome) {
    LocalProfile owner, cashier, accountant, manager;
    owner.role = QStringLiteral("owner");
    cashier.role = QStringLiteral("cashier");
    accountant.role = QStringLiteral("accountant");
    // No role has this text, so it falls back to cashier: /settings leads the manager to /pos, not
    // to "/".
    manager.role = QStringLiteral("manager");
    // An empty optional means no redirect, which differs from a redirect to any path.
    const std::optional<QString> stay;
    const auto home = [](const char* s) { return std::optional(QString::fromLatin1(s)); };
    const struct {
        // Points at the profiles declared above, which must outlive the table; null stands for no
        // active profile.
        const LocalProfile* profile;
        bool viewerMode;
        const char* location;
        std::optional<QString> expected;
    } cases[] = {
        // Without a profile and outside viewer mode nothing is restricted.
        {nullptr, false, "/settings", stay},
        {&owner, false, "/settings", stay},
        {&cashier, false, "/", home("/pos")},
        {&cashier, false, "/contacts/new", stay},
        {&cashier, false, "/contacts/4/edit", home("/pos")},
        {&cashier, false, "/products/4/edit", home("/pos")},
        {&cashier, false, "/verify-transfer", home("/pos")},
        {&manager, false, "/settings", home("/pos")},
        {&accountant, false, "/settings", home("/")},
        {&accountant, false, "/reports", stay},
        {nullptr, true, "/invoices/new", home("/")},
        {nullptr, true, "/products/2/edit", home("/")},
        {nullptr, true, "/reports", stay},
        {&owner, true, "/settings", home("/")},
        // Nobody is sent away from the picker, though a viewer may not open it.
        {nullptr, true, "/profile-picker", stay},
        {&cashier, false, "/profile-picker", stay},
    };
    // The profile may be null, so its role is read only behind the check. The parentheses are
    // needed because << binds tighter than ?:.
    for (const auto& c : cases)
        EXPECT_EQ(roleRedirect(c.profile, c.viewerMode, QString::fromLatin1(c.location)), c.expected)
            << c.location << (c.profile ? " " + c.profile->role.toStdString() : " none") << " viewer "
            << c.viewerMode;
}

} // namespace role_permissions_tests
} // namespace tamvoria::test
