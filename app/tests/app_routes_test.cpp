// The application's route table resolved for every route, with what each
// route passes to its screen, and the role redirect applied by the router
// for each role, the viewer included.
#include "app_test_support.h"
#include "core/router/app_router_config.h"
#include "core/router/app_routes.h"

#include <QLabel>
#include <QSet>
#include <QStackedWidget>

#include <memory>

namespace tamvoria::test {
namespace app_routes_tests {

using Args = std::vector<std::pair<QString, QVariant>>;

// Records what each page was asked for.
struct Recorder {
    // Each page built adds one entry and nothing clears the list, so the newest request is back().
    // In tests that share one recorder over many navigations, earlier entries stay in front of it.
    std::vector<ScreenRequest> requests;
    // Stays empty as long as each location asked for leads to a page; an unmatched path would add
    // an entry here.
    std::vector<RouteError> errors;

    // The returned factory captures this recorder by pointer, so the recorder must not move and
    // must outlive the last call of the factory. The tests declare it before the view, which is
    // therefore destroyed first.
    PageFactory pages() {
        return [this](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
            requests.push_back(r);
            // The label has no parent, so the caller of the factory has to take ownership of it.
            // Its text is the screen name, which is enough because the tests compare requests and
            // not widgets.
            return new QLabel(r.screen);
        };
    }
    // Bound to this recorder by the same captured pointer as pages(), with the same rule for its
    // lifetime.
    ErrorPageFactory errorPages() {
        return [this](const RouteError& e, AppRouter&) -> QWidget* {
            errors.push_back(e);
            return new QLabel(QStringLiteral("error"));
        };
    }
};

// Walks the route tree depth first and adds each route before its children. Being a set, names
// keeps a repeated name once, and a route without a name would add an empty string.
void collectNames(const std::vector<RouteDef>& routes, QSet<QString>& names) {
    for (const auto& r : routes) {
        names.insert(r.name);
        collectNames(r.routes, names);
    }
}

// An invalid QVariant: the expected value of an argument that is passed by name but carries
// nothing. It still counts as an argument, so a row with it differs from a row with an empty list.
const QVariant none;

// One router walks through all rows in turn, so each navigation starts from where the row before
// it ended. The names in the rows are then compared with the route table itself, which makes a
// route without a row fail the test.
TEST(AppRoutesTest, EveryRouteOpensItsScreenWithItsArguments) {
    const struct {
        // The route's own name, used both for the coverage check and, except for "inventory", as
        // the name the router must report after the navigation.
        const char* name;
        const char* location;
        // Handed to go() beside the location. Only the "verify-transfer" row fills it; the others
        // pass an invalid QVariant.
        QVariant extra;
        const char* screen;
        // Expected arguments in the order the route passes them, since they are compared by
        // position.
        Args args;
    } cases[] = {
        {"splash", "/splash", {}, "SplashScreen", {}},
        {"login", "/login", {}, "LoginScreen", {}},
        {"register", "/register", {}, "RegisterScreen", {}},
        {"profile-picker", "/profile-picker", {}, "ProfilePickerScreen", {}},
        {"dashboard", "/", {}, "DashboardScreen", {}},
        {"accounts", "/accounts", {}, "AccountsScreen", {}},
        {"account-new", "/accounts/new", {}, "NewAccountScreen", {}},
        {"account-details", "/accounts/a1", {}, "AccountDetailScreen", {{"accountId", "a1"}}},
        {"account-edit", "/accounts/a1/edit", {}, "EditAccountScreen", {{"accountId", "a1"}}},
        {"transactions", "/transactions", {}, "TransactionsScreen", {}},
        {"new-transaction", "/transactions/new", {}, "TransactionFormScreen", {{"transactionId", none}}},
        {"transaction-details", "/transactions/t1", {}, "TransactionDetailScreen", {{"transactionId", "t1"}}},
        {"transaction-edit", "/transactions/t1/edit", {}, "TransactionFormScreen", {{"transactionId", "t1"}}},
        {"reports", "/reports", {}, "ReportsScreen", {}},
        {"contacts", "/contacts", {}, "ContactsScreen", {}},
        {"contact-new",
         "/contacts/new?type=customer",
         {},
         "ContactFormScreen",
         {{"contactId", none}, {"type", "customer"}}},
        {"contact-details", "/contacts/c1", {}, "ContactDetailScreen", {{"contactId", "c1"}}},
        {"contact-edit",
         "/contacts/c1/edit?type=vendor",
         {},
         "ContactFormScreen",
         {{"contactId", "c1"}, {"type", none}}},
        {"debts", "/debts", {}, "DebtsScreen", {{"type", "receivable"}}},
        {"products", "/products", {}, "ProductsScreen", {}},
        {"product-new", "/products/new", {}, "ProductFormScreen", {{"productId", none}}},
        {"product-details", "/products/p1", {}, "ProductDetailScreen", {{"productId", "p1"}}},
        {"product-edit", "/products/p1/edit", {}, "ProductFormScreen", {{"productId", "p1"}}},
        {"daily-summary", "/daily-summary", {}, "DailySummaryScreen", {}},
        {"shifts", "/shifts", {}, "ShiftsScreen", {}},
        {"inventory", "/inventory", {}, "ProductsScreen", {}},
        {"expiry-report", "/expiry-report", {}, "ExpiryReportScreen", {}},
        {"insurance-claims", "/insurance-claims", {}, "InsuranceClaimsScreen", {}},
        {"employees", "/employees", {}, "EmployeesScreen", {}},
        {"employee-new", "/employees/new", {}, "EmployeeFormScreen", {{"employeeId", none}}},
        {"employee-details", "/employees/e1", {}, "EmployeeDetailScreen", {{"employeeId", "e1"}}},
        {"employee-edit", "/employees/e1/edit", {}, "EmployeeFormScreen", {{"employeeId", "e1"}}},
        {"payroll", "/payroll", {}, "PayrollRunsScreen", {}},
        {"payroll-run", "/payroll/r1", {}, "PayrollRunDetailScreen", {{"runId", "r1"}}},
        {"stock-counts", "/stock-counts", {}, "StockCountsScreen", {}},
        {"stock-count-details", "/stock-counts/s1", {}, "StockCountDetailScreen", {{"countId", "s1"}}},
        {"warehouses", "/warehouses", {}, "WarehousesScreen", {}},
        {"warehouse-new", "/warehouses/new", {}, "NewWarehouseScreen", {}},
        {"warehouse-details", "/warehouses/w1", {}, "WarehouseDetailScreen", {{"warehouseId", "w1"}}},
        {"warehouse-edit", "/warehouses/w1/edit", {}, "EditWarehouseScreen", {{"warehouseId", "w1"}}},
        {"invoices",
         "/invoices?type=sale&open=i9",
         {},
         "InvoicesScreen",
         {{"initialTab", 1}, {"open", "i9"}}},
        {"invoice-new",
         "/invoices/new?type=purchase",
         {},
         "InvoiceFormScreen",
         {{"invoiceId", none}, {"type", "purchase"}}},
        {"invoice-details", "/invoices/i1", {}, "InvoiceFormScreen", {{"invoiceId", "i1"}, {"type", none}}},
        {"invoice-edit", "/invoices/i1/edit", {}, "InvoiceFormScreen", {{"invoiceId", "i1"}, {"type", none}}},
        {"pos", "/pos", {}, "PosScreen", {}},
        {"exchange-rates", "/exchange-rates", {}, "ExchangeRatesScreen", {}},
        {"verify-transfer",
         "/verify-transfer",
         QVariantMap{{"invoiceId", "i1"}, {"debtId", "d1"}, {"expectedAmount", 250.5}, {"currency", "KWD"}},
         "TransferVerifierScreen",
         {{"invoiceId", "i1"}, {"debtId", "d1"}, {"expectedAmount", 250.5}, {"currency", "KWD"}}},
        {"settings", "/settings?section=cloud", {}, "SettingsScreen", {{"openCloud", true}}},
        {"company-settings", "/settings/company", {}, "CompanySettingsScreen", {}},
        {"audit-log", "/settings/audit-log", {}, "AuditLogScreen", {}},
    };

    Recorder rec;
    // The empty role source supplies neither a profile nor viewer mode, so no role redirect
    // interferes and each row reaches its own screen.
    auto* router = AppRouter::create(appRouterConfig({}, rec.pages(), rec.errorPages()));
    // The test owns the view and deletes it at the end of the scope.
    std::unique_ptr<QStackedWidget> view(router->view());
    QSet<QString> covered;
    for (const auto& c : cases) {
        router->go(QString::fromUtf8(c.location), c.extra);
        // Calling back() on an empty vector is undefined, so the test stops here if no page was
        // ever built.
        ASSERT_FALSE(rec.requests.empty());
        const ScreenRequest& r = rec.requests.back();
        EXPECT_EQ(r.screen, QString::fromUtf8(c.screen)) << c.location;
        // Has to be an ASSERT: the loop below indexes both lists up to the expected size and would
        // read past the end of a shorter one.
        ASSERT_EQ(r.arguments.size(), c.args.size()) << c.location;
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(r.arguments[i].name, c.args[i].first) << c.location;
            EXPECT_EQ(r.arguments[i].value, c.args[i].second)
                << c.location << " " << c.args[i].first.toStdString();
        }
        // Takes the name from the row and not from the router. For "/inventory" the router reports
        // "products", so the route "inventory" would otherwise look uncovered.
        covered.insert(QString::fromUtf8(c.name));
        // "/inventory" lands on the route named "products".
        const QString landed = QString::fromUtf8(c.name) == QStringLiteral("inventory")
                                   ? QStringLiteral("products")
                                   : QString::fromUtf8(c.name);
        // Tells apart routes that open the same screen with the same arguments: "/invoices/i1" and
        // "/invoices/i1/edit" both give InvoiceFormScreen with "i1" and no type, and differ only
        // in this name.
        EXPECT_EQ(router->state().name, landed);
    }
    EXPECT_TRUE(rec.errors.empty());

    QSet<QString> names;
    const RouteTable table = buildAppRoutes();
    // Both halves of the table are needed, as the rows mix routes from outside and inside the
    // shell.
    collectNames(table.outside, names);
    collectNames(table.shell, names);
    // Works both ways: a route without a row and a row whose name is not in the table each make
    // the sets differ.
    EXPECT_EQ(names, covered);
    // The comparison above would still hold if a route and its row were removed together; the
    // fixed count makes that change show.
    EXPECT_EQ(names.size(), 50);
}

TEST(AppRoutesTest, ArgumentsReadFromTheQueryAndTheExtraObject) {
    Recorder rec;
    auto* router = AppRouter::create(appRouterConfig({}, rec.pages(), rec.errorPages()));
    std::unique_ptr<QStackedWidget> view(router->view());
    // Returns a copy of the newest request, so a result kept in a variable stays valid when a
    // later navigation makes the vector grow and reallocate.
    auto argsAt = [&](const QString& location, const QVariant& extra = {}) {
        router->go(location, extra);
        return rec.requests.back();
    };
    // The singular and plural spellings share a tab, and the match is case-sensitive: "sales"
    // gives 1, while "Sales" falls to 0 like the unlisted "returns".
    const struct {
        const char* type;
        int tab;
    } tabs[] = {{"sales", 1}, {"sale", 1}, {"purchase", 2}, {"purchases", 2}, {"returns", 0}, {"Sales", 0}};
    for (const auto& t : tabs)
        EXPECT_EQ(argsAt(QStringLiteral("/invoices?type=") + t.type).argument("initialTab"), t.tab) << t.type;
    // Without a type the tab is still a number, 0, whereas a missing "open" is passed as an
    // invalid value.
    EXPECT_EQ(argsAt("/invoices").argument("initialTab"), 0);
    EXPECT_FALSE(argsAt("/invoices").argument("open").isValid());

    // The query replaces the default: plain "/debts" passes "receivable" in the table of the first
    // test.
    EXPECT_EQ(argsAt("/debts?type=payable").argument("type"), QStringLiteral("payable"));
    // Only the exact text "cloud" opens the section. Any other case here gives a real false, not
    // an absent value.
    EXPECT_EQ(argsAt("/settings?section=Cloud").argument("openCloud"), false);
    EXPECT_EQ(argsAt("/settings").argument("openCloud"), false);
    EXPECT_FALSE(argsAt("/contacts/new").argument("type").isValid());

    // The invoice form behind both the detail and the edit path of one invoice.
    EXPECT_EQ(argsAt("/invoices/i7").argument("invoiceId"), QStringLiteral("i7"));
    EXPECT_EQ(argsAt("/invoices/i7/edit").argument("invoiceId"), QStringLiteral("i7"));

    // The verifier: no extra object, or values of the wrong type, give absent arguments.
    const ScreenRequest bare = argsAt("/verify-transfer");
    for (const char* key : {"invoiceId", "debtId", "expectedAmount", "currency"}) {
        // The name must be present even when its value is invalid, so the screen receives all four
        // arguments in either case.
        EXPECT_TRUE(bare.hasArgument(key));
        EXPECT_FALSE(bare.argument(key).isValid()) << key;
    }
    // Values are not converted: the number 5 is no invoice id and the text "100" is no amount,
    // although QVariant could convert both. Each key is judged alone, so "d2" still arrives.
    const ScreenRequest wrong = argsAt(
        "/verify-transfer", QVariantMap{{"invoiceId", 5}, {"debtId", "d2"}, {"expectedAmount", "100"}});
    EXPECT_FALSE(wrong.argument("invoiceId").isValid());
    EXPECT_EQ(wrong.argument("debtId"), QStringLiteral("d2"));
    EXPECT_FALSE(wrong.argument("expectedAmount").isValid());

    // "/inventory" shows the product list under "/products".
    router->go("/inventory");
    EXPECT_EQ(router->location(), QStringLiteral("/products"));
}

// Sets just the id and the role and leaves the other fields at their defaults. The role text is
// taken unchecked, which lets a row use an unknown one such as "manager".
LocalProfile profileWithRole(const char* role) {
    LocalProfile p;
    p.id = QStringLiteral("p1");
    p.role = QString::fromLatin1(role);
    return p;
}

// Each row gets its own role source, recorder and router, so no location or role carries over from
// the row before.
TEST(AppRoutesTest, TheRoleRedirectOfEachRole) {
    const struct {
        const char* role; // empty: no profile
        bool viewer;
        const char* asked;
        const char* lands;
    } cases[] = {
        // No profile and no viewer mode: nothing is restricted.
        {"", false, "/settings", "/settings"},
        {"owner", false, "/settings/audit-log", "/settings/audit-log"},
        {"owner", false, "/verify-transfer", "/verify-transfer"},
        {"manager", false, "/settings", "/pos"}, // an unknown role text gets the cashier's rights
        {"cashier", false, "/", "/pos"},
        {"cashier", false, "/contacts/new", "/contacts/new"},
        {"cashier", false, "/products/p1", "/products/p1"},
        {"cashier", false, "/products/p1/edit", "/pos"},
        {"cashier", false, "/contacts/c1/edit", "/pos"},
        {"cashier", false, "/verify-transfer", "/pos"},
        {"cashier", false, "/pos/../settings", "/pos"}, // the path is judged after resolving ".."
        {"cashier", false, "/pos/%2e%2e/settings", "/pos"},
        {"cashier", false, "/invoices/../../settings", "/pos"},
        {"cashier", false, "/nowhere", "/pos"},
        {"accountant", false, "/settings", "/"},
        {"accountant", false, "/inventory", "/products"},
        {"accountant", false, "/pos", "/"},
        {"accountant", false, "/reports", "/reports"},
        {"viewer", false, "/reports", "/pos"}, // "viewer" is no profile role: cashier's rights
        {"", true, "/invoices/new", "/"},
        {"", true, "/products/p1/edit", "/"},
        {"", true, "/inventory", "/products"},
        {"", true, "/profile-picker", "/profile-picker"},
        {"owner", true, "/settings", "/"}, // viewer mode wins over the profile
        {"cashier", true, "/debts?type=payable", "/debts?type=payable"},
    };
    for (const auto& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        const bool viewer = c.viewer;
        // Both lambdas capture copies, so the source does not depend on the loop's row.
        ActiveRoleSource source{.activeProfile = [role]() -> std::optional<LocalProfile> {
                                    if (role.isEmpty())
                                        return std::nullopt;
                                    // The temporary byte array lives until the end of this full
                                    // expression, long enough for profileWithRole to copy the text
                                    // into a QString.
                                    return profileWithRole(role.toLatin1().constData());
                                },
                                .viewerMode = [viewer] { return viewer; }};
        Recorder rec;
        auto* router = AppRouter::create(appRouterConfig(source, rec.pages(), rec.errorPages()));
        std::unique_ptr<QStackedWidget> view(router->view());
        router->go(QString::fromUtf8(c.asked));
        const QString what = QString::fromLatin1(c.role) + (c.viewer ? " (viewer mode) " : " ") + c.asked;
        // The location is compared with its query, so "/debts?type=payable" must survive the
        // redirect check whole. For a cashier "/pos/../settings" resolves to "/settings", which
        // that role may not open, and so lands on "/pos".
        EXPECT_EQ(router->location(), QString::fromUtf8(c.lands)) << what.toStdString();
    }
}

// One router is kept while the profile changes under it, so a role read once at creation and then
// remembered would fail here.
TEST(AppRoutesTest, TheRoleIsReadAtEachNavigation) {
    // Captured by reference below, so it must outlive the router's calls; assigning to it is all
    // it takes to change the role.
    std::optional<LocalProfile> active;
    Recorder rec;
    // No viewerMode is given, which counts as viewer mode being off: the first navigation reaches
    // "/settings" unrestricted.
    auto* router = AppRouter::create(appRouterConfig(
        ActiveRoleSource{.activeProfile = [&active] { return active; }}, rec.pages(), rec.errorPages()));
    std::unique_ptr<QStackedWidget> view(router->view());
    router->go("/settings");
    EXPECT_EQ(router->location(), QStringLiteral("/settings"));
    active = profileWithRole("cashier");
    router->go("/settings/company");
    EXPECT_EQ(router->location(), QStringLiteral("/pos"));
    // Back to no profile, which lifts the restriction again.
    active.reset();
    // Asks for the very location that was refused a moment ago, which shows that the refusal is
    // not remembered either.
    router->go("/settings/company");
    EXPECT_EQ(router->location(), QStringLiteral("/settings/company"));
}

} // namespace app_routes_tests
} // namespace tamvoria::test
