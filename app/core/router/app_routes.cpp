// The route table and what each route passes to its screen. In each branch
// "new" comes before ":id", so "/products/new" never reads "new" as an id.
#include "core/router/app_routes.h"

namespace tamvoria {

namespace app_routes_detail {

// Builds the table that ties each path to a name and a screen request. buildAppRoutes joins two
// lists, the routes outside the shell and those in it. Small helpers make the builders that run
// later, on navigation, and copy values from the route state into named arguments. An absent
// optional value travels as an invalid QVariant under its key, so a form finds the same argument
// names however it was opened. Nesting matters: each level with a screen becomes a page under the
// next.
QVariant optionalText(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Keeps an amount of 0 apart from no amount: 0 is a valid QVariant, an empty optional an invalid
// one.
QVariant optionalReal(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

// A screen without arguments.
ScreenBuilder plain(const QString& screen) {
    return [screen](const RouteState&) { return ScreenRequest{.screen = screen}; };
}

// A screen given the row id of the path, under the screen's own argument name.
ScreenBuilder withId(const QString& screen, const QString& argument) {
    return [screen, argument](const RouteState& s) {
        return ScreenRequest{.screen = screen,
                             .arguments = {{argument, optionalText(s.pathParameter("id"))}}};
    };
}

// A form screen opened for a new row: its id argument is absent.
ScreenBuilder withoutId(const QString& screen, const QString& argument) {
    // Forms used for both new and existing rows get the same argument name here as from withId,
    // with an invalid value in place of the id.
    return [screen, argument](const RouteState&) {
        return ScreenRequest{.screen = screen, .arguments = {{argument, QVariant()}}};
    };
}

RouteDef route(const QString& path, const QString& name, ScreenBuilder screen,
               std::vector<RouteDef> children = {}) {
    return RouteDef{.path = path, .name = name, .screen = std::move(screen), .routes = std::move(children)};
}

// "/x", "/x/new", "/x/:id" and "/x/:id/edit", the shape most lists share.
RouteDef crud(const QString& base, const QString& listName, const QString& listScreen,
              std::optional<RouteDef> newRoute, RouteDef detail, std::optional<RouteDef> edit) {
    // The edit route hangs under the detail route, so its path is /x/:id/edit and its builder can
    // read the id from the detail's segment. It must be added before detail is moved into the
    // children.
    if (edit)
        detail.routes.push_back(std::move(*edit));
    std::vector<RouteDef> children;
    if (newRoute)
        children.push_back(std::move(*newRoute));
    children.push_back(std::move(detail));
    return route(base, listName, plain(listScreen), std::move(children));
}

// /invoices?type=purchase&open=12 gives initialTab 2 and open "12"; without a query the tab is 0
// and open is invalid.
ScreenRequest invoicesList(const RouteState& s) {
    return ScreenRequest{
        .screen = QStringLiteral("InvoicesScreen"),
        .arguments = {
            {QStringLiteral("initialTab"), invoicesInitialTab(s.queryParameter(QStringLiteral("type")))},
            {QStringLiteral("open"), optionalText(s.queryParameter(QStringLiteral("open")))}}};
}

// One builder for new, detail and edit. On /invoices/new there is no id, so invoiceId is invalid
// and the type from the query is passed on; for an existing invoice a type in the query is left
// out.
ScreenRequest invoiceForm(const RouteState& s, bool withType) {
    return ScreenRequest{
        .screen = QStringLiteral("InvoiceFormScreen"),
        .arguments = {{QStringLiteral("invoiceId"), optionalText(s.pathParameter(QStringLiteral("id")))},
                      {QStringLiteral("type"),
                       withType ? optionalText(s.queryParameter(QStringLiteral("type"))) : QVariant()}}};
}

// Only one source is read: /contacts/new?type=customer gives type "customer" and an invalid
// contactId, while /contacts/7/edit gives contactId "7" and an invalid type, whatever its query
// says.
ScreenRequest contactForm(const RouteState& s, bool isNew) {
    return ScreenRequest{
        .screen = QStringLiteral("ContactFormScreen"),
        .arguments = {{QStringLiteral("contactId"),
                       isNew ? QVariant() : optionalText(s.pathParameter(QStringLiteral("id")))},
                      {QStringLiteral("type"),
                       isNew ? optionalText(s.queryParameter(QStringLiteral("type"))) : QVariant()}}};
}

// A missing type means receivable; other text is passed on as it is.
ScreenRequest debts(const RouteState& s) {
    return ScreenRequest{
        .screen = QStringLiteral("DebtsScreen"),
        .arguments = {{QStringLiteral("type"),
                       s.queryParameter(QStringLiteral("type")).value_or(QStringLiteral("receivable"))}}};
}

// Reads the extra object of the navigation, not the location, so the location shows no amount and
// a visit by location alone carries none of the four values.
ScreenRequest transferVerifier(const RouteState& s) {
    return ScreenRequest{
        .screen = QStringLiteral("TransferVerifierScreen"),
        .arguments = {
            {QStringLiteral("invoiceId"), optionalText(s.extraString(QStringLiteral("invoiceId")))},
            {QStringLiteral("debtId"), optionalText(s.extraString(QStringLiteral("debtId")))},
            {QStringLiteral("expectedAmount"), optionalReal(s.extraReal(QStringLiteral("expectedAmount")))},
            {QStringLiteral("currency"), optionalText(s.extraString(QStringLiteral("currency")))}}};
}

// openCloud is a plain boolean, true for section=cloud exactly; a missing section or other text
// gives false.
ScreenRequest settings(const RouteState& s) {
    return ScreenRequest{
        .screen = QStringLiteral("SettingsScreen"),
        .arguments = {{QStringLiteral("openCloud"),
                       s.queryParameter(QStringLiteral("section")) == QStringLiteral("cloud")}}};
}

} // namespace app_routes_detail

// Singular and plural are both taken, in lower case only: "sale" and "sales" give 1, "purchase"
// and "purchases" give 2. A missing type equals none of them and falls through to 0, like unknown
// text.
int invoicesInitialTab(const std::optional<QString>& type) {
    if (type == QStringLiteral("sales") || type == QStringLiteral("sale"))
        return 1;
    if (type == QStringLiteral("purchase") || type == QStringLiteral("purchases"))
        return 2;
    return 0;
}

// Flat routes: a go that ends at one of them resolves to a single page, so whatever else was on
// the stack leaves it.
std::vector<RouteDef> buildOutsideShellRoutes() {
    using namespace app_routes_detail;
    std::vector<RouteDef> routes;
    routes.push_back(route(QStringLiteral("/splash"), QStringLiteral("splash"), plain("SplashScreen")));
    routes.push_back(route(QStringLiteral("/login"), QStringLiteral("login"), plain("LoginScreen")));
    routes.push_back(route(QStringLiteral("/register"), QStringLiteral("register"), plain("RegisterScreen")));
    routes.push_back(route(QStringLiteral("/profile-picker"), QStringLiteral("profile-picker"),
                           plain("ProfilePickerScreen")));
    return routes;
}

// Names have to stay distinct across both lists: a route is looked up by its name, and the name
// starts the key by which the router tells pages apart.
std::vector<RouteDef> buildMainRoutes() {
    using namespace app_routes_detail;
    std::vector<RouteDef> r;
    r.push_back(route("/", "dashboard", plain("DashboardScreen")));
    // New and edit have screens of their own here, so the new screen takes no id argument; where
    // one form serves both, as for transactions, withoutId is used.
    r.push_back(crud("/accounts", "accounts", "AccountsScreen",
                     route("new", "account-new", plain("NewAccountScreen")),
                     route(":id", "account-details", withId("AccountDetailScreen", "accountId")),
                     route("edit", "account-edit", withId("EditAccountScreen", "accountId"))));
    r.push_back(crud("/transactions", "transactions", "TransactionsScreen",
                     route("new", "new-transaction", withoutId("TransactionFormScreen", "transactionId")),
                     route(":id", "transaction-details", withId("TransactionDetailScreen", "transactionId")),
                     route("edit", "transaction-edit", withId("TransactionFormScreen", "transactionId"))));
    r.push_back(route("/reports", "reports", plain("ReportsScreen")));
    r.push_back(
        crud("/contacts", "contacts", "ContactsScreen",
             route("new", "contact-new", [](const RouteState& s) { return contactForm(s, true); }),
             route(":id", "contact-details", withId("ContactDetailScreen", "contactId")),
             route("edit", "contact-edit", [](const RouteState& s) { return contactForm(s, false); })));
    r.push_back(route("/debts", "debts", debts));
    r.push_back(crud("/products", "products", "ProductsScreen",
                     route("new", "product-new", withoutId("ProductFormScreen", "productId")),
                     route(":id", "product-details", withId("ProductDetailScreen", "productId")),
                     route("edit", "product-edit", withId("ProductFormScreen", "productId"))));
    r.push_back(route("/daily-summary", "daily-summary", plain("DailySummaryScreen")));
    r.push_back(route("/shifts", "shifts", plain("ShiftsScreen")));
    // No screen, just a redirect that is taken after the match. The target is fixed, so a query
    // given to /inventory does not reach /products.
    r.push_back(RouteDef{.path = "/inventory", .name = "inventory", .redirect = [](const RouteState&) {
                             return QStringLiteral("/products");
                         }});
    r.push_back(route("/expiry-report", "expiry-report", plain("ExpiryReportScreen")));
    r.push_back(route("/insurance-claims", "insurance-claims", plain("InsuranceClaimsScreen")));
    r.push_back(crud("/employees", "employees", "EmployeesScreen",
                     route("new", "employee-new", withoutId("EmployeeFormScreen", "employeeId")),
                     route(":id", "employee-details", withId("EmployeeDetailScreen", "employeeId")),
                     route("edit", "employee-edit", withId("EmployeeFormScreen", "employeeId"))));
    r.push_back(crud("/payroll", "payroll", "PayrollRunsScreen", std::nullopt,
                     route(":id", "payroll-run", withId("PayrollRunDetailScreen", "runId")), std::nullopt));
    r.push_back(crud("/stock-counts", "stock-counts", "StockCountsScreen", std::nullopt,
                     route(":id", "stock-count-details", withId("StockCountDetailScreen", "countId")),
                     std::nullopt));
    r.push_back(crud("/warehouses", "warehouses", "WarehousesScreen",
                     route("new", "warehouse-new", plain("NewWarehouseScreen")),
                     route(":id", "warehouse-details", withId("WarehouseDetailScreen", "warehouseId")),
                     route("edit", "warehouse-edit", withId("EditWarehouseScreen", "warehouseId"))));
    {
        // Spelled out because crud builds its list with plain, and this list takes arguments from
        // the query.
        RouteDef details =
            route(":id", "invoice-details", [](const RouteState& s) { return invoiceForm(s, false); });
        details.routes.push_back(
            route("edit", "invoice-edit", [](const RouteState& s) { return invoiceForm(s, false); }));
        std::vector<RouteDef> children;
        children.push_back(
            route("new", "invoice-new", [](const RouteState& s) { return invoiceForm(s, true); }));
        children.push_back(std::move(details));
        r.push_back(route("/invoices", "invoices", invoicesList, std::move(children)));
    }
    r.push_back(route("/pos", "pos", plain("PosScreen")));
    r.push_back(route("/exchange-rates", "exchange-rates", plain("ExchangeRatesScreen")));
    r.push_back(route("/verify-transfer", "verify-transfer", transferVerifier));
    {
        // As children of /settings these pages open over the settings page; that page gets its own
        // path without the query, so openCloud is false there.
        std::vector<RouteDef> children;
        children.push_back(route("company", "company-settings", plain("CompanySettingsScreen")));
        children.push_back(route("audit-log", "audit-log", plain("AuditLogScreen")));
        r.push_back(route("/settings", "settings", settings, std::move(children)));
    }
    return r;
}

RouteTable buildAppRoutes() {
    return RouteTable{.outside = buildOutsideShellRoutes(), .shell = buildMainRoutes()};
}

} // namespace tamvoria
