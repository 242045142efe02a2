// The number fields a screen fills with a figure, read as a person types it in
// a Kuwaiti shop (three decimals) and a Sudanese one (two): money at the
// company currency's decimals ("12.750", "0.000"), quantities and percents
// without a point when whole ("1", "5"), and the shop's currency sign beside
// an amount, never a dollar.
#include "../accounts/books_screen_fixture.h"
#include "../discard_question_support.h"
#include "core/config/currencies.h"
#include "core/theme/app_icons.h"
#include "presentation/screens/contacts/contact_detail_screen.h"
#include "presentation/screens/contacts/debt_dialogs.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/contacts/collect_dialog.h"
#include "providers/invoices/invoice_lines_model.h"
#include "repositories/employee_repository.h"
#include "repositories/product_repository.h"
#include "services/debt_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>

namespace tamvoria::test {
namespace figures_as_typed_tests {

// One field of one screen, and what it reads in each shop.
struct FieldCase {
    // The first two strings only name the case in a failure message; nothing looks a widget up by
    // them.
    QString screen;
    QString field;
    // Expected text when the company runs in KWD. The field below it is the expected text for the
    // other currency, so a case whose figure does not depend on the currency, such as a quantity,
    // carries the same string twice.
    QString kuwaiti;
    QString sudanese;
    std::function<QString()> read; // the field's text (or hint) once its screen shows; empty when it did not
};

// Seeds one company, opens one window and walks a list of cases through it in order. A case reads
// whatever the window shows at that moment, so some of them continue on the screen that the case
// before left open.
class FiguresAsTypedTest : public BooksScreenFixture {
  protected:
    // The company in `currency` with a customer who owes 12.750 (credit
    // limit 1500.5, coverage 80 %), an employee paid 2500.5 with no
    // allowances, and a product taxed at 5 % sold by the box of 12 at 12.750.
    void seed(const QString& currency) {
        // The company comes first because every record below is created under tenant "t1" or
        // refers to a record that is.
        seedCompany(currency);
        seedChart();
        // Lives until the end of this function, so it covers all the repository and service calls
        // that follow on the test's own thread.
        AllowDatabaseOnUiThread seeding;
        amna = books()
                   .read(contactRepositoryProvider)
                   .createContact({.tenantId = QStringLiteral("t1"),
                                   .name = QStringLiteral("Amna"),
                                   .contactType = QStringLiteral("customer"),
                                   .creditLimit = 1500.5,
                                   .defaultCoveragePercent = 80})
                   .id;
        // The debt needs the contact's id, so it follows the contact. This one record is what both
        // the payment dialog and the collection dialog read their 12.75 from, and it is in the
        // shop's own currency.
        books()
            .read(debtServiceProvider)
            .createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                         .contactId = amna,
                                         .debtType = QStringLiteral("receivable"),
                                         .amount = 12.75,
                                         .currency = currency,
                                         .debtDate = clock.now()}});
        employee = books()
                       .read(employeeRepositoryProvider)
                       .createEmployee(QStringLiteral("t1"), {.name = QStringLiteral("Osman"),
                                                              .hireDate = clock.now().addDays(-10),
                                                              .basicSalary = 2500.5})
                       .id;
        // The unit price and the box price are both 12.75, which has two significant decimals:
        // three-decimal text must add a zero ("12.750") while two-decimal text shows it unchanged
        // ("12.75").
        ProductRepository& products = books().read(productRepositoryProvider);
        const Product made = products.createProduct({.currency = currency,
                                                     .name = QStringLiteral("Tea"),
                                                     .tenantId = QStringLiteral("t1"),
                                                     .taxRate = 5,
                                                     .unitPrice = 12.75});
        // The units are saved against the product returned by the create call, so that call has to
        // come first. The box is the only unit given, which makes it index 0 on the edit form.
        products.saveUnitsAndBarcodes(
            made, {}, {{.unitName = QStringLiteral("box"), .factor = 12, .salePrice = 12.75}});
        // Read back after the units are saved, since the value returned by the create call
        // predates them. The shared pointer is what the invoice form's controller is given when a
        // line's product is chosen.
        tea = std::make_shared<const Product>(*products.getProduct(made.id));
        // A second product with both a dispensing unit and a pack unit, so that its detail page
        // has a price for each to put in a tile. Only its id is kept, as the page is reached by
        // address.
        rice = products
                   .createProduct({.currency = currency,
                                   .name = QStringLiteral("Rice"),
                                   .tenantId = QStringLiteral("t1"),
                                   .taxRate = 5,
                                   .unitPrice = 6.5,
                                   .dispensingUnit = QStringLiteral("kg"),
                                   .dispensingUnitFactor = 5,
                                   .dispensingUnitPrice = 1.25,
                                   .packUnit = QStringLiteral("sack"),
                                   .packUnitFactor = 10,
                                   .packUnitPrice = 60.5})
                   .id;
        warehouse = books()
                        .read(inventoryRepositoryProvider)
                        .createWarehouse({.code = QStringLiteral("W1"),
                                          .name = QStringLiteral("Store"),
                                          .tenantId = QStringLiteral("t1")})
                        .id;
    }
    // The glyph's shape, whatever its colour: the label draws the dollar sign.
    static bool drawsDollar(const QLabel* label) {
        // Both images are brought to the same 32-bit format so that the alpha of a pixel means the
        // same in each. Only alpha is compared below, which is why the black used for the
        // reference does not matter.
        const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage dollar = AppIcons::pixmap(AppIcon::attachMoney, label->width(), Qt::black)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        // A different size counts as a different icon. The check also keeps the loops in bounds,
        // because they walk the reference's width and height while reading both images.
        if (shown.isNull() || shown.size() != dollar.size())
            return false;
        int inked = 0, differing = 0;
        for (int y = 0; y < dollar.height(); ++y)
            for (int x = 0; x < dollar.width(); ++x) {
                // An alpha above 128 counts as ink, which turns soft antialiased edges into a
                // plain yes or no.
                const bool a = qAlpha(shown.pixel(x, y)) > 128, b = qAlpha(dollar.pixel(x, y)) > 128;
                inked += b;
                // Counts mismatches both ways: ink missing from the label and ink that the
                // reference lacks. A solid shape covering the dollar sign therefore does not pass
                // as one.
                differing += a != b;
            }
        // Fewer mismatches than a tenth of the reference's ink still counts as the same glyph.
        // With 200 inked pixels, 19 mismatches pass (190 < 200) and 20 do not (200 < 200 is
        // false). A blank reference matches nothing.
        return inked > 0 && differing * 10 < inked;
    }
    // "$" for each named part whose icon is the dollar sign, "-" for the others.
    static QString dollarsIn(QWidget* screen, const std::vector<const char*>& parts) {
        // One character per part, in the order asked, so three parts without a dollar give "---".
        // If the screen or any part is missing the result is empty instead, which keeps "not
        // found" apart from "found, and no dollar".
        QString out;
        for (const char* name : parts) {
            auto* part = screen ? screen->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
            if (!part)
                return QString();
            bool dollar = false;
            // Searches labels at any depth inside the part, and one dollar among them is enough.
            // Labels without a pixmap, such as plain text, are skipped.
            for (const QLabel* label : part->findChildren<const QLabel*>())
                dollar = dollar || (!label->pixmap().isNull() && drawsDollar(label));
            out += dollar ? u'$' : u'-';
        }
        return out;
    }

    // Goes to a location and returns its screen once it is current. On a timeout it records a
    // failure and returns null, so the cases can still end with an empty text. It leaves through
    // the discarding helper because earlier cases change forms, for instance by choosing a product
    // on the invoice.
    QWidget* show(const QString& location, const char* screenName) {
        goDiscardingTyped(window->router(), location);
        QWidget* screen = nullptr;
        // The assignment inside the condition is deliberate: each poll stores its result, so the
        // last one is still in hand after the wait. EXPECT is used because ASSERT can't return
        // from a function with a result.
        EXPECT_TRUE(waitUntil([&] { return (screen = current(screenName)) != nullptr; })) << screenName;
        settle();
        return screen;
    }
    // Dialogs are looked for among the application's top-level widgets, not under the current
    // screen. Visibility is required too, so a hidden widget of the same name does not end the
    // wait. Null after a timeout, with the failure recorded.
    static QWidget* dialogNamed(const char* name) {
        QWidget* shown = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name) && w->isVisible())
                    shown = w;
            return shown != nullptr;
        })) << name;
        return shown;
    }
    // Rejects every visible dialog, which ends it as cancelled, so the figures are read without
    // the dialog being accepted. Hidden dialogs and other top-level windows are left alone.
    static void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
    }
    // Empty for a missing parent, a missing field and a field with no text alike. Cases poll on
    // this: waiting for a non-empty result covers both the field appearing and its value being
    // filled in.
    static QString textOf(QWidget* under, const char* name) {
        auto* field = under ? under->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
        return field ? field->text() : QString();
    }
    // A cell of the invoice form's lines table as its editor starts.
    QString invoiceCell(int column) {
        // Takes the form that is already current and does not open one, so an earlier case must
        // have shown it. Without the form or its table the text is empty.
        QWidget* form = current("invoiceFormScreen");
        auto* table = form ? form->findChild<QTableView*>(QStringLiteral("linesTable")) : nullptr;
        // The edit role is what an item view hands its editor, so this is the text a person would
        // start typing over, which can differ from the cell's display text. Row 0 is the first
        // line of the invoice.
        return table ? table->model()->index(0, column).data(Qt::EditRole).toString() : QString();
    }
    QWidget* verifier(const QString& currency) {
        // The amount travels as the number 12.75, not as text, so the decimals seen in the field
        // are the screen's own work. The currency goes with it.
        window->router().push(QStringLiteral("/verify-transfer"),
                              QVariantMap{{QStringLiteral("invoiceId"), QStringLiteral("inv")},
                                          {QStringLiteral("expectedAmount"), 12.75},
                                          {QStringLiteral("currency"), currency}});
        QWidget* screen = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (screen = current("transferVerifierScreen")) != nullptr; }));
        settle();
        return screen;
    }

    // Builds the whole list before anything is read; each lambda touches the window only when
    // called. The order is part of the test: the three invoice cases share one form, and the
    // second transfer case reads the screen opened by the first.
    std::vector<FieldCase> cases(const QString& currency) {
        const QString symbol = currencySymbolIn(QLocale(QLocale::Arabic), currency);
        return {
            {QStringLiteral("invoice form"), QStringLiteral("a new line's quantity"), QStringLiteral("1"),
             QStringLiteral("1"),
             [this] {
                 // The only invoice case that opens the form. The next two rely on it staying
                 // current.
                 show(QStringLiteral("/invoices/new"), "invoiceFormScreen");
                 return invoiceCell(InvoiceLinesModel::quantityColumn);
             }},
            {QStringLiteral("invoice form"), QStringLiteral("a new line's tax"), QStringLiteral("0"),
             QStringLiteral("0"), [this] { return invoiceCell(InvoiceLinesModel::taxColumn); }},
            {QStringLiteral("invoice form"), QStringLiteral("the tax of a product taxed at 5 %"),
             QStringLiteral("5"), QStringLiteral("5"),
             [this] {
                 auto* form = qobject_cast<InvoiceFormScreen*>(current("invoiceFormScreen"));
                 if (!form)
                     return QString();
                 // Choosing the product on row 0 is what moves the tax cell from the "0" read by
                 // the case before to the product's 5. Reordering these two cases would break the
                 // first of them.
                 form->controller().chooseProduct(0, tea);
                 settle();
                 return invoiceCell(InvoiceLinesModel::taxColumn);
             }},
            {QStringLiteral("product form"), QStringLiteral("the price of a box"), QStringLiteral("12.750"),
             QStringLiteral("12.75"),
             [this] {
                 QWidget* form = show(QStringLiteral("/products/") + tea->id + QStringLiteral("/edit"),
                                      "productFormScreen");
                 // The screen can be current before its stored values are in the fields, so the
                 // price is waited for. The "0" in the name is the box, the product's one saved
                 // unit.
                 if (!waitUntil([&] { return !textOf(form, "unitPrice0").isEmpty(); }))
                     return QString();
                 return textOf(form, "unitPrice0");
             }},
            {QStringLiteral("product detail"), QStringLiteral("the sign beside its prices and its tax"),
             QStringLiteral("---"), QStringLiteral("---"),
             [this] {
                 QWidget* page = show(QStringLiteral("/products/") + rice, "productDetailScreen");
                 // The tile's presence is used as the sign that the product's details have been
                 // laid out; reading earlier would give an empty result for a missing part.
                 if (!waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("tilePackPrice")); }))
                     return QString();
                 return dollarsIn(page, {"tileDispensingPrice", "tilePackPrice", "tileTax"});
             }},
            {QStringLiteral("warehouse detail"), QStringLiteral("the sign over its total value"),
             QStringLiteral("-"), QStringLiteral("-"),
             [this] {
                 QWidget* page = show(QStringLiteral("/warehouses/") + warehouse, "warehouseDetailScreen");
                 // The total's label is looked up only to prove that the card has its content.
                 // Without this, a card lacking the total would also yield "-" and pass.
                 auto* total = page ? page->findChild<QLabel*>(QStringLiteral("warehouseTotalValue")) : nullptr;
                 return total ? dollarsIn(page, {"warehouseStatsCard"}) : QString();
             }},
            {QStringLiteral("debts"), QStringLiteral("the payment dialog's amount"), QStringLiteral("12.750"),
             QStringLiteral("12.75"),
             [this] {
                 auto* debts = qobject_cast<DebtsScreen*>(show(QStringLiteral("/debts"), "debtsScreen"));
                 if (!debts || !waitUntil([&] {
                         // Loaded is not enough by itself: an empty list can be loaded too, and
                         // the next step takes row 0.
                         return debts->list(0)->isLoaded() && debts->list(0)->model()->size() > 0;
                     }))
                     return QString();
                 // The company was seeded with a single debt, so the first row is the 12.75 one.
                 debts->openPayment(debts->list(0)->model()->rowAt(0));
                 // The named window is a shell around the dialog's content, so the typed dialog is
                 // searched for among its children.
                 QWidget* shell = dialogNamed("recordPaymentDialog");
                 auto* dialog = shell ? shell->findChild<RecordPaymentDialog*>() : nullptr;
                 // The text is copied out before the dialogs are closed, so nothing is read from a
                 // dialog already dismissed. Closing them also leaves the window free for the next
                 // case.
                 const QString text = dialog ? dialog->amount()->text() : QString();
                 closeDialogs();
                 return text;
             }},
            {QStringLiteral("contact"), QStringLiteral("the collection's amount"), QStringLiteral("12.750"),
             QStringLiteral("12.75"),
             [this] {
                 auto* detail = qobject_cast<ContactDetailScreen*>(
                     show(QStringLiteral("/contacts/") + amna, "contactDetailScreen"));
                 // The screen is current before its contact is necessarily there, and collecting
                 // starts from that contact, so the wait is for the contact itself.
                 if (!detail || !waitUntil([&] { return detail->shown().has_value(); }))
                     return QString();
                 detail->collect();
                 QWidget* shell = dialogNamed("collectDialog");
                 auto* dialog = shell ? shell->findChild<CollectDialog*>() : nullptr;
                 // Waits for a selected currency as well as for the data, since the decimals of
                 // the amount depend on which currency is chosen.
                 if (!dialog || !waitUntil([&] { return dialog->isLoaded() && dialog->selectedCurrency(); }))
                     return QString();
                 settle();
                 const QString text = dialog->amountField()->text();
                 closeDialogs();
                 return text;
             }},
            {QStringLiteral("transfer check"), QStringLiteral("the expected amount and its sign"),
             QStringLiteral("12.750 د.ك"), QStringLiteral("12.75 ج.س"),
             [this, currency] {
                 QWidget* screen = verifier(currency);
                 auto* suffix = screen ? screen->findChild<QLabel*>(QStringLiteral("amountSuffix")) : nullptr;
                 // Joins number and sign with a space, as in "12.75" and the pound's sign. A
                 // missing sign leaves a trailing space and a missing field a leading one, and
                 // neither equals the expected text.
                 return textOf(screen, "amountField") + u' ' + (suffix ? suffix->text() : QString());
             }},
            {QStringLiteral("transfer check"), QStringLiteral("the sign inside the amount field"),
             QStringLiteral("banknotes"), QStringLiteral("banknotes"),
             [this] {
                 // Reads the screen pushed by the case before and does not open its own.
                 QWidget* screen = current("transferVerifierScreen");
                 auto* field =
                     screen ? screen->findChild<QLineEdit*>(QStringLiteral("amountField")) : nullptr;
                 if (!field || field->actions().isEmpty())
                     return QString();
                 // The images are compared whole, colour included, so the reference icons must be
                 // drawn in the same muted tone that the field's parent yields. This is stricter
                 // than the alpha comparison used for labels.
                 const QColor tone = mutedTextColor(field->parentWidget());
                 const auto drawn = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
                 const QImage shown = drawn(field->actions().front()->icon());
                 // The dollar is tested for first and given its own answer, so a failure message
                 // tells a dollar sign from some other icon, which reads "?".
                 if (shown == drawn(AppIcons::icon(AppIcon::attachMoney, 20, tone)))
                     return QStringLiteral("$");
                 return shown == drawn(AppIcons::icon(AppIcon::payments, 20, tone))
                            ? QStringLiteral("banknotes")
                            : QStringLiteral("?");
             }},
            {QStringLiteral("new contact"), QStringLiteral("the credit limit's hint"),
             QStringLiteral("0.000"), QStringLiteral("0.00"),
             [this] {
                 QWidget* form = show(QStringLiteral("/contacts/new"), "contactFormScreen");
                 auto* credit =
                     form ? form->findChild<LabelledField*>(QStringLiteral("field_creditLimit")) : nullptr;
                 // A new contact has no limit yet, so the figure is in the placeholder and not in
                 // the text.
                 return credit ? credit->lineEdit()->placeholderText() : QString();
             }},
            {QStringLiteral("contact form"), QStringLiteral("the credit limit and the coverage"),
             QStringLiteral("1500.500|80"), QStringLiteral("1500.50|80"),
             [this] {
                 QWidget* form =
                     show(QStringLiteral("/contacts/") + amna + QStringLiteral("/edit"), "contactFormScreen");
                 // Builds the object name from the key, so "coverage" looks for "field_coverage".
                 // Empty when the form or the holder is absent.
                 const auto field = [form](const char* key) {
                     auto* holder = form ? form->findChild<LabelledField*>(QStringLiteral("field_") +
                                                                           QString::fromLatin1(key))
                                         : nullptr;
                     return holder ? holder->text() : QString();
                 };
                 // The limit stands for the whole form here: once it is filled, the coverage is
                 // read without a wait of its own.
                 if (!waitUntil([&] { return !field("creditLimit").isEmpty(); }))
                     return QString();
                 // One string checks both rules at once: 1500.5 gains the currency's decimals
                 // ("1500.500") while the percent stays whole ("80").
                 return field("creditLimit") + u'|' + field("coverage");
             }},
            {QStringLiteral("employee form"), QStringLiteral("the salary and the allowances"),
             QStringLiteral("2500.500|0.000"), QStringLiteral("2500.50|0.00"),
             [this] {
                 QWidget* form = show(QStringLiteral("/employees/") + employee + QStringLiteral("/edit"),
                                      "employeeFormScreen");
                 if (!waitUntil([&] { return !textOf(form, "employeeBasicSalary").isEmpty(); }))
                     return QString();
                 // No allowances were seeded, yet the field is expected to hold a written zero
                 // such as "0.000" as its text, not an empty field with a hint.
                 return textOf(form, "employeeBasicSalary") + u'|' + textOf(form, "employeeAllowances");
             }},
            {QStringLiteral("journal entry"),
             QStringLiteral("the debit's hint, and 25 typed after a line is added"),
             QStringLiteral("0.000|25.000"), QStringLiteral("0.00|25.00"),
             [this] {
                 QWidget* form = show(QStringLiteral("/transactions/new"), "transactionFormScreen");
                 auto* debit = form ? form->findChild<QLineEdit*>(QStringLiteral("debitField")) : nullptr;
                 if (!debit)
                     return QString();
                 // Taken while the field is still untouched; it becomes the part before the bar.
                 const QString hint = debit->placeholderText();
                 // Typed without decimals on purpose: the expected "25.000" or "25.00" shows that
                 // the figure was rewritten by the time a line had been added.
                 debit->setText(QStringLiteral("25"));
                 click(form, "addLineButton");
                 // The first line's card is found again by name after the click, so the reading
                 // does not depend on the earlier pointer still being the field on screen.
                 QWidget* first = form->findChild<QWidget*>(QStringLiteral("lineCard_0"));
                 return hint + u'|' + textOf(first, "debitField");
             }},
        };
    }

    void expectFigures(const QString& currency) {
        // Seeding comes before the window opens and before any case runs, because the addresses
        // the cases visit are built from the ids it stores.
        seed(currency);
        // Arabic is the interface language in both shops, which is why the expected currency signs
        // are in Arabic script. If the dashboard does not appear, the assertion leaves the
        // function and no case is tried.
        ASSERT_NE(openAt(QStringLiteral("/"), "dashboardScreen", QLocale(QLocale::Arabic),
                         AppThemePreference::light, QSize(1440, 900)),
                  nullptr);
        for (const FieldCase& c : cases(currency)) {
            // Any currency other than KWD takes the Sudanese column, so a third shop would need a
            // column of its own.
            const QString expected = currency == u"KWD" ? c.kuwaiti : c.sudanese;
            // A mismatch is recorded and the walk goes on, so one run reports all the wrong
            // fields. No case expects an empty text, so a read that gave up with one fails here.
            EXPECT_EQ(c.read(), expected)
                << currency.toStdString() << ": " << c.screen.toStdString() << ", " << c.field.toStdString();
        }
    }

    // Ids and the product stored by the seeding step. The cases reach them through the captured
    // object when they run, not when the list is built.
    QString amna, employee;
    std::shared_ptr<const Product> tea;
    QString rice, warehouse;
};

// Here 12.75 must read "12.750", and an unset amount "0.000".
TEST_F(FiguresAsTypedTest, AKuwaitiShopsFieldsHoldTheDinarWithItsFils) {
    expectFigures(QStringLiteral("KWD"));
}

// The same walk with two decimals: 2500.5 must read "2500.50", and an unset amount "0.00".
TEST_F(FiguresAsTypedTest, ASudaneseShopsFieldsHoldThePoundWithItsPiastres) {
    expectFigures(QStringLiteral("SDG"));
}

} // namespace figures_as_typed_tests
} // namespace tamvoria::test
