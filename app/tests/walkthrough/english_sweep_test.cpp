// The whole application in English over a company whose own data is written
// in Latin letters: every route of the route table at a desktop and a phone
// width, the profile picker and the lock screen, and the dialogs and sheets
// the screens open from their main actions. No interface text shown (label,
// button, field hint, tooltip, tab, table heading, list entry, choice) may
// hold an Arabic letter; the texts the company stored itself are excused.
#include "../pdf_test_support.h"
#include "../stock/stock_test_support.h"
#include "core/router/app_routes.h"
#include "core/services/cloud_secrets.h"
#include "english_check.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/screens/reports/report_date_sheet.h"
#include "presentation/screens/reports/reports_screen.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "providers/accounts_providers.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/stock_count_repository.h"
#include "services/invoice_service.h"
#include "services/payroll_service.h"
#include "services/shift_service.h"
#include "services/system_ledger.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <QRegularExpression>

#include <map>

namespace tamvoria::test {
namespace english_sweep_tests {

// The innermost visible widgets under `root` that ask for more than `width`:
// what holds a window wider than it was asked to be.
QStringList widerThan(QWidget* root, int width) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        const int asked = std::max(w->minimumWidth(), w->minimumSizeHint().width());
        if (asked <= width)
            continue;
        bool inner = true;
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(root) && std::max(child->minimumWidth(), child->minimumSizeHint().width()) > width)
                inner = false;
        if (inner)
            out << w->metaObject()->className() + QStringLiteral(" ") + w->objectName() + QStringLiteral(" ") +
                       QString::number(asked);
    }
    return out;
}

// Screens that still hold a 420 px window wider, each a known gap to close:
// none left.
bool notYetNarrow(const QString&) {
    return false;
}

// Every path of the table, with the id of its branch in place of ":id".
void addPaths(const std::vector<RouteDef>& routes, const QString& under, const QString& id,
              QStringList& out) {
    for (const RouteDef& r : routes) {
        QString path = under.isEmpty() ? r.path : under + u'/' + r.path;
        path.replace(QStringLiteral(":id"), id);
        if (path.startsWith(QStringLiteral("//")))
            path.remove(0, 1);
        out << path;
        addPaths(r.routes, path == QStringLiteral("/") ? QString() : path, id, out);
    }
}

class EnglishSweepTest : public StockScreensTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        make(
            {datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&datePicker)),
             pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
    }
    void seed() {
        AllowDatabaseOnUiThread seeding;
        const QDateTime now = clock.now();
        rice = good(QStringLiteral("Basmati rice"), 12.5, 40,
                    {.barcode = QStringLiteral("6251234567890"),
                     .category = QStringLiteral("Food"),
                     .code = QStringLiteral("RICE-5"),
                     .description = QStringLiteral("Long grain"),
                     .notes = QStringLiteral("Keep dry"),
                     .reorderLevel = 50,
                     .shelfLocation = QStringLiteral("A-3"),
                     .taxRate = 15,
                     .batchNumber = QStringLiteral("B-2291"),
                     .dispensingUnit = QStringLiteral("strip"),
                     .dispensingUnitFactor = 10,
                     .dispensingUnitPrice = 2,
                     .expiryDate = now.addDays(20),
                     .genericName = QStringLiteral("Oryza")});
        // An expired batch, and a product under its reorder level.
        good(QStringLiteral("Fresh milk"), 1.2, 10,
             {.batchNumber = QStringLiteral("M-101"), .expiryDate = now.addDays(-2)});
        good(QStringLiteral("White sugar"), 3, 2, {.reorderLevel = 20});
        ids[QStringLiteral("/products")] = rice.id;
        ids[QStringLiteral("/warehouses")] = inventory()
                                                 .createWarehouse({.address = QStringLiteral("Market street"),
                                                                   .code = QStringLiteral("MAIN"),
                                                                   .isDefault = true,
                                                                   .name = QStringLiteral("Main store"),
                                                                   .phone = QStringLiteral("0912345678"),
                                                                   .tenantId = QStringLiteral("t1")})
                                                 .id;
        ids[QStringLiteral("/stock-counts")] =
            c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")}).id;

        SystemLedger ledger(database(), c().read(accountRepositoryProvider),
                            c().read(transactionRepositoryProvider));
        const QString cash = ledger.account(QStringLiteral("t1"), SystemAccount::cash).id;
        ledger.account(QStringLiteral("t1"), SystemAccount::salesRevenue);
        const QString capital = c().read(accountRepositoryProvider)
                                    .createAccount({.accountTypeId = accountType("equity"),
                                                    .code = QStringLiteral("3100"),
                                                    .nameAr = QStringLiteral("Capital"),
                                                    .nameEn = QStringLiteral("Capital"),
                                                    .tenantId = QStringLiteral("t1")})
                                    .id;
        ids[QStringLiteral("/accounts")] = capital;
        ids[QStringLiteral("/transactions")] =
            c().read(manualEntryServiceProvider)
                .create({.tenantId = QStringLiteral("t1"),
                         .transactionDate = now,
                         .lines = {{cash, 10000, 0, std::nullopt}, {capital, 0, 10000, std::nullopt}},
                         .description = QStringLiteral("Owner's capital")},
                        true)
                .transaction.id;
        // A draft entry, and one voided.
        for (const char* description : {"Loan from a friend", "Typed twice"}) {
            const QString draft = c().read(manualEntryServiceProvider)
                                      .create({.tenantId = QStringLiteral("t1"),
                                               .transactionDate = now,
                                               .lines = {{cash, 500, 0, std::nullopt}, {capital, 0, 500, std::nullopt}},
                                               .description = QString::fromLatin1(description)},
                                              false)
                                      .transaction.id;
            if (QLatin1String(description) == QLatin1String("Typed twice"))
                c().read(transactionRepositoryProvider).voidTransaction(draft);
        }

        const Contact customer = c().read(contactRepositoryProvider)
                                     .createContact({.tenantId = QStringLiteral("t1"),
                                                     .name = QStringLiteral("Salma Idris"),
                                                     .contactType = QStringLiteral("customer"),
                                                     .phone = QStringLiteral("0912000111"),
                                                     .email = QStringLiteral("salma@example.com"),
                                                     .address = QStringLiteral("Souq street 4")});
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = QStringLiteral("t1"),
                            .name = QStringLiteral("Nile Traders"),
                            .contactType = QStringLiteral("supplier"),
                            .phone = QStringLiteral("0155123456")});
        ids[QStringLiteral("/contacts")] = customer.id;
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        const auto sale = [&] {
            return invoices.createSalesInvoice({.customerId = customer.id,
                                                .currency = QStringLiteral("SDG"),
                                                .invoiceDate = now,
                                                .lines = {{.description = QStringLiteral("Basmati rice"),
                                                           .quantity = 2,
                                                           .unitPrice = 25}},
                                                .tenantId = QStringLiteral("t1")});
        };
        // Paid in part: its details offer a payment, its reversal, a return and a correction.
        ids[QStringLiteral("/invoices")] = sale().id;
        invoices.recordPayment(ids.at(QStringLiteral("/invoices")), QStringLiteral("cash"), QStringLiteral("t1"), 20);
        // A sale with a return made from it.
        const QString returned = sale().id;
        returnedSale = returned;
        invoices.createSalesReturn(returned, {{invoices.getReturnableLines(returned).at(0).line.id, 1}},
                                   ReturnRefund::cash, QStringLiteral("t1"));

        ids[QStringLiteral("/employees")] =
            c().read(employeeRepositoryProvider)
                .createEmployee(QStringLiteral("t1"), {.name = QStringLiteral("Omar Hassan"),
                                                       .hireDate = now.addYears(-2),
                                                       .basicSalary = 900,
                                                       .jobTitle = QStringLiteral("Cashier")})
                .id;
        ids[QStringLiteral("/payroll")] =
            c().read(payrollServiceProvider).createRun(QStringLiteral("t1"), 2, 2025).id;
        // A device linked with the shop's cloud account, its last backup two days old.
        offlineCloud.secrets.put(QString::fromLatin1(cloud_keys::apiToken), QStringLiteral("token"));
        offlineCloud.prefs.setInt(QStringLiteral("cloud_last_backup_time"), now.addDays(-2).toMSecsSinceEpoch());
        c().read(shiftServiceProvider)
            .startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
        setState(c(), activeProfileProvider,
                 std::optional<LocalProfile>(
                     addProfile(QStringLiteral("Huda"), QStringLiteral("1111"), QStringLiteral("owner"))));
    }
    qint64 accountType(const char* code) {
        return database()
            .accountTypes()
            .selectOne(QStringLiteral("WHERE code = ?"), {QString::fromLatin1(code)})
            ->id;
    }
    // Texts the company stored that the services wrote for it (entry
    // descriptions, the audit log's descriptions, an account or journal named
    // in Arabic only): they are shown as stored. An account or journal with an
    // English name (the setup's system accounts and journals) shows that one.
    QStringList storedTexts() {
        AllowDatabaseOnUiThread reading;
        QStringList out;
        for (const auto& r : database().select(QStringLiteral(
                 "SELECT description FROM transactions WHERE description IS NOT NULL UNION "
                 "SELECT name_ar FROM accounts WHERE name_ar IS NOT NULL AND name_en = name_ar UNION "
                 "SELECT name_ar FROM journals WHERE name_ar IS NOT NULL AND name_en = name_ar UNION "
                 "SELECT entity_description FROM audit_logs WHERE entity_description IS NOT NULL")))
            out << r.at(0).toText();
        return out;
    }
    QStringList allPaths() {
        QStringList out;
        const RouteTable table = buildAppRoutes();
        for (const RouteDef& top : table.shell) {
            QStringList paths;
            addPaths({top}, QString(), ids.count(top.path) ? ids.at(top.path) : QStringLiteral("<none>"),
                     paths);
            out << paths;
        }
        return out;
    }
    void openEnglish(int width, AppThemePreference theme = AppThemePreference::light) {
        setState(c(), businessTypeProvider, BusinessType::pharmacy);
        open(QLocale(QLocale::English), theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (int step = 0; step < 3; ++step) {
            window->resize(width, 860);
            settle();
        }
    }
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }
    // The Arabic texts of the window and of every other window shown.
    QStringList arabicShown() {
        const QStringList stored = storedTexts();
        QStringList found = arabicTextsShown(window.get(), stored);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                found << arabicTextsShown(top, stored);
        return found;
    }
    void expectEnglish(const QString& scene) {
        const QStringList found = arabicShown();
        EXPECT_TRUE(found.isEmpty()) << scene.toStdString() << ":\n" << found.join(u'\n').toStdString();
    }

    // The visible window named `name`, waited for.
    QWidget* waitShown(const char* name) {
        QWidget* found = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(name) && top->isVisible())
                    found = top;
            return found != nullptr;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void press(QWidget* under, const char* name) {
        // A dialog's buttons may come with the rows it reads.
        QAbstractButton* button = nullptr;
        waitUntil([&] {
            button = under ? under->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
            return button != nullptr;
        });
        ASSERT_NE(button, nullptr) << name;
        button->click();
        settle();
    }

    // Waits for a message at the foot of a window that starts with `start`;
    // fails with the messages shown instead.
    void expectMessage(const QString& start) {
        QStringList shown;
        const bool found = waitUntil([&] {
            shown.clear();
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QLabel* label : top->findChildren<QLabel*>(QStringLiteral("snackBarText")))
                    if (label->isVisible())
                        shown << label->text();
            return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(start); });
        });
        EXPECT_TRUE(found) << start.toStdString() << " not among: " << shown.join(u'|').toStdString();
    }
    // The visible button named `name` in any window, waited for.
    QAbstractButton* visibleButton(const char* name) {
        QAbstractButton* found = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    for (QAbstractButton* b : top->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                        if (b->isVisible())
                            found = b;
            return found != nullptr;
        });
        return found;
    }
    void openInvoice(const QString& id, const char* button, const char* dialog) {
        // Away first: the same location again would not open the details anew.
        go(QStringLiteral("/"));
        go(QStringLiteral("/invoices?open=") + id);
        QAbstractButton* found = visibleButton(button);
        ASSERT_NE(found, nullptr) << button;
        found->click();
        settle();
        ASSERT_NE(waitShown(dialog), nullptr);
    }

    RecordingPdfPlatform pdfPlatform;
    Product rice;
    QString returnedSale;
    std::map<QString, QString> ids;
};

// Each screen is also written as a picture, for a person to look at, in the
// light and the dark theme: english_<route>_<width>_<theme>.png.
TEST_F(EnglishSweepTest, EveryRouteAtBothWidthsShowsNoArabicInterfaceText) {
    seed();
    const QStringList paths = allPaths();
    for (const QString& path : paths)
        ASSERT_FALSE(path.contains(QStringLiteral("<none>"))) << path.toStdString() << " has no row to open";
    for (const AppThemePreference theme : {AppThemePreference::light, AppThemePreference::dark}) {
        const QString themeName =
            theme == AppThemePreference::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {1280, 420}) {
            openEnglish(width, theme);
            for (const QString& path : paths) {
                go(path);
                // A screen that cannot narrow holds the window wider than asked.
                window->resize(width, 860);
                settle();
                const QString where = QString::number(width) + u'_' + themeName;
                if (!notYetNarrow(path))
                    EXPECT_EQ(window->width(), width) << path.toStdString() << " at " << where.toStdString() << ":\n"
                                                  << widerThan(window.get(), width).join(u'\n').toStdString();
                expectEnglish(path + QStringLiteral(" at ") + where);
                // A list's rows fit its width: none is cut behind a sideways scroll bar.
                for (QListView* list : window->findChildren<QListView*>())
                    if (list->isVisible() && list->flow() == QListView::TopToBottom)
                        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0)
                            << path.toStdString() << " at " << where.toStdString() << ": "
                            << list->objectName().toStdString();
                // Nor is a page cut at the side of a scroll area that never scrolls sideways.
                for (QScrollArea* area : window->findChildren<QScrollArea*>())
                    if (area->isVisible() && area->widget() &&
                        area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                        EXPECT_LE(std::max(area->widget()->width(), area->widget()->minimumSizeHint().width()),
                                  area->viewport()->width())
                            << path.toStdString() << " at " << where.toStdString() << ": "
                            << area->objectName().toStdString() << "\n"
                            << widerThan(area->widget(), area->viewport()->width()).join(u'\n').toStdString();
                QString name = path.mid(1);
                name.replace(QRegularExpression(QStringLiteral("[0-9a-f]{8}-[0-9a-f-]{27}")),
                             QStringLiteral("id"));
                name.replace(u'/', u'_');
                shoot(QStringLiteral("english_") + (name.isEmpty() ? QStringLiteral("dashboard") : name) +
                      u'_' + where);
                closeDialogs();
            }
            window.reset();
            settle();
        }
    }
}

// The stock card's tab and sheet, and the stock dialog both ways.
TEST_F(EnglishSweepTest, TheStockCardAndStockDialogShowNoArabicInterfaceText) {
    seed();
    const QString detail = QStringLiteral("/products/") + rice.id;
    const struct {
        int width;
        std::function<void(QWidget*)> before;
    } scenes[] = {
        {1280, [](QWidget* s) { s->findChild<QTabWidget*>()->setCurrentIndex(1); }},
        {420, [](QWidget* s) { static_cast<ProductDetailScreen*>(s)->openStockCard(); }},
        {1280,
         [&](QWidget*) {
             showStockMovementDialog(window.get(), c(), QLocale(QLocale::English), rice, "out");
         }},
        {1280,
         [&](QWidget*) {
             showStockMovementDialog(window.get(), c(), QLocale(QLocale::English), rice, "in");
         }},
    };
    int n = 0;
    for (const auto& scene : scenes) {
        QWidget* screen = openAt(detail, BusinessType::pharmacy, QLocale(QLocale::English), scene.width);
        ASSERT_TRUE(screen);
        waitForReads();
        scene.before(screen);
        waitForReads(); // the card's or the dialog's rows
        expectEnglish(QStringLiteral("stock scene ") + QString::number(n++));
        closeDialogs();
        window.reset();
        settle();
    }
}

// The counter in English: the message of an added item, the checkout sheet,
// a completed sale's success dialog, and the PDF actions sheet its receipt is
// offered in, which lays out left to right.
TEST_F(EnglishSweepTest, TheCounterCheckoutSuccessAndReceiptShowNoArabicInterfaceText) {
    seed();
    openEnglish(1280);
    go(QStringLiteral("/pos"));
    auto* counter = qobject_cast<PosScreen*>(window->router().currentPage());
    ASSERT_NE(counter, nullptr);
    counter->addToCart(std::make_shared<const Product>(rice));
    settle();
    expectEnglish(QStringLiteral("item added"));
    press(counter, "payButton");
    QWidget* checkout = waitShown("checkoutSheet");
    ASSERT_NE(checkout, nullptr);
    expectEnglish(QStringLiteral("checkout"));
    saveScreenshot(checkout, QStringLiteral("english_dialog_checkout"));
    // Cash opens with the amount received empty, waiting for it to be typed.
    auto* received = checkout->findChild<QLineEdit*>(QStringLiteral("amountField"));
    ASSERT_NE(received, nullptr);
    received->setFocus();
    QTest::keyClicks(received, QStringLiteral("100"));
    settle();
    press(checkout, "completeSaleButton");
    // The rice sells below what it cost: the price warning asks first.
    QWidget* below = waitShown("priceWarningDialog");
    ASSERT_NE(below, nullptr);
    expectEnglish(QStringLiteral("price warning"));
    press(below, "continuePricesButton");
    QWidget* success = waitShown("saleSuccessDialog");
    ASSERT_NE(success, nullptr);
    expectEnglish(QStringLiteral("sale success"));
    saveScreenshot(success, QStringLiteral("english_dialog_sale_success"));
    EXPECT_EQ(success->layoutDirection(), Qt::LeftToRight);
    press(success, "printReceiptButton");
    QWidget* actions = waitShown("pdfActionsSheet");
    ASSERT_NE(actions, nullptr);
    expectEnglish(QStringLiteral("receipt's PDF actions"));
    saveScreenshot(actions, QStringLiteral("english_dialog_receipt_pdf_actions"));
    EXPECT_EQ(actions->layoutDirection(), Qt::LeftToRight);
    closeDialogs();
}

// The dialogs the other screens open from their main actions: the invoice's
// payment, its PDF actions, sharing, correction, payment reversal and return,
// a contact's collection, the debts report's export, the reports' date sheet
// (one date and a period), the counter's shift and expense, a new stocktake,
// a new payroll run, a new profile, a new fiscal period and the deletion of
// all data; each laid out left to right.
TEST_F(EnglishSweepTest, TheScreensMainDialogsShowNoArabicInterfaceText) {
    seed();
    openEnglish(1280);
    const QString sale = QStringLiteral("/invoices?open=") + ids.at(QStringLiteral("/invoices"));
    const struct {
        QString location;
        const char* button;
        const char* dialog;
        std::function<void(QWidget*)> before;
    } scenes[] = {
        {sale, "recordPaymentButton", "invoicePaymentDialog", {}},
        {sale, "invoicePdfButton", "pdfActionsSheet", {}},
        {sale, "shareInvoiceButton", "shareOptionsSheet", {}},
        {sale, "correctInvoiceButton", "correctInvoiceDialog", {}},
        {sale, "reversePaymentButton", "reversePaymentDialog", {}},
        {sale, "salesReturnButton", "salesReturnDialog", {}},
        {QStringLiteral("/contacts/") + ids.at(QStringLiteral("/contacts")),
         "detailCollect",
         "collectDialog",
         {}},
        {QStringLiteral("/debts"), "debtsReport", "debtsReportDialog", {}},
        {QStringLiteral("/reports"), "", "reportDateSheet",
         [](QWidget* s) { static_cast<ReportsScreen*>(s)->showDateSheet(); }},
        {QStringLiteral("/pos"), "shiftButton", "shiftSheet", {}},
        {QStringLiteral("/pos"), "expenseButton", "expenseDialog", {}},
        {QStringLiteral("/stock-counts"), "newStockCountButton", "startStockCountDialog", {}},
        {QStringLiteral("/payroll"), "newPayrollRunButton", "newPayrollRunDialog", {}},
        {QStringLiteral("/reports"), "", "reportDateSheet",
         [this](QWidget* s) {
             static_cast<ReportsScreen*>(s)->showDateSheet();
             settle();
             if (auto* sheet = qobject_cast<ReportDateSheet*>(waitShown("reportDateSheet")))
                 sheet->setPeriodMode(true);
         }},
        {QStringLiteral("/settings"), "addProfileButton", "",
         [](QWidget* s) { static_cast<SettingsScreen*>(s)->selectSection(SettingsSection::profiles); }},
        {QStringLiteral("/settings"), "createPeriodButton", "",
         [](QWidget* s) { static_cast<SettingsScreen*>(s)->selectSection(SettingsSection::fiscalPeriods); }},
        {QStringLiteral("/settings"), "", "deleteAllDataDialog",
         [](QWidget* s) {
             static_cast<SettingsScreen*>(s)->selectSection(SettingsSection::data);
             deleteAllDataFlow(static_cast<SettingsScreen*>(s));
         }},
    };
    for (const auto& scene : scenes) {
        // Away first: the same location again would not open the invoice's details anew.
        go(QStringLiteral("/"));
        go(scene.location);
        QWidget* page = window->router().currentPage();
        ASSERT_NE(page, nullptr) << scene.location.toStdString();
        if (scene.before) {
            scene.before(page);
            settle();
        }
        QAbstractButton* button = *scene.button ? visibleButton(scene.button) : nullptr;
        ASSERT_TRUE(!*scene.button || button) << scene.button;
        if (button)
            button->click();
        settle();
        const QString where = scene.location + QStringLiteral(" ") + QString::fromLatin1(scene.button) +
                              QStringLiteral(" ") + QString::fromLatin1(scene.dialog);
        QWidget* dialog = *scene.dialog ? waitShown(scene.dialog) : nullptr;
        waitForReads();
        expectEnglish(where);
        if (dialog) {
            EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight) << where.toStdString();
            saveScreenshot(dialog, QStringLiteral("english_dialog_") + QString::number(&scene - scenes) +
                                       u'_' + QString::fromLatin1(scene.dialog));
        }
        closeDialogs();
        closeDialogs();
    }
}

// Every section of the settings, and the profile picker before the shell.
TEST_F(EnglishSweepTest, SettingsSectionsAndProfilePickerShowNoArabicInterfaceText) {
    seed();
    for (const int width : {1280, 420}) {
        openEnglish(width);
        go(QStringLiteral("/settings"));
        auto* settings = qobject_cast<SettingsScreen*>(window->router().currentPage());
        ASSERT_NE(settings, nullptr);
        for (const SettingsSection section :
             {SettingsSection::profile, SettingsSection::business, SettingsSection::preferences,
              SettingsSection::data, SettingsSection::auditLog, SettingsSection::fiscalPeriods,
              SettingsSection::profiles, SettingsSection::cloud, SettingsSection::about,
              SettingsSection::account}) {
            settings->selectSection(section);
            waitForReads();
            expectEnglish(QStringLiteral("settings ") + settingsSectionKey(section) + QStringLiteral(" at ") +
                          QString::number(width));
            closeDialogs();
        }
        window.reset();
        settle();
    }

    addProfile(QStringLiteral("Omar"), QStringLiteral("2222"), QStringLiteral("cashier"));
    setState(c(), activeProfileProvider, std::optional<LocalProfile>());
    open(QLocale(QLocale::English));
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    expectEnglish(QStringLiteral("profile picker"));
}

TEST_F(EnglishSweepTest, TheLockScreenShowsNoArabicInterfaceText) {
    window.reset();
    container.reset();
    freshDevice();
    ASSERT_TRUE(accounts.initialize());
    accounts.completeSetup(SetupRequest{.companyName = QStringLiteral("Shop"),
                                        .ownerName = QStringLiteral("Owner"),
                                        .appPin = QStringLiteral("2468")});
    accounts.syncTenantFromDatabase(QStringLiteral("Shop"), std::nullopt, QStringLiteral("SDG"),
                                    QStringLiteral("t1"));
    open(QLocale(QLocale::English));
    ASSERT_TRUE(waitForView(GuardView::appLock));
    expectEnglish(QStringLiteral("lock screen"));

    // Wrong PINs until the lock-out: its wait is told in English too. Each
    // one is typed once the last was answered (the panel takes none meanwhile).
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("pinField"));
    ASSERT_NE(field, nullptr);
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); })) << attempt;
        field->setText(QStringLiteral("1357"));
        press(window.get(), "pinSubmitButton");
        settle();
    }
    auto* refused = window->findChild<QLabel*>(QStringLiteral("pinErrorLabel"));
    ASSERT_NE(refused, nullptr);
    ASSERT_TRUE(waitUntil([&] { return refused->text().contains(QStringLiteral("Try again in")); }))
        << refused->text().toStdString();
    expectEnglish(QStringLiteral("lock screen after five wrong PINs"));
}

// The reports' export menu, and what each export shows once made: the
// workbook's message and the PDF's actions.
TEST_F(EnglishSweepTest, TheReportsExportMenuAndWhatItsExportsShowAreEnglish) {
    seed();
    openEnglish(1280);
    go(QStringLiteral("/reports"));
    auto* menu = window->findChild<QMenu*>(QStringLiteral("exportMenu"));
    ASSERT_NE(menu, nullptr);
    menu->popup(window->mapToGlobal(QPoint(window->width() / 2, 80)));
    settle();
    ASSERT_TRUE(menu->isVisible());
    expectEnglish(QStringLiteral("reports' export menu"));
    menu->hide();
    settle();

    menu->findChild<QAction*>(QStringLiteral("export_excel"))->trigger();
    expectMessage(QStringLiteral("✅ Report exported"));
    expectEnglish(QStringLiteral("the workbook exported"));
    closeDialogs();

    menu->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
    QWidget* actions = waitShown("pdfActionsSheet");
    ASSERT_NE(actions, nullptr);
    expectEnglish(QStringLiteral("the report's PDF actions"));
    EXPECT_EQ(actions->layoutDirection(), Qt::LeftToRight);
    closeDialogs();
}

// What undoing a sale says in English: a return refused with nothing chosen,
// a return made, a payment reversed, and an invoice corrected (its draft's form).
TEST_F(EnglishSweepTest, TheMessagesOfAReturnAReversalAndACorrectionAreEnglish) {
    seed();
    openEnglish(1280);

    openInvoice(returnedSale, "salesReturnButton", "salesReturnDialog");
    ASSERT_FALSE(HasFatalFailure());
    QWidget* returning = waitShown("salesReturnDialog");
    press(returning, "salesReturnConfirm");
    expectEnglish(QStringLiteral("a return with nothing chosen"));
    press(returning, "returnAll");
    press(returning, "salesReturnConfirm");
    expectMessage(QStringLiteral("Return made: "));
    expectEnglish(QStringLiteral("a return made"));
    closeDialogs();

    const QString sale = ids.at(QStringLiteral("/invoices"));
    openInvoice(sale, "reversePaymentButton", "reversePaymentDialog");
    ASSERT_FALSE(HasFatalFailure());
    QWidget* reversing = waitShown("reversePaymentDialog");
    reversing->findChild<QPlainTextEdit*>(QStringLiteral("reasonField"))->setPlainText(QStringLiteral("Wrong till"));
    press(reversing, "confirmButton");
    expectMessage(QStringLiteral("Payment reversed"));
    expectEnglish(QStringLiteral("a payment reversed"));
    closeDialogs();

    openInvoice(sale, "correctInvoiceButton", "correctInvoiceDialog");
    ASSERT_FALSE(HasFatalFailure());
    QWidget* correcting = waitShown("correctInvoiceDialog");
    correcting->findChild<QPlainTextEdit*>(QStringLiteral("reasonField"))->setPlainText(QStringLiteral("Wrong price"));
    press(correcting, "confirmButton");
    // The correction's draft opens for editing, in English too.
    ASSERT_TRUE(waitUntil([&] { return window->router().location().endsWith(QStringLiteral("/edit")); }))
        << window->router().location().toStdString();
    waitForReads();
    expectEnglish(QStringLiteral("an invoice corrected"));
}

} // namespace english_sweep_tests
} // namespace tamvoria::test
