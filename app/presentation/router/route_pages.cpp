// The route pages. Screens of the application answer their requests through
// builtScreens(); until a screen is there, its route shows the pending page,
// so every route of the table can be opened and checked.
#include "presentation/router/route_pages.h"

#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "presentation/screens/accounts/accounts_routes.h"
#include "presentation/screens/company/company_settings_screen.h"
#include "presentation/screens/contacts/contact_detail_screen.h"
#include "presentation/screens/contacts/contact_form_screen.h"
#include "presentation/screens/contacts/contacts_screen.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/screens/employees/employee_routes.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "presentation/screens/payments/transfer_verifier_screen.h"
#include "presentation/screens/placeholder_screens.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/screens/products/product_screens.h"
#include "presentation/screens/profile_picker_screen.h"
#include "presentation/screens/reports/audit_log_screen.h"
#include "presentation/screens/reports/daily_summary_screen.h"
#include "presentation/screens/reports/reports_screen.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/shifts_screen.h"
#include "presentation/screens/stock/stock_screens.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QFormLayout>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace route_pages_detail {

using ScreenFactory = std::function<RoutedScreenFactory>;

// Where a routed screen navigates: the router of the place it lives in.
Navigate goWith(AppRouter& router) {
    // Holds the address of the router and not a copy, so the router must outlive each screen that
    // keeps this callback. The ScreenContext may be gone by then: the page factory passes a
    // temporary one.
    return [router = &router](const QString& location) { router->go(location); };
}

// A text argument of the request, none when absent or empty.
std::optional<QString> optionalArgument(const ScreenRequest& request, const char* name) {
    const QVariant v = request.argument(QString::fromLatin1(name));
    // Folds three cases into one: an invalid variant, a null one, and one whose text is empty. A
    // "contactId" of "" thus counts as not given, and so does a value that QVariant cannot turn
    // into text. A number 5 comes back as "5".
    if (!v.isValid() || v.isNull() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

// The screens built so far, by class name.
const QHash<QString, ScreenFactory>& builtScreens() {
    // Filled once, on the first call, and read-only from then on. The key has to equal
    // ScreenRequest::screen letter for letter; with a misspelt key the lookup in
    // makeRoutePageFactory misses and the route falls back to the pending page without any error.
    // Free functions and lambdas mix here because both convert to ScreenFactory.
    static const QHash<QString, ScreenFactory> screens = {
        {QStringLiteral("SplashScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new SplashScreen(goWith(context.router), nullptr, context.locale);
         }},
        {QStringLiteral("LoginScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new LoginScreen(goWith(context.router), nullptr, context.locale);
         }},
        {QStringLiteral("RegisterScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new RegisterScreen(nullptr, context.locale);
         }},
        {QStringLiteral("DashboardScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             // The dashboard opens its targets with push, while the screens built with goWith use
             // go. The lambda copies the router's address out of the context; capturing `context`
             // by reference would leave it dangling once the factory call returns.
             return new DashboardScreen(
                 context.container, [router = &context.router](const QString& to) { router->push(to); },
                 context.locale);
         }},
        {QStringLiteral("AccountsScreen"), &makeAccountsScreen},
        {QStringLiteral("TransferVerifierScreen"), &buildTransferVerifierScreen},
        {QStringLiteral("InsuranceClaimsScreen"), &buildInsuranceClaimsScreen},
        {QStringLiteral("NewAccountScreen"), &makeNewAccountScreen},
        {QStringLiteral("AccountDetailScreen"), &makeAccountDetailScreen},
        {QStringLiteral("EditAccountScreen"), &makeEditAccountScreen},
        {QStringLiteral("TransactionsScreen"), &makeTransactionsScreen},
        {QStringLiteral("ExchangeRatesScreen"), &makeExchangeRatesScreen},
        {QStringLiteral("TransactionFormScreen"), &makeTransactionFormScreen},
        {QStringLiteral("TransactionDetailScreen"), &makeTransactionDetailScreen},
        {QStringLiteral("InvoiceFormScreen"),
         [](const ScreenRequest& request, const RouteState&, const ScreenContext& context) -> QWidget* {
             // Both arguments stay optional up to the form, so it can tell "no invoice given" from
             // a given id. An empty text arrives as none, never as an empty id.
             return new InvoiceFormScreen(context, optionalArgument(request, "invoiceId"),
                                          optionalArgument(request, "type"));
         }},
        {QStringLiteral("ContactsScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new ContactsScreen(context);
         }},
        {QStringLiteral("ContactFormScreen"),
         [](const ScreenRequest& request, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new ContactFormScreen(context, optionalArgument(request, "contactId"),
                                          optionalArgument(request, "type"));
         }},
        {QStringLiteral("ContactDetailScreen"),
         [](const ScreenRequest& request, const RouteState&, const ScreenContext& context) -> QWidget* {
             // This constructor is given a plain string, so a request without a contact id still
             // builds the screen, with an empty id. The factory does not reject it.
             return new ContactDetailScreen(context, optionalArgument(request, "contactId").value_or(QString()));
         }},
        {QStringLiteral("DebtsScreen"),
         [](const ScreenRequest& request, const RouteState&, const ScreenContext& context) -> QWidget* {
             // A missing or empty "type" opens the receivable side. Any other text is passed on as
             // it stands, without a check against known kinds.
             return new DebtsScreen(context, optionalArgument(request, "type").value_or(QStringLiteral("receivable")));
         }},
        {QStringLiteral("ProfilePickerScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new ProfilePickerScreen(context.container, goWith(context.router));
         }},
        {QStringLiteral("InvoicesScreen"), &buildInvoicesScreen},
        {QStringLiteral("CompanySettingsScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new CompanySettingsScreen(context);
         }},
        {QStringLiteral("PosScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new PosScreen(context);
         }},
        {QStringLiteral("ShiftsScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new ShiftsScreen(context.container, context.locale);
         }},
        {QStringLiteral("AuditLogScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new AuditLogScreen(context);
         }},
        {QStringLiteral("DailySummaryScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new DailySummaryScreen(context);
         }},
        {QStringLiteral("ReportsScreen"),
         [](const ScreenRequest&, const RouteState&, const ScreenContext& context) -> QWidget* {
             return new ReportsScreen(context);
         }},
        {QStringLiteral("EmployeesScreen"), &buildEmployeesScreen},
        {QStringLiteral("EmployeeFormScreen"), &buildEmployeeFormScreen},
        {QStringLiteral("EmployeeDetailScreen"), &buildEmployeeDetailScreen},
        {QStringLiteral("PayrollRunsScreen"), &buildPayrollRunsScreen},
        {QStringLiteral("PayrollRunDetailScreen"), &buildPayrollRunDetailScreen},
        {QStringLiteral("SettingsScreen"),
         [](const ScreenRequest& request, const RouteState&, const ScreenContext& context) -> QWidget* {
             // QVariant::toBool decides here: an invalid variant gives false, and a text gives
             // false when it is empty, "0" or "false" in any letter case, and true otherwise. "1"
             // and "yes" therefore both open the screen with the flag set.
             return new SettingsScreen(context, request.argument(QStringLiteral("openCloud")).toBool());
         }},
        {QStringLiteral("ProductFormScreen"), &buildProductFormScreen},
        {QStringLiteral("ProductsScreen"), &buildProductsScreen},
        {QStringLiteral("ProductDetailScreen"), &buildProductDetailScreen},
        {QStringLiteral("StockCountsScreen"), &buildStockCountsScreen},
        {QStringLiteral("StockCountDetailScreen"), &buildStockCountDetailScreen},
        {QStringLiteral("WarehousesScreen"), &buildWarehousesScreen},
        {QStringLiteral("NewWarehouseScreen"), &buildNewWarehouseScreen},
        {QStringLiteral("EditWarehouseScreen"), &buildEditWarehouseScreen},
        {QStringLiteral("WarehouseDetailScreen"), &buildWarehouseDetailScreen},
        {QStringLiteral("ExpiryReportScreen"), &buildExpiryReportScreen},
    };
    return screens;
}

// Both pointers refer to string literals, which live as long as the program, so entries can be
// copied freely. The bytes are UTF-8 and become text in pick.
struct Title {
    const char* ar;
    const char* en;
};

const QHash<QString, Title>& titles() {
    // Keyed by the same class names as builtScreens, but independent of it: a title alone does not
    // make a screen available, and a screen without a title here is shown under its class name by
    // screenTitle. When a screen is renamed, change the key in both tables.
    static const QHash<QString, Title> t = {
        {"SplashScreen", {"شاشة البداية", "Splash"}},
        {"LoginScreen", {"تسجيل الدخول", "Sign In"}},
        {"RegisterScreen", {"إنشاء حساب", "Create Account"}},
        {"ProfilePickerScreen", {"اختيار الملف الشخصي", "Choose Profile"}},
        {"DashboardScreen", {"لوحة التحكم", "Dashboard"}},
        {"AccountsScreen", {"الحسابات", "Accounts"}},
        {"NewAccountScreen", {"حساب جديد", "New Account"}},
        {"AccountDetailScreen", {"تفاصيل الحساب", "Account Details"}},
        {"EditAccountScreen", {"تعديل الحساب", "Edit Account"}},
        {"TransactionsScreen", {"القيود المحاسبية", "Journal Entries"}},
        {"TransactionFormScreen", {"قيد محاسبي", "Journal Entry"}},
        {"TransactionDetailScreen", {"تفاصيل القيد", "Entry Details"}},
        {"ReportsScreen", {"التقارير", "Reports"}},
        {"ContactsScreen", {"جهات الاتصال", "Contacts"}},
        {"ContactFormScreen", {"بيانات جهة الاتصال", "Contact Form"}},
        {"ContactDetailScreen", {"تفاصيل جهة الاتصال", "Contact Details"}},
        {"DebtsScreen", {"الديون", "Debts"}},
        {"ProductsScreen", {"الأصناف", "Products"}},
        {"ProductFormScreen", {"بيانات الصنف", "Product Form"}},
        {"ProductDetailScreen", {"تفاصيل الصنف", "Product Details"}},
        {"DailySummaryScreen", {"الكشف اليومي", "Daily Summary"}},
        {"ShiftsScreen", {"الورديات", "Shifts"}},
        {"ExpiryReportScreen", {"تقرير الصلاحية", "Expiry Report"}},
        {"InsuranceClaimsScreen", {"مطالبات التأمين", "Insurance Claims"}},
        {"EmployeesScreen", {"الموظفون", "Employees"}},
        {"EmployeeFormScreen", {"بيانات الموظف", "Employee Form"}},
        {"EmployeeDetailScreen", {"تفاصيل الموظف", "Employee Details"}},
        {"PayrollRunsScreen", {"الرواتب", "Payroll"}},
        {"PayrollRunDetailScreen", {"مسير الرواتب", "Payroll Run"}},
        {"StockCountsScreen", {"الجرد", "Stock Counts"}},
        {"StockCountDetailScreen", {"تفاصيل الجرد", "Stock Count Details"}},
        {"WarehousesScreen", {"المستودعات", "Warehouses"}},
        {"NewWarehouseScreen", {"مستودع جديد", "New Warehouse"}},
        {"WarehouseDetailScreen", {"تفاصيل المستودع", "Warehouse Details"}},
        {"EditWarehouseScreen", {"تعديل المستودع", "Edit Warehouse"}},
        {"InvoicesScreen", {"الفواتير", "Invoices"}},
        {"InvoiceFormScreen", {"الفاتورة", "Invoice"}},
        {"PosScreen", {"نقطة البيع", "Point of Sale"}},
        {"ExchangeRatesScreen", {"أسعار الصرف", "Exchange Rates"}},
        {"TransferVerifierScreen", {"التحقق من التحويل", "Transfer Verification"}},
        {"SettingsScreen", {"الإعدادات", "Settings"}},
        {"CompanySettingsScreen", {"إعدادات الشركة", "Company Settings"}},
        {"AuditLogScreen", {"سجل التدقيق", "Audit Log"}},
    };
    return t;
}

bool isEnglish(const QLocale& locale) {
    // Two-way choice for the whole unit: "en" selects English, and any other code selects Arabic.
    // A French locale, for instance, gets the Arabic texts from pick and right-hand alignment from
    // leading. A third language needs changes in both, and a new field in Title.
    return languageCode(locale) == QStringLiteral("en");
}

QString pick(const QLocale& locale, const char* ar, const char* en) {
    // The Arabic literals are multi-byte UTF-8, so they have to be decoded as such; reading them
    // as Latin-1 would turn each letter into two wrong characters.
    return QString::fromUtf8(isEnglish(locale) ? en : ar);
}

// A label of left-to-right text set to the page's leading side, next to its caption.
QLabel* leading(QLabel* label, const QLocale& locale) {
    // AlignAbsolute stops Qt from swapping left and right for right-to-left text or layouts.
    // Without it, AlignRight could be mirrored on an Arabic page and a path such as "/contacts"
    // would end up at the far side from its caption.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (isEnglish(locale) ? Qt::AlignLeft : Qt::AlignRight));
    return label;
}

QLabel* label(const QString& text, const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    // Locations and argument values can hold any characters. Under Qt's default AutoText, a value
    // that looks like HTML would be rendered as rich text instead of shown literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A page: the app bar with its title, then a centred card holding `body`.
QWidget* page(const QString& objectName, const QString& title, QFrame*& cardOut) {
    // The root has no parent, so the caller takes ownership; everything else hangs below it and is
    // deleted with it. `cardOut` is set to a card that has no layout yet, so the caller must
    // install one before adding content.
    auto* root = new QWidget();
    root->setObjectName(objectName);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(appBar(title, root));

    auto* area = new QWidget(root);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(24, 24, 24, 24);
    auto* card = new QFrame(area);
    card->setProperty("card", true);
    card->setMinimumWidth(280); // a phone of 360 pixels holds it with its margins
    card->setMaximumWidth(640);
    // Stretches rather than alignment flags: an aligned widget gets its size
    // hint, which would cut off wrapped lines; a box row keeps height-for-width.
    auto* row = new QHBoxLayout();
    // The stretches share the row 1:2:1 within the card's limits. A row of 1280 pixels gives the
    // card 640, its maximum, and a wider row only grows the sides. Below 560 the half share would
    // be under 280, so the minimum width wins and the sides shrink.
    row->addStretch(1);
    row->addWidget(card, 2);
    row->addStretch(1);
    areaLayout->addLayout(row);
    // Takes the spare height below the row, which keeps the card at the top of the area instead of
    // stretching it down a tall window.
    areaLayout->addStretch(1);
    layout->addWidget(area, 1);
    cardOut = card;
    return root;
}

QWidget* pendingPage(const ScreenRequest& request, const RouteState& state, const QLocale& locale) {
    QFrame* card = nullptr;
    QWidget* root = page(QStringLiteral("routePendingPage"), screenTitle(request.screen, locale), card);
    // Keeps the untranslated class name on the page. The title in the app bar changes with the
    // language, so code that looks at the widget can rely on this property to tell which screen it
    // stands for.
    root->setProperty("screen", request.screen);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(label(pick(locale, "تُبنى هذه الشاشة في مرحلة قادمة من التطبيق.",
                                 "This screen comes in a later stage of the application."),
                            QStringLiteral("routePendingNotice"), card));

    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    form->setHorizontalSpacing(16);
    // Names, paths and class names are left-to-right text. Isolating them keeps slashes and other
    // neutral characters in their order when the surrounding page is Arabic; leading then places
    // the label beside its caption.
    form->addRow(pick(locale, "المسار", "Route"),
                 leading(label(ltrIsolated(state.name), QStringLiteral("routeNameLabel"), card), locale));
    form->addRow(
        pick(locale, "الموقع", "Location"),
        leading(label(ltrIsolated(state.location), QStringLiteral("routeLocationLabel"), card), locale));
    form->addRow(
        pick(locale, "الشاشة", "Screen"),
        leading(label(ltrIsolated(request.screen), QStringLiteral("routeScreenLabel"), card), locale));
    QStringList args;
    // Each argument is isolated as one piece, name, equals sign and value together, so an Arabic
    // value cannot move the name to the other side of the sign. One line per argument results,
    // such as "type = receivable", and an invalid value reads "type = —".
    for (const auto& a : request.arguments)
        args << ltrIsolated(a.name + QStringLiteral(" = ") + argumentText(a.value));
    form->addRow(pick(locale, "الوسائط", "Arguments"),
                 leading(label(args.isEmpty() ? pick(locale, "لا شيء", "None") : args.join(u'\n'),
                               QStringLiteral("routeArgumentsLabel"), card),
                         locale));
    layout->addLayout(form);
    return root;
}

QWidget* errorPage(const RouteError& error, AppRouter& router, const QLocale& locale) {
    QFrame* card = nullptr;
    QWidget* root =
        page(QStringLiteral("routeErrorPage"), pick(locale, "الصفحة غير موجودة", "Page not found"), card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    QString message;
    // There is no default branch, so a compiler with switch warnings can point here when a Kind is
    // added. A kind without a case leaves the message empty, while the address and the home button
    // still appear.
    switch (error.kind) {
    case RouteError::Kind::notFound:
        message = pick(locale, "لا توجد صفحة بهذا العنوان.", "No page has this address.");
        break;
    case RouteError::Kind::redirectLoop:
        message = pick(locale, "تعذر فتح الصفحة: إعادة توجيه متكررة.",
                       "The page could not be opened: it redirects in a loop.");
        break;
    case RouteError::Kind::unknownName:
        message = pick(locale, "لا توجد صفحة بهذا الاسم.", "No page has this name.");
        break;
    }
    layout->addWidget(label(message, QStringLiteral("routeErrorMessage"), card));
    layout->addWidget(
        leading(label(ltrIsolated(error.location), QStringLiteral("routeErrorLocation"), card), locale));
    auto* home = new QPushButton(pick(locale, "الرئيسية", "Home"), card);
    home->setObjectName(QStringLiteral("routeErrorHomeButton"));
    home->setProperty("variant", QStringLiteral("filled"));
    // The router is also the context object of the connection, so Qt drops the connection when the
    // router is destroyed, and the captured reference is not used after that.
    QObject::connect(home, &QPushButton::clicked, &router, [&router] { router.go(QStringLiteral("/")); });
    layout->addWidget(home, 0, Qt::AlignHCenter);
    return root;
}

} // namespace route_pages_detail

QString screenTitle(const QString& screen, const QLocale& locale) {
    const auto& t = route_pages_detail::titles();
    const auto it = t.constFind(screen);
    // An unknown screen is no error: its class name serves as the title. With an English locale
    // "PosScreen" gives "Point of Sale", while a name missing from the table comes back unchanged.
    if (it == t.cend())
        return screen;
    return route_pages_detail::pick(locale, it->ar, it->en);
}

QString argumentText(const QVariant& value) {
    // An invalid value gets a dash, so it stays distinguishable from a valid but empty text, which
    // shows nothing after the equals sign.
    if (!value.isValid())
        return QStringLiteral("—");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3 and not
    // 0.30000000000000004. The 'g' format also drops trailing zeros, and switches to an exponent
    // for very large or small values.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

PageFactory makeRoutePageFactory(const QLocale& locale, ProviderContainer* container) {
    // The locale is copied, so a change of language needs a new factory. The container is kept as
    // a bare pointer and must outlive the factory and the screens built with it.
    return [locale, container](const ScreenRequest& request, const RouteState& state,
                               AppRouter& router) -> QWidget* {
        const auto& built = route_pages_detail::builtScreens();
        // Without a container no real screen can be built, so a null pointer sends even the built
        // ones to the pending page. The ScreenContext lives only until this statement ends: a
        // screen must copy what it needs from it and not keep a reference to the context itself.
        if (const auto it = built.constFind(request.screen); container && it != built.cend())
            return (*it)(request, state, ScreenContext{*container, router, locale});
        return route_pages_detail::pendingPage(request, state, locale);
    };
}

ErrorPageFactory makeRouteErrorPageFactory(const QLocale& locale) {
    // Only the locale is stored, as a copy. The router comes in with each call, and the page built
    // for it keeps a reference for its home button.
    return [locale](const RouteError& error, AppRouter& router) {
        return route_pages_detail::errorPage(error, router, locale);
    };
}

} // namespace tamvoria
