// A scanner's code typed into any number field of a Kuwaiti shop (the
// expense dialog from the dashboard and from the counter, the shift's count,
// the stock count's counted field, the invoice form's lines, collecting from
// a customer, a new debt, a recorded exchange rate and the converter, the
// transfer verifier, the product, contact and journal entry forms): 8, 12 and
// 13 digits and Enter leave the field as it was and store nothing; the stock
// count finds the scanned product's line and the invoice adds it, elsewhere
// the window says a code was read. Every field there that takes only digits
// carries the number mark the guard knows fields by. A person's amount typed
// at 50 to 150 ms a key is still taken; two scans 0.3 s apart into the
// shift's count close nothing; the expense dialog fits a 420 px window.
// A scanner set to end its codes with Tab or a line feed, or with nothing, is
// judged the same. Wherever the focus is in a dialog or sheet that books on
// Enter (a field, a button, a choice, nothing), a scan books nothing.
#include "../accounts/books_screen_fixture.h"
#include "../discard_question_support.h"
#include "opened_dialog.h"
#include "presentation/screens/contacts/debt_dialogs.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "presentation/screens/products/product_bulk_entry_dialog.h"
#include "presentation/screens/stock/stock_count_sheet_view.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoices/invoice_form_controller.h"
#include "providers/invoices/invoice_lines_model.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "repositories/currency_repository.h"
#include "repositories/employee_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "scanner_keys.h"
#include "services/payroll_service.h"
#include "services/shift_service.h"
#include "services/stock_service.h"
#include "tables/tenants.h"
#include "window_shots.h"

#include <QComboBox>
#include <QLabel>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <functional>
#include <map>
#include <memory>

namespace tamvoria::test {
namespace scan_into_number_fields_tests {

const QString kTeaBarcode = QStringLiteral("6281000000035");

// The codes a shop's scanner reads (EAN-8, UPC-A and EAN-13, the tea's), each
// ended as a scanner set to end it so sends it.
const std::pair<const char*, ScanEnding> kScans[] = {{"12345670", kEndsWithReturn},
                                                     {"036000291452", kEndsWithReturn},
                                                     {"6281000000035", kEndsWithReturn},
                                                     {"87654321", kEndsWithTab},
                                                     {"12345670", kEndsWithLineFeed}};

std::string endingName(const ScanEnding& ending) {
    switch (ending.key) {
    case Qt::Key_Return:
        return "Return";
    case Qt::Key_Tab:
        return "Tab";
    case 0:
        return "nothing";
    default:
        return "line feed";
    }
}

// A number field's part of a screen: where it is, how it is reached, and
// which of its fields are swept.
struct Scene {
    const char* name;
    std::function<QWidget*()> open; // the dialog or page holding the fields
    int leastFields = 1;
    // The fields to sweep, opened where they are a table's editors; by default
    // the number fields shown.
    std::function<std::vector<QLineEdit*>(QWidget*)> fields = {};
    // The screen takes a scan where it lands (no notice there).
    bool takesScans = false;
};

// Every table's rows as text: whatever a scan booked, posted or stored shows here.
using Stored = std::map<QString, QStringList>;

bool takesDigitsOnly(const QLineEdit* field) {
    const QValidator* v = field->validator();
    if (qobject_cast<const QDoubleValidator*>(v) || qobject_cast<const QIntValidator*>(v))
        return true;
    if (const auto* r = qobject_cast<const QRegularExpressionValidator*>(v)) {
        const QString pattern = r->regularExpression().pattern();
        return pattern.contains(QStringLiteral("0-9")) || pattern.contains(QStringLiteral("\\d"));
    }
    return false;
}

class ScanIntoNumberFieldsTest : public BooksScreenFixture {
  protected:
    void seedKuwaitiShop(bool shiftOpen = true) {
        {
            AllowDatabaseOnUiThread seeding;
            books().read(databaseProvider)
                .saveTenant(TenantsCompanion()
                                .set(&Tenant::id, QStringLiteral("t1"))
                                .set(&Tenant::companyName, QStringLiteral("Gulf Market"))
                                .set(&Tenant::currency, QStringLiteral("KWD"))
                                .set(&Tenant::createdAt, clock.now().addDays(-30))
                                .set(&Tenant::updatedAt, clock.now().addDays(-30)));
        }
        seedChart();
        AllowDatabaseOnUiThread seeding;
        books().read(inventoryRepositoryProvider)
            .createWarehouse({.code = QStringLiteral("MAIN"), .isDefault = true, .name = QStringLiteral("Main"),
                              .tenantId = QStringLiteral("t1")});
        ProductRepository& products = books().read(productRepositoryProvider);
        const Product tea = products.createProduct({.barcode = kTeaBarcode,
                                                    .currency = QStringLiteral("KWD"),
                                                    .name = QStringLiteral("Tea"),
                                                    .tenantId = QStringLiteral("t1"),
                                                    .costPrice = 0.75,
                                                    .unitPrice = 1.25});
        product = tea.id;
        books().read(inventoryRepositoryProvider).syncProductInventoryItem(tea);
        books().read(stockServiceProvider).recordOpeningStock(tea, 4, 0.75);
        countId = books().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")}).id;
        const Contact buyer = books().read(contactRepositoryProvider)
                                  .createContact({.tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("Salma"),
                                                  .contactType = QStringLiteral("customer")});
        customer = buyer.id;
        books().read(invoiceServiceProvider)
            .createSalesInvoice({.customerId = buyer.id,
                                 .currency = QStringLiteral("KWD"),
                                 .invoiceDate = clock.now(),
                                 .lines = {{.description = QStringLiteral("Order"), .quantity = 1, .unitPrice = 20}},
                                 .tenantId = QStringLiteral("t1")});
        employee = books().read(employeeRepositoryProvider)
            .createEmployee(QStringLiteral("t1"), {.name = QStringLiteral("Ali"),
                                                   .hireDate = clock.now().addYears(-2),
                                                   .basicSalary = 300,
                                                   .allowances = 50}).id;
        payrollRun = books().read(payrollServiceProvider).createRun(QStringLiteral("t1"), 3, 2025).id;
        // A rate of the pair the screen opens on: the converter shows with one.
        books().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = clock.now().addDays(-1), .fromCurrency = QStringLiteral("USD"),
                         .tenantId = QStringLiteral("t1"), .toCurrency = QStringLiteral("SDG"), .rate = 600});
        if (shiftOpen)
            books().read(shiftServiceProvider)
                .startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
    }

    void openWindow(QSize size = QSize(1440, 900)) {
        openAt(QStringLiteral("/"), "dashboardScreen", QLocale(QLocale::Arabic), AppThemePreference::light, size);
    }
    QWidget* go(const QString& location) {
        goDiscardingTyped(window->router(), location);
        settle();
        waitForReads();
        return window->router().currentPage();
    }
    // The dialog that `opener` opens: a window shown that was not before.
    QWidget* opened(const std::function<void()>& opener) {
        QWidget* found = dialogOpenedBy(opener);
        settle();
        waitForReads();
        return found;
    }
    QWidget* pressed(QWidget* under, const char* name) {
        // The one of that name the layout shows (a narrow layout has its own).
        QAbstractButton* b = nullptr;
        const bool shown = under && waitUntil([&] {
            for (auto* each : under->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                if (each->isVisible() && each->isEnabled())
                    b = each;
            return b != nullptr;
        });
        EXPECT_TRUE(shown) << name;
        if (!b)
            return nullptr;
        return opened([b] { b->click(); });
    }

    // The expense dialog, opened by the dashboard's quick action.
    QWidget* expenseFromTheDashboard() {
        // A wide window lists the actions, a narrow one shows them as tiles.
        QWidget* page = go(QStringLiteral("/"));
        QWidget* action = nullptr;
        for (const char* name : {"quickAction_expense", "quickActionTile_expense"})
            if (QWidget* each = in(page, name); each && each->isVisible())
                action = each;
        EXPECT_NE(action, nullptr);
        return action ? opened([action] { QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center()); })
                      : nullptr;
    }

    // A new sale of two teas to the customer, its details opened over the
    // invoices: each opening has one with all of it owed and returnable.
    QWidget* freshSaleDetails() {
        QString sale;
        {
            AllowDatabaseOnUiThread seeding;
            sale = books().read(invoiceServiceProvider)
                       .createSalesInvoice({.customerId = customer,
                                            .currency = QStringLiteral("KWD"),
                                            .invoiceDate = clock.now(),
                                            .lines = {{.productId = product,
                                                       .description = QStringLiteral("Tea"),
                                                       .quantity = 2,
                                                       .unitPrice = 5}},
                                            .tenantId = QStringLiteral("t1")})
                       .id;
        }
        auto* list = qobject_cast<InvoicesScreen*>(go(QStringLiteral("/invoices?open=") + sale));
        if (!list || !waitUntil([&] { return list->openDetailsSheet() != nullptr; }))
            return nullptr;
        settle();
        return list->openDetailsSheet();
    }

    // The settlement of an insurer's part of a sale, opened from the claims;
    // the sale is made the first time.
    QWidget* claimSettlement() {
        if (insurer.isEmpty()) {
            AllowDatabaseOnUiThread seeding;
            insurer = books().read(contactRepositoryProvider)
                          .createContact({.tenantId = QStringLiteral("t1"),
                                          .name = QStringLiteral("Gulf Insurance"),
                                          .contactType = QStringLiteral("insurer")})
                          .id;
            books().read(invoiceServiceProvider)
                .createSalesInvoice({.customerId = customer,
                                     .currency = QStringLiteral("KWD"),
                                     .insurance = InsuranceSaleInput{.insurerContactId = insurer,
                                                                     .coveragePercent = 60,
                                                                     .claimReference = QStringLiteral("CL-1")},
                                     .invoiceDate = clock.now(),
                                     .lines = {{.description = QStringLiteral("Visit"), .quantity = 1, .unitPrice = 100}},
                                     .tenantId = QStringLiteral("t1")});
        }
        auto* claims = qobject_cast<InsuranceClaimsScreen*>(go(QStringLiteral("/insurance-claims")));
        if (!claims || !waitUntil([&] { return !claims->shownClaims().empty(); }))
            return nullptr;
        const InsuranceClaimRow claim = claims->shownClaims().front();
        return opened([&] { claims->settle(claim); });
    }

    static std::vector<QLineEdit*> shownNumberFields(QWidget* root) {
        std::vector<QLineEdit*> out;
        for (QLineEdit* field : root->findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled() && NumberFieldGuard::isNumberField(field))
                out.push_back(field);
        return out;
    }
    void focusOn(QWidget* field) {
        QWidget* top = field->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        field->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; })) << field->objectName().toStdString();
        settle();
    }

    Stored stored() {
        AllowDatabaseOnUiThread reading;
        AppDatabase& db = books().read(databaseProvider);
        Stored out;
        for (const auto& table : db.select(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
            const QString name = table.at(0).toText();
            QStringList rows;
            for (const auto& row : db.select(QStringLiteral("SELECT * FROM \"%1\"").arg(name))) {
                QStringList cells;
                for (int i = 0; i < row.size(); ++i)
                    cells << row.at(i).toText();
                rows << cells.join(u'|');
            }
            out[name] = rows;
        }
        return out;
    }
    static QStringList changedTables(const Stored& before, const Stored& after) {
        QStringList out;
        for (const auto& [name, rows] : after)
            if (!before.count(name) || before.at(name) != rows)
                out << name;
        return out;
    }

    // The counted field of the stock count's first line, opened by a click.
    static std::vector<QLineEdit*> countedField(QWidget* sheet) {
        auto* list = sheet->findChild<QListView*>(QStringLiteral("stockCountLines"));
        if (!list || list->model()->rowCount() == 0)
            return {};
        const auto open = [list] {
            std::vector<QLineEdit*> out;
            for (auto* field : list->viewport()->findChildren<QLineEdit*>(QStringLiteral("countField")))
                if (field->isVisible())
                    out.push_back(field);
            return out;
        };
        if (!open().empty())
            return open();
        const QRect rect = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CountSheetDelegate::countedRect(rect, list->layoutDirection()).center());
        QCoreApplication::processEvents();
        return open();
    }

    // The editor of the first row's cell in `column` of the table in `root`,
    // opened as a double click opens it, when it is a number field.
    static std::vector<QLineEdit*> editorIn(QWidget* root, int column) {
        auto* view = root->findChild<QTableView*>();
        if (!view || view->model()->rowCount() == 0)
            return {};
        const QModelIndex cell = view->model()->index(0, column);
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        QCoreApplication::processEvents();
        for (auto* field : view->viewport()->findChildren<QLineEdit*>())
            if (field->isVisible() && NumberFieldGuard::isNumberField(field))
                return {field};
        return {};
    }
    static std::function<std::vector<QLineEdit*>(QWidget*)> cellOf(int column) {
        return [column](QWidget* root) { return editorIn(root, column); };
    }

    std::vector<Scene> scenes() {
        return {
            {"expense_from_the_dashboard", [this] { return expenseFromTheDashboard(); }},
            {"expense_from_the_drawer", [this] { return pressed(go(QStringLiteral("/pos")), "expenseButton"); }},
            {"shift_count", [this] { return pressed(go(QStringLiteral("/pos")), "shiftButton"); }},
            {"stock_count", [this] { return go(QStringLiteral("/stock-counts/") + countId); }, 1, countedField, true},
            {"invoice_lines_narrow",
             [this] {
                 window->resize(420, 900);
                 settle();
                 return go(QStringLiteral("/invoices/new"));
             },
             2, {}, true},
            {"invoice_lines_table_quantity", [this] { return go(QStringLiteral("/invoices/new")); }, 1,
             cellOf(InvoiceLinesModel::quantityColumn), true},
            {"invoice_lines_table_price", [this] { return go(QStringLiteral("/invoices/new")); }, 1,
             cellOf(InvoiceLinesModel::unitPriceColumn), true},
            {"collect", [this] { return pressed(go(QStringLiteral("/contacts/") + customer), "detailCollect"); }},
            {"new_debt", [this] { return pressed(go(QStringLiteral("/debts")), "newDebtFab"); }},
            {"exchange_rate", [this] { return pressed(go(QStringLiteral("/exchange-rates")), "recordRateFab"); }},
            {"converter", [this] { return go(QStringLiteral("/exchange-rates")); }},
            {"transfer_verifier",
             [this]() -> QWidget* {
                 QWidget* page = go(QStringLiteral("/verify-transfer"));
                 auto* manual = page ? page->findChild<QAbstractButton*>(QStringLiteral("toManualButton")) : nullptr;
                 if (!manual || !waitUntil([&] { return manual->isVisible(); }))
                     return nullptr;
                 manual->click();
                 settle();
                 return page;
             }},
            {"product_form", [this] { return go(QStringLiteral("/products/new")); }, 3},
            {"product_bulk_entry_price",
             [this] { return pressed(go(QStringLiteral("/products/new")), "toolbarBulkEntry"); }, 1,
             cellOf(int(BulkEntryColumn::salePrice))},
            {"payroll_overtime", [this] { return go(QStringLiteral("/payroll/") + payrollRun); }, 1,
             cellOf(PayrollSheetModel::overtime)},
            {"contact_form", [this] { return go(QStringLiteral("/contacts/new")); }, 2},
            {"journal_entry_form", [this] { return go(QStringLiteral("/transactions/new")); }, 2},
        };
    }

    // The window of `field` says a code was read into it.
    static void expectACodeWasSaid(QWidget* field, const std::string& where) {
        SnackBar* bar = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (bar = SnackBar::current(field)) != nullptr; })) << where;
        if (bar)
            EXPECT_EQ(bar->text(), NumberFieldGuard::codeReadText()) << where;
    }
    // A scene opened in a window of 1440 x 900.
    QWidget* openWide(const Scene& scene) {
        window->resize(1440, 900);
        settle();
        return scene.open();
    }
    // A scene's dialog goes before the next scene.
    void leave(QWidget* root) {
        if (root && root->isWindow() && root != window.get())
            root->close();
        settle();
    }

    QString countId, customer, payrollRun, employee, product, insurer;
};

// Each number field of each scene, each code: the field as it was, the
// window still open, nothing stored; the notice, or the screen's own use of
// the code. Every field of the scene that takes only digits is marked.
TEST_F(ScanIntoNumberFieldsTest, AScanIntoAnyNumberFieldIsNoNumber) {
    seedKuwaitiShop();
    openWindow();
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        QPointer<QWidget> root = openWide(scene);
        ASSERT_TRUE(root) << scene.name;
        const auto fieldsOf = [&] { return scene.fields ? scene.fields(root) : shownNumberFields(root); };
        const size_t fieldCount = fieldsOf().size();
        EXPECT_GE(int(fieldCount), scene.leastFields) << scene.name;
        for (QLineEdit* field : root->findChildren<QLineEdit*>())
            if (field->isVisible() && !field->isReadOnly() && takesDigitsOnly(field))
                EXPECT_TRUE(NumberFieldGuard::isNumberField(field))
                    << scene.name << ": " << field->objectName().toStdString() << " takes digits but is no number field";
        for (size_t i = 0; i < fieldCount; ++i) {
            for (const auto& [code, ending] : kScans) {
                ASSERT_TRUE(root) << scene.name << ": the window went";
                const std::vector<QLineEdit*> fields = fieldsOf();
                ASSERT_LT(i, fields.size()) << scene.name;
                QPointer<QLineEdit> field = fields[i];
                const std::string where = std::string(scene.name) + " / " + field->objectName().toStdString() +
                                          " / " + code + " / " + endingName(ending);
                focusOn(field);
                const QString before = field->text();
                const Stored storedBefore = stored();
                if (SnackBar* bar = SnackBar::current(field))
                    bar->close();
                settle();
                scanEnded(QString::fromLatin1(code), ending);
                settle();
                drain();
                EXPECT_TRUE(root && root->isVisible()) << where << ": the window closed";
                if (!scene.takesScans)
                    EXPECT_EQ(QApplication::focusWidget(), field.data()) << where << ": the focus moved on";
                if (field)
                    EXPECT_EQ(field->text(), before) << where;
                EXPECT_EQ(changedTables(storedBefore, stored()), QStringList()) << where;
                if (!scene.takesScans && field)
                    expectACodeWasSaid(field, where);
            }
        }
        leave(root);
    }
}

// How a scanner's run ends when no key of its own ends it: the scanner's
// silence, a person's key (a scanner set to send no ending types its code and
// the cashier goes on), a click or the focus leaving the field.
struct RunEnd {
    enum Kind { silence, personsKey, clickSave, clickElsewhere, focusAway };
    const char* name;
    Kind kind;
    int key = 0;
};
const RunEnd kRunEnds[] = {{"silence", RunEnd::silence},
                           {"Right", RunEnd::personsKey, Qt::Key_Right},
                           {"Home", RunEnd::personsKey, Qt::Key_Home},
                           {"Backspace", RunEnd::personsKey, Qt::Key_Backspace},
                           {"Delete", RunEnd::personsKey, Qt::Key_Delete},
                           {"a click on the save", RunEnd::clickSave},
                           {"a click elsewhere", RunEnd::clickElsewhere},
                           {"the focus leaving", RunEnd::focusAway},
                           // Last: it may close the form or the table's editor.
                           {"Escape", RunEnd::personsKey, Qt::Key_Escape}};

// Calls `seen` as `target` gets an event of `type`, after the application's filters.
class Watch final : public QObject {
  public:
    Watch(QObject* target, QEvent::Type type, std::function<void()> seen)
        : _type(type), _seen(std::move(seen)) {
        if (target)
            target->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == _type)
            _seen();
        return false;
    }

  private:
    QEvent::Type _type;
    std::function<void()> _seen;
};

// The save of the form holding `root`: its own button, else its window's default one.
QAbstractButton* saveOf(QWidget* root) {
    static const char* const names[] = {"expenseSave", "collectConfirm", "dialogSave", "rateSave",
                                        "saveDraftButton", "toolbarSave", "bottomSave", "narrowSave",
                                        "transactionFormSave", "bulkEntrySave", "dialogConfirm", "saveButton",
                                        "titleSaveButton", "toolbarSaveButton", "stockDialogConfirm"};
    for (QWidget* within : {root, root->window()})
        for (const char* name : names)
            for (auto* b : within->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                if (b->isVisible())
                    return b;
    for (auto* b : root->window()->findChildren<QPushButton*>())
        if (b->isVisible() && b->isDefault())
            return b;
    return nullptr;
}

// A caption of `root` a click lands on and does nothing.
QWidget* captionOf(QWidget* root) {
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->buddy() && !label->openExternalLinks() &&
            !qobject_cast<QAbstractButton*>(label->parentWidget()) && label->rect().width() > 8)
            return label;
    return nullptr;
}

// The rows of `after` holding `code` that `before` did not hold.
QStringList rowsHolding(const QString& code, const Stored& before, const Stored& after) {
    QStringList out;
    for (const auto& [name, rows] : after)
        for (const QString& row : rows)
            if (row.contains(code) && !(before.count(name) && before.at(name).contains(row)))
                out << name + QStringLiteral(": ") + row;
    return out;
}

// Each number field of each scene, a scan sent with no ending and then ended
// by the scanner's silence, an arrow, Home, Backspace, Delete or Escape, a
// click on the form's save or elsewhere, or the focus leaving: the field holds
// again what it held before the key or press acts (so that a save saves that,
// and an empty amount is the form's own refusal), the window says a code was
// read, and the code is stored nowhere.
TEST_F(ScanIntoNumberFieldsTest, AScanEndedByAnythingElseIsNoNumber) {
    seedKuwaitiShop();
    openWindow();
    const QString code = QStringLiteral("87654321");
    int saves = 0;
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        QPointer<QWidget> root = openWide(scene);
        ASSERT_TRUE(root) << scene.name;
        const auto fieldsOf = [&] { return scene.fields ? scene.fields(root) : shownNumberFields(root); };
        const size_t fieldCount = fieldsOf().size();
        EXPECT_GE(int(fieldCount), scene.leastFields) << scene.name;
        for (size_t i = 0; i < fieldCount; ++i) {
            for (const RunEnd& end : kRunEnds) {
                SCOPED_TRACE(end.name);
                // Escape, or a save of what the fields held, may have closed the form.
                if (!root || !root->isVisible())
                    root = scene.open();
                ASSERT_TRUE(root) << scene.name << ": not opened again";
                std::vector<QLineEdit*> fields;
                // A table's editor closed by Escape opens again once its rows are back.
                if (!waitUntil([&] { return (fields = fieldsOf()).size() > i; }, 2000)) {
                    go(QStringLiteral("/"));
                    if ((root = scene.open()))
                        fields = fieldsOf();
                }
                ASSERT_LT(i, fields.size()) << scene.name;
                QPointer<QLineEdit> field = fields[i];
                const std::string where =
                    std::string(scene.name) + " / " + field->objectName().toStdString() + " / " + end.name;
                QPointer<QAbstractButton> save = end.kind == RunEnd::clickSave ? saveOf(root) : nullptr;
                QPointer<QWidget> caption = end.kind == RunEnd::clickElsewhere ? captionOf(root) : nullptr;
                if ((end.kind == RunEnd::clickSave && !save) || (end.kind == RunEnd::clickElsewhere && !caption))
                    continue;
                focusOn(field);
                if (end.kind == RunEnd::clickSave) {
                    // Empty, as a person leaves it: the save is the form's to refuse.
                    ++saves;
                    field->selectAll();
                    QTest::keyClick(field, Qt::Key_Delete);
                }
                const QString before = field->text();
                const Stored storedBefore = stored();
                if (SnackBar* bar = SnackBar::current(field))
                    bar->close();
                settle();
                // What the field holds as the key or the press reaches its target.
                QString seen = QStringLiteral("<not reached>");
                const auto look = [&] { seen = field ? field->text() : QString(); };
                std::unique_ptr<Watch> watch;
                if (end.kind == RunEnd::personsKey)
                    watch = std::make_unique<Watch>(field, QEvent::KeyPress, look);
                else if (end.kind == RunEnd::clickSave)
                    watch = std::make_unique<Watch>(save, QEvent::MouseButtonRelease, look);
                else if (end.kind == RunEnd::clickElsewhere)
                    watch = std::make_unique<Watch>(caption, QEvent::MouseButtonPress, look);
                scanEnded(code, kEndsWithNothing);
                switch (end.kind) {
                case RunEnd::silence:
                    EXPECT_TRUE(waitUntil([&] { return !field || field->text() == before; })) << where;
                    seen = before;
                    break;
                case RunEnd::personsKey:
                    personsKeyAfterAScan(end.key);
                    break;
                case RunEnd::clickSave:
                    QTest::mouseClick(save, Qt::LeftButton);
                    break;
                case RunEnd::clickElsewhere:
                    QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
                    break;
                case RunEnd::focusAway:
                    field->clearFocus();
                    seen = field->text();
                    break;
                }
                watch.reset();
                EXPECT_EQ(seen, before) << where;
                settle();
                drain();
                const Stored after = stored();
                EXPECT_EQ(rowsHolding(code, storedBefore, after), QStringList()) << where;
                if (end.kind != RunEnd::clickSave)
                    EXPECT_EQ(changedTables(storedBefore, after), QStringList()) << where;
                // Keys that leave the text alone, and a click on a caption: the field holds what it held.
                if (field && end.key != Qt::Key_Backspace && end.key != Qt::Key_Delete)
                    EXPECT_EQ(field->text(), before) << where;
                // The message, where the form is still shown and its own refusal says nothing over it.
                if (!scene.takesScans && field && field->isVisible() && end.kind != RunEnd::clickSave)
                    expectACodeWasSaid(field, where);
            }
        }
        leave(root);
    }
    EXPECT_GT(saves, 0);
}

// A person's 6, then a scan whose first key comes 0.1 to 0.7 s later (on the
// keys' stamps) and ends with Return: the 6 stays, the code goes, and the
// window says the field keeps what was typed before the code; with the scan a
// run of its own (0.7 s) the field is as it was, and says so.
TEST_F(ScanIntoNumberFieldsTest, APersonsKeyBeforeAScanStaysInTheField) {
    seedKuwaitiShop();
    openWindow();
    QWidget* dialog = expenseFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
    ASSERT_NE(amount, nullptr);
    const struct {
        int gapMs;
        QString says;
    } cases[] = {{100, NumberFieldGuard::codeReadAfterTypedText()}, {200, NumberFieldGuard::codeReadAfterTypedText()},
                 {300, NumberFieldGuard::codeReadAfterTypedText()}, {450, NumberFieldGuard::codeReadAfterTypedText()},
                 {700, NumberFieldGuard::codeReadText()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gapMs);
        focusOn(amount);
        amount->clear();
        if (SnackBar* bar = SnackBar::current(amount))
            bar->close();
        typedThenScanned(u'6', c.gapMs, QStringLiteral("12345670"), kEndsWithReturn);
        settle();
        EXPECT_EQ(amount->text(), QStringLiteral("6"));
        SnackBar* bar = SnackBar::current(amount);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(), c.says);
    }
    EXPECT_NE(NumberFieldGuard::codeReadAfterTypedText(), NumberFieldGuard::codeReadText());
    // The 6 shown is what a person's Enter records.
    QTest::qWait(150); // a person's pause before the key
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN transactions t ON t.id = "
                                    "l.transaction_id WHERE t.reference = 'EXP' AND l.debit = 6")) == 1;
    }));
}

// A scan into a field made for a code (the product's barcode, a bulk row's
// barcode cell) is its value, whatever ends it: it stays there, the window
// stays open, and no message says nothing was done.
TEST_F(ScanIntoNumberFieldsTest, AScanIntoAFieldMadeForACodeIsItsValue) {
    seedKuwaitiShop();
    openWindow();
    const Scene scenes[] = {
        {"product_barcode", [this] { return go(QStringLiteral("/products/new")); }, 1,
         [](QWidget* root) { return std::vector<QLineEdit*>{root->findChild<QLineEdit*>(QStringLiteral("mainBarcode"))}; }},
        {"bulk_entry_barcode", [this] { return pressed(go(QStringLiteral("/products/new")), "toolbarBulkEntry"); }, 1,
         [](QWidget* root) -> std::vector<QLineEdit*> {
             auto* view = root->findChild<QTableView*>();
             if (!view || view->model()->rowCount() == 0)
                 return {};
             const QModelIndex cell = view->model()->index(0, int(BulkEntryColumn::barcode));
             view->setFocus();
             view->setCurrentIndex(cell);
             view->edit(cell);
             QCoreApplication::processEvents();
             for (auto* field : view->viewport()->findChildren<QLineEdit*>())
                 if (field->isVisible())
                     return {field};
             return {};
         }},
    };
    const ScanEnding endings[] = {kEndsWithReturn, kEndsWithTab, kEndsWithLineFeed};
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        QPointer<QWidget> root = scene.open();
        ASSERT_TRUE(root);
        for (const ScanEnding& ending : endings) {
            SCOPED_TRACE(endingName(ending));
            const std::vector<QLineEdit*> fields = scene.fields(root);
            ASSERT_EQ(fields.size(), 1u);
            ASSERT_TRUE(fields.front());
            QPointer<QLineEdit> field = fields.front();
            focusOn(field);
            field->clear();
            if (SnackBar* bar = SnackBar::current(field))
                bar->close();
            const Stored before = stored();
            scanEnded(kTeaBarcode, ending);
            settle();
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), kTeaBarcode);
            EXPECT_TRUE(root && root->isVisible());
            EXPECT_EQ(changedTables(before, stored()), QStringList());
            SnackBar* bar = SnackBar::current(field);
            EXPECT_TRUE(!bar || bar->text() != NumberFieldGuard::codeReadElsewhereText());
        }
        if (root && root->isWindow() && root != window.get())
            root->close();
        settle();
    }
}

// A scan while the invoice form asks whether its typed lines may go: the
// question is not answered, and the message stands on the window beneath,
// clear of the question, so that none of its words is hidden.
TEST_F(ScanIntoNumberFieldsTest, AScanMessageHidesNoneOfAnOpenQuestion) {
    seedKuwaitiShop();
    openWindow(QSize(420, 900));
    auto* form = qobject_cast<InvoiceFormScreen*>(go(QStringLiteral("/invoices/new")));
    ASSERT_NE(form, nullptr);
    const std::vector<QLineEdit*> fields = shownNumberFields(form);
    ASSERT_FALSE(fields.empty());
    focusOn(fields.back());
    typeAsAPerson(fields.back(), QStringLiteral("3"));
    window->router().go(QStringLiteral("/"));
    QPointer<QDialog> question = shownDiscardQuestion("invoiceDiscardDialog");
    ASSERT_TRUE(question);
    ASSERT_TRUE(waitUntil([&] { return question->isAncestorOf(QApplication::focusWidget()); }));
    scanTimed(QStringLiteral("12345670"), true);
    settle();
    ASSERT_TRUE(question && question->isVisible()) << "the scan answered the question";
    EXPECT_EQ(SnackBar::current(question), nullptr);
    SnackBar* bar = SnackBar::current(window.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), NumberFieldGuard::codeReadElsewhereText());
    const QRect drawn(bar->mapToGlobal(QPoint()), bar->size());
    for (QLabel* words : question->findChildren<QLabel*>())
        if (words->isVisible() && !words->text().isEmpty())
            EXPECT_FALSE(drawn.intersects(QRect(words->mapToGlobal(QPoint()), words->size())))
                << words->text().toStdString();
    EXPECT_FALSE(drawn.intersects(question->frameGeometry()));
    answerByDefault(question);
}

// The stock count's counted field hands the tea's code to the sheet's own
// scan: the tea's line is found, and nothing is counted.
TEST_F(ScanIntoNumberFieldsTest, TheStockCountFindsTheScannedProductsLine) {
    seedKuwaitiShop();
    openWindow();
    QWidget* sheet = go(QStringLiteral("/stock-counts/") + countId);
    ASSERT_NE(sheet, nullptr);
    const std::vector<QLineEdit*> fields = countedField(sheet);
    ASSERT_EQ(fields.size(), 1u);
    focusOn(fields.front());
    scanTimed(kTeaBarcode, true);
    auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("stockCountSearch"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(waitUntil([&] { return search->text() == QStringLiteral("Tea"); })) << search->text().toStdString();
    drain();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM stock_count_lines WHERE counted_quantity IS NOT NULL")), 0);
}

// A code scanned into a line's number field adds the product, as the lines'
// product search does with that code; a code of no product adds nothing and says so.
TEST_F(ScanIntoNumberFieldsTest, TheInvoiceLinesAddTheScannedProduct) {
    seedKuwaitiShop();
    openWindow(QSize(420, 900));
    auto* form = qobject_cast<InvoiceFormScreen*>(go(QStringLiteral("/invoices/new")));
    ASSERT_NE(form, nullptr);
    const std::vector<QLineEdit*> fields = shownNumberFields(form);
    ASSERT_FALSE(fields.empty());
    const auto lines = [&] { return form->controller().lines()->size(); };
    const auto teaLines = [&] {
        int n = 0;
        for (int r = 0; r < lines(); ++r)
            n += form->controller().lines()->at(r).productId.has_value() ? 1 : 0;
        return n;
    };
    // The line's figures follow each key as it is typed: the scan's are taken back with the field.
    const auto figures = [&] {
        const InvoiceLineItem& line = form->controller().lines()->at(0);
        return std::vector<double>{line.quantity, line.unitPrice, line.discountAmount};
    };
    const std::vector<double> held = figures();
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i]->objectName().toStdString());
        focusOn(shownNumberFields(form).at(i));
        scanTimed(QStringLiteral("12345670"), true);
        EXPECT_TRUE(waitUntil([&] {
            SnackBar* bar = SnackBar::current(form);
            return bar && bar->text() == AppText::of(QLocale(QLocale::Arabic), QStringLiteral(u"لم يتم العثور على الصنف"));
        }));
        EXPECT_EQ(figures(), held);
        EXPECT_EQ(teaLines(), 0);
        if (SnackBar* bar = SnackBar::current(form))
            bar->close();
        settle();
    }
    focusOn(shownNumberFields(form).front());
    scanTimed(kTeaBarcode, true);
    EXPECT_TRUE(waitUntil([&] { return teaLines() == 1; }));
}

// A person's amount, typed at 50 to 150 ms a key, and Enter: the expense is recorded.
TEST_F(ScanIntoNumberFieldsTest, APersonsTypedAmountIsStillTaken) {
    seedKuwaitiShop();
    openWindow();
    QWidget* dialog = expenseFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
    ASSERT_NE(amount, nullptr);
    focusOn(amount);
    const QString typed = QStringLiteral("12.75");
    // The pause before each key, and before Enter: a person's pace.
    const int gaps[] = {120, 50, 150, 60, 90, 110};
    for (int i = 0; i < typed.size(); ++i) {
        QTest::qWait(gaps[i]);
        QTest::keyClick(amount, typed.at(i).toLatin1());
    }
    QTest::qWait(gaps[typed.size()]);
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE reference = 'EXP'")) == 1;
    }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN transactions t ON t.id = "
                                   "l.transaction_id WHERE t.reference = 'EXP' AND l.debit = 12.75")),
              1);
}

// Two scans 0.3 s apart with the focus in the shift's count: the first's Enter
// asks nothing, the second's answers nothing; the shift stays open.
TEST_F(ScanIntoNumberFieldsTest, TwoScansIntoTheShiftsCountCloseNothing) {
    seedKuwaitiShop();
    openWindow();
    QWidget* sheet = pressed(go(QStringLiteral("/pos")), "shiftButton");
    ASSERT_NE(sheet, nullptr);
    auto* counted = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
    ASSERT_NE(counted, nullptr);
    focusOn(counted);
    const QString held = counted->text();
    const Stored before = stored();
    scanTimed(QStringLiteral("12345670"), true);
    QTest::qWait(300); // the second scan comes 0.3 s after the first, as the scanner sends it
    scanTimed(QStringLiteral("12345670"), true);
    settle();
    drain();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(counted->text(), held);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cash_shifts WHERE closed_at IS NULL")), 1);
    EXPECT_EQ(changedTables(before, stored()), QStringList());
}

// At 420 px the expense dialog stands inside the window, its amount's caption
// and its error whole; a picture of it for a person to look at.
TEST_F(ScanIntoNumberFieldsTest, TheExpenseDialogFitsANarrowWindow) {
    seedKuwaitiShop();
    openWindow(QSize(420, 860));
    QWidget* dialog = expenseFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    // Saved with no amount: the error shows under the field.
    auto* save = dialog->findChild<QAbstractButton*>(QStringLiteral("expenseSave"));
    ASSERT_NE(save, nullptr);
    save->click();
    settle();
    EXPECT_LE(dialog->width(), window->width());
    const QRect within(window->mapToGlobal(QPoint()), window->size());
    const QRect dialogRect(dialog->mapToGlobal(QPoint()), dialog->size());
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect drawn(label->mapToGlobal(QPoint()), label->size());
        EXPECT_TRUE(dialogRect.contains(drawn)) << label->text().toStdString();
        const int needed = label->wordWrap() ? 0 : label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(needed, label->width() + 1) << label->text().toStdString();
    }
    EXPECT_TRUE(within.contains(QRect(dialog->mapToGlobal(QPoint()), dialog->size())));
    shootWindowWith(window.get(), dialog, QStringLiteral("expense_dialog_420_ar"));
}


// A dialog or sheet that books on Enter, filled in so that it would.
struct Booking {
    const char* name;
    std::function<QWidget*()> open;
    // Where a person's Enter books; by default the first amount, else the first part.
    const char* enterOn = nullptr;
    // A person's Enter asks first, a question whose other answer books.
    bool asks = false;
    // The parts that can hold the focus, nothing among them.
    size_t leastParts = 4;
};

// Each dialog and sheet that books, records or starts something on Enter,
// filled in: a scan with the focus on each of its parts that can hold it, and
// with nothing focused, leaves it open, stores nothing and says a code was read.
TEST_F(ScanIntoNumberFieldsTest, AScanWhereverTheFocusIsBooksNothing) {
    seedKuwaitiShop();
    openWindow();
    // Every empty amount gets one: Enter would book it.
    const auto filled = [](QWidget* root) {
        if (root)
            for (QLineEdit* field : shownNumberFields(root))
                if (field->text().trimmed().isEmpty())
                    field->setText(QStringLiteral("7"));
        return root;
    };
    const Booking bookings[] = {
        {"debt_payment",
         [this]() -> QWidget* {
             auto* debts = qobject_cast<DebtsScreen*>(go(QStringLiteral("/debts")));
             if (!debts || !waitUntil([&] { return debts->list(0)->model()->size() > 0; }))
                 return nullptr;
             const DebtListRow row = debts->list(0)->model()->rowAt(0);
             return opened([&] { debts->openPayment(row); });
         }},
        {"new_debt",
         [this, filled]() -> QWidget* {
             QWidget* root = filled(pressed(go(QStringLiteral("/debts")), "newDebtFab"));
             auto* dialog = root ? root->findChild<AddDebtDialog*>() : nullptr;
             if (!dialog || !waitUntil([&] { return dialog->contactChoice()->findData(customer) >= 0; }))
                 return nullptr;
             dialog->contactChoice()->setCurrentIndex(dialog->contactChoice()->findData(customer));
             return root;
         }},
        {"expense_from_the_dashboard", [this, filled] { return filled(expenseFromTheDashboard()); }},
        {"expense_from_the_drawer", [this, filled] { return filled(pressed(go(QStringLiteral("/pos")), "expenseButton")); }},
        {"shift_close", [this, filled] { return filled(pressed(go(QStringLiteral("/pos")), "shiftButton")); },
         nullptr, true},
        {"collect", [this, filled] { return filled(pressed(go(QStringLiteral("/contacts/") + customer), "detailCollect")); }},
        {"exchange_rate", [this, filled] { return filled(pressed(go(QStringLiteral("/exchange-rates")), "recordRateFab")); }},
        // The next month, with no run yet, is chosen: Enter creates its run.
        {"new_payroll_run",
         [this]() -> QWidget* {
             QWidget* root = pressed(go(QStringLiteral("/payroll")), "newPayrollRunButton");
             auto* month = root ? root->findChild<QComboBox*>(QStringLiteral("newRunMonth")) : nullptr;
             if (!month)
                 return nullptr;
             focusOn(month);
             QTest::keyClick(month, Qt::Key_Down);
             return root;
         },
         "newRunMonth"},
        {"advance", [this, filled] { return filled(pressed(go(QStringLiteral("/employees/") + employee), "newAdvanceButton")); }},
        {"invoice_payment", [this, filled] { return filled(pressed(freshSaleDetails(), "recordPaymentButton")); }},
        // No default button: Enter books only on the confirm button itself.
        {"sales_return",
         [this]() -> QWidget* {
             QWidget* root = pressed(freshSaleDetails(), "salesReturnButton");
             auto* all = root ? root->findChild<QAbstractButton*>(QStringLiteral("returnAll")) : nullptr;
             if (!all)
                 return nullptr;
             all->click();
             settle();
             return root;
         },
         "salesReturnConfirm"},
        {"stock_in", [this, filled] { return filled(pressed(go(QStringLiteral("/products/") + product), "detailStockInButton")); }},
        {"claim_settlement", [this, filled] { return filled(claimSettlement()); }},
        {"start_stock_count", [this] { return pressed(go(QStringLiteral("/stock-counts")), "newStockCountButton"); },
         "stockCountCategory"},
        // The counter with its shift closed offers to start one (last: the rows before sell in it).
        {"start_shift",
         [this]() -> QWidget* {
             {
                 AllowDatabaseOnUiThread closing;
                 ShiftService& shifts = books().read(shiftServiceProvider);
                 if (const auto open = shifts.openShift(QStringLiteral("t1")))
                     shifts.closeShift({.shiftId = open->id, .countedBalance = 0});
             }
             QWidget* root = pressed(go(QStringLiteral("/pos")), "shiftButton");
             auto* start = root ? root->findChild<QAbstractButton*>(QStringLiteral("startShiftButton")) : nullptr;
             return start && waitUntil([&] { return start->isVisible() && start->isEnabled(); }) ? root : nullptr;
         },
         "startShiftButton", false, 3},
    };
    const QStringList notices = {NumberFieldGuard::codeReadText(), NumberFieldGuard::codeReadElsewhereText()};
    // The parts that can hold the focus, in the order found, and nothing.
    // A radio button of a group is one: Qt takes Tab from the unchosen ones
    // while another has the focus, and arrows still reach them.
    const auto partsOf = [](QWidget* root) {
        std::vector<QWidget*> parts;
        for (QWidget* part : root->findChildren<QWidget*>())
            if (part->isVisible() && part->isEnabled() &&
                ((part->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(part)))
                parts.push_back(part);
        parts.push_back(nullptr);
        return parts;
    };
    for (const Booking& booking : bookings) {
        SCOPED_TRACE(booking.name);
        QPointer<QWidget> root = booking.open();
        ASSERT_TRUE(root) << booking.name;
        const size_t partCount = partsOf(root).size();
        EXPECT_GE(partCount, booking.leastParts) << booking.name;
        for (size_t i = 0; i < partCount; ++i) {
            // A scan that closed the window has failed already; the next part is tried anew.
            if (!root || !root->isVisible())
                root = booking.open();
            if (!root) {
                ADD_FAILURE() << booking.name << ": not opened again";
                break;
            }
            const std::vector<QWidget*> parts = partsOf(root);
            ASSERT_LT(i, parts.size()) << booking.name;
            QPointer<QWidget> part = parts[i];
            const std::string where = std::string(booking.name) + " / " +
                                      (part ? part->metaObject()->className() + (" " + part->objectName().toStdString())
                                            : std::string("nothing"));
            if (part) {
                focusOn(part);
            } else {
                root->activateWindow();
                QApplication::setActiveWindow(root);
                if (QWidget* focus = QApplication::focusWidget())
                    focus->clearFocus();
                settle();
            }
            if (SnackBar* bar = SnackBar::current(root))
                bar->close();
            const Stored before = stored();
            scanTimed(QStringLiteral("12345670"), true);
            settle();
            drain();
            EXPECT_TRUE(root && root->isVisible()) << where << ": the window closed";
            EXPECT_EQ(changedTables(before, stored()), QStringList()) << where;
            SnackBar* bar = nullptr;
            EXPECT_TRUE(waitUntil([&] { return root && (bar = SnackBar::current(root)) && notices.contains(bar->text()); }))
                << where;
        }
        // A person's Enter in the first amount (or the first part) books: the
        // row was filled so that a scan could have booked.
        if (!root || !root->isVisible())
            root = booking.open();
        ASSERT_TRUE(root) << booking.name;
        const std::vector<QLineEdit*> amounts = shownNumberFields(root);
        QWidget* enterOn = booking.enterOn ? root->findChild<QWidget*>(QString::fromLatin1(booking.enterOn))
                           : amounts.empty() ? partsOf(root).front()
                                             : amounts.front();
        ASSERT_TRUE(enterOn) << booking.name;
        focusOn(enterOn);
        const Stored before = stored();
        QTest::qWait(150); // a person's pause before the key
        if (booking.asks) {
            QPointer<QWidget> question = opened([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
            auto* asked = qobject_cast<AppDialog*>(question.data());
            EXPECT_TRUE(asked && asked->isQuestion()) << booking.name << ": a person's Enter asked nothing";
            if (question)
                question->close();
            settle();
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(waitUntil([&] { return !changedTables(before, stored()).isEmpty(); }))
                << booking.name << ": a person's Enter booked nothing";
        }
        if (root && root->isWindow() && root != window.get())
            root->close();
        settle();
    }
}

// The debt's payment opens with the whole remaining amount filled in: the
// keys start in that amount, all of it chosen.
TEST_F(ScanIntoNumberFieldsTest, ThePaymentOfADebtOpensInItsAmount) {
    seedKuwaitiShop();
    openWindow();
    auto* debts = qobject_cast<DebtsScreen*>(go(QStringLiteral("/debts")));
    ASSERT_NE(debts, nullptr);
    ASSERT_TRUE(waitUntil([&] { return debts->list(0)->model()->size() > 0; }));
    const DebtListRow row = debts->list(0)->model()->rowAt(0);
    QWidget* dialog = opened([&] { debts->openPayment(row); });
    ASSERT_NE(dialog, nullptr);
    auto* payment = dialog->findChild<RecordPaymentDialog*>();
    ASSERT_NE(payment, nullptr);
    QLineEdit* amount = payment->amount()->lineEdit();
    // As a person types a dinar amount: with its fils.
    EXPECT_EQ(amount->text(), QStringLiteral("20.000"));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == amount; }));
    EXPECT_EQ(amount->selectedText(), amount->text());
}

// The counter with no shift open, its sheet offering to start one: a scan
// there starts none, and the window says a code was read.
TEST_F(ScanIntoNumberFieldsTest, AScanStartsNoShift) {
    seedKuwaitiShop(false);
    openWindow();
    QPointer<QWidget> sheet = pressed(go(QStringLiteral("/pos")), "shiftButton");
    ASSERT_NE(sheet, nullptr);
    auto* start = sheet->findChild<QAbstractButton*>(QStringLiteral("startShiftButton"));
    ASSERT_TRUE(start && waitUntil([&] { return start->isVisible() && start->isEnabled(); }));
    focusOn(start);
    for (int scan = 0; scan < 2; ++scan) {
        scanTimed(kTeaBarcode, true);
        settle();
    }
    drain();
    SnackBar* bar = nullptr;
    EXPECT_TRUE(waitUntil([&] { return sheet && (bar = SnackBar::current(sheet)) != nullptr; }));
    if (bar)
        EXPECT_EQ(bar->text(), NumberFieldGuard::codeReadElsewhereText());
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cash_shifts")), 0);
}

// A scanner set to end its codes with nothing: the run is judged when it
// pauses, and the field gets back what it held. Keys a held key repeats are
// a person's, however fast.
TEST_F(ScanIntoNumberFieldsTest, ARunWithNoEndingKeyIsJudgedWhenItPauses) {
    seedKuwaitiShop();
    openWindow();
    const Scene scenes[] = {
        {"expense_amount", [this] { return expenseFromTheDashboard(); }},
        {"product_price", [this] { return go(QStringLiteral("/products/new")); }},
        {"invoice_line_price", [this] { return go(QStringLiteral("/invoices/new")); }, 1,
         cellOf(InvoiceLinesModel::unitPriceColumn), true},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        QPointer<QWidget> root = scene.open();
        ASSERT_TRUE(root);
        const std::vector<QLineEdit*> fields = scene.fields ? scene.fields(root) : shownNumberFields(root);
        ASSERT_FALSE(fields.empty());
        QPointer<QLineEdit> field = fields.back();
        focusOn(field);
        const QString held = field->text();
        const Stored before = stored();
        scanEnded(QStringLiteral("12345670"), kEndsWithNothing);
        EXPECT_TRUE(waitUntil([&] { return !field || field->text() == held; })) << field->text().toStdString();
        settle();
        drain();
        EXPECT_EQ(changedTables(before, stored()), QStringList());
        if (!scene.takesScans) {
            SnackBar* bar = nullptr;
            EXPECT_TRUE(waitUntil([&] { return (bar = SnackBar::current(root)) != nullptr; }));
            if (bar)
                EXPECT_EQ(bar->text(), NumberFieldGuard::codeReadText());
        }
        if (root && root->isWindow() && root != window.get())
            root->close();
        settle();
    }
    // A held 1, repeated every 30 ms, then Enter: the amount is the person's, and recorded.
    QWidget* dialog = expenseFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
    ASSERT_NE(amount, nullptr);
    focusOn(amount);
    ulong stamp = scannerClock() += 1000;
    for (int i = 0; i < 10; ++i, stamp += 30) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), i > 0);
        press.setTimestamp(stamp);
        QApplication::sendEvent(amount, &press);
    }
    EXPECT_EQ(amount->text(), QStringLiteral("1111111111"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    enter.setTimestamp(stamp);
    QApplication::sendEvent(amount, &enter);
    EXPECT_TRUE(waitUntil([&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN transactions t ON t.id = "
                                    "l.transaction_id WHERE t.reference = 'EXP' AND l.debit = 1111111111")) == 1;
    }));
}

} // namespace scan_into_number_fields_tests
} // namespace tamvoria::test
