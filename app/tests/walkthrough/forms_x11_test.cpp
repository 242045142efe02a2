// The forms on a real X11 display, typed into by xdotool (keyboard events from
// the X server, not from QTest) as a person without a mouse would: the product
// form's expiry date typed and its calendar opened and closed by the keys,
// then saved by Ctrl+S; the invoice form's lines walked by Tab and one
// removed by Delete on its delete control; and the
// invoice list in either pane of a split view, also after the split is turned
// off and on and after Ctrl+Tab; a scanner's code into the product's price,
// ended by Tab, a line feed, nothing, an arrow or a click on the save, is no price. Runs only on the xcb
// platform with xdotool:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1440x900x24" ./app/tests/quorvane_tests --gtest_filter='FormsX11*'
#include "../accounts/books_screen_fixture.h"
#include "core/router/app_router.h"
#include "core/workspace/workspace_state.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/screens/products/product_form_screen.h"
#include "presentation/widgets/common/autocomplete_field.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/widgets/shell/main_shell.h"
#include "providers/business_profile_provider.h"
#include "repositories/product_repository.h"
#include "rows_shown.h"
#include "stocked_product.h"
#include "window_shots.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>

namespace tamvoria::test {
namespace forms_x11_tests {

class FormsX11Test : public BooksScreenFixture {
  protected:
    void SetUp() override {
        BooksScreenFixture::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb") || xdotoolPath.isEmpty())
            GTEST_SKIP() << "needs the xcb platform (Xvfb) and xdotool";
        make(); // the calendar dialog of the product, not a recording one
    }
    bool xdotool(const QStringList& arguments) {
        QProcess process;
        process.start(xdotoolPath, arguments);
        // The window keeps turning its event loop while the keys arrive.
        const bool done = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool key(const QString& name) { return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name}); }
    bool typed(const QString& text) {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    // The window at 1440 x 900 in front, with the keyboard.
    void openInFront() {
        open(QLocale(QLocale::Arabic));
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (int step = 0; step < 3; ++step) {
            window->resize(1440, 900);
            settle();
        }
        ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::number(window->winId())}));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window.get(); }));
    }
    // A new product's form over the products list, loaded, the caret in its first field.
    ProductFormScreen* newProductForm() {
        window->router().go(QStringLiteral("/products"));
        window->router().push(QStringLiteral("/products/new"));
        ProductFormScreen* form = nullptr;
        const bool ready = waitUntil([&] {
            form = qobject_cast<ProductFormScreen*>(window->router().currentPage());
            return form && form->isLoaded() && qobject_cast<QLineEdit*>(QApplication::focusWidget());
        });
        return ready ? form : nullptr;
    }
    // Tab (or another key) pressed until `reached` holds, at most `presses` times.
    bool pressUntil(const QString& name, const std::function<bool()>& reached, int presses = 60) {
        for (int i = 0; i < presses && !reached(); ++i) {
            if (!key(name))
                return false;
            settle();
        }
        return reached();
    }
    static QString focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    QWidget* shownDialog(const char* name) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    WorkspaceNotifier& ws() { return window->shell().workspace(); }
    // The price holds `held` again and keeps the keys; the window says a code was read.
    static void expectAsItWas(ProductFormScreen* form, QLineEdit* price, const QString& held) {
        EXPECT_TRUE(waitUntil([&] { return price->text() == held; })) << price->text().toStdString();
        SnackBar* bar = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (bar = SnackBar::current(form)) != nullptr; }));
        if (bar)
            EXPECT_EQ(bar->text(), NumberFieldGuard::codeReadText());
        EXPECT_EQ(QApplication::focusWidget(), price);
    }
    // A supermarket's new product form in front, the keys in its price.
    void inAPrice(ProductFormScreen*& form, QLineEdit*& price) {
        setState(books(), businessTypeProvider, BusinessType::supermarket);
        openInFront();
        form = newProductForm();
        ASSERT_NE(form, nullptr);
        price = form->findChild<QLineEdit*>(QStringLiteral("salePrice"));
        ASSERT_TRUE(price && price->isVisible());
        price->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == price; }));
    }

    QString xdotoolPath = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
};

TEST_F(FormsX11Test, AProductWithAnExpiryDateIsTypedAndSavedByCtrlS) {
    setState(books(), businessTypeProvider, BusinessType::supermarket);
    openInFront();
    ProductFormScreen* form = newProductForm();
    ASSERT_NE(form, nullptr);
    // The caret stands in the form's first field: the name.
    ASSERT_TRUE(typed(QStringLiteral("Milk")));
    ASSERT_TRUE(waitUntil([&] { return form->values().name == u"Milk" || form->values().nameAr == u"Milk"; }));

    // Tab to the expiry date; Alt+Down opens its calendar and Escape closes it.
    ASSERT_TRUE(pressUntil(QStringLiteral("Tab"), [] { return focusName() == u"expiryDate"; }));
    ASSERT_TRUE(key(QStringLiteral("alt+Down")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == shownDialog("datePickerDialog"); }));
    shootWindowWith(window.get(), shownDialog("datePickerDialog"), QStringLiteral("forms_x11_expiry_calendar"));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return focusName() == u"expiryDate"; })) << focusName().toStdString();

    // The date typed, then Ctrl+S without leaving the field.
    ASSERT_TRUE(typed(QStringLiteral("2026/5/1")));
    shoot(QStringLiteral("forms_x11_expiry_typed"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+s")));
    std::optional<Product> milk;
    ASSERT_TRUE(waitUntil([&] {
        AllowDatabaseOnUiThread reading;
        milk = books().read(databaseProvider).products().selectOne(QStringLiteral("WHERE name = ? OR name_ar = ?"),
                                                                    {QStringLiteral("Milk"), QStringLiteral("Milk")});
        return milk.has_value();
    }));
    EXPECT_EQ(milk->expiryDate, QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    EXPECT_TRUE(waitUntil([&] { return !qobject_cast<ProductFormScreen*>(window->router().currentPage()); }));
}

// A scanner set to end its codes with Tab, with a line feed or with nothing,
// typing into the product's price through the X server: each time the price
// holds again what it held, the focus stays in it and the window says a code
// was read; nothing is saved.
TEST_F(FormsX11Test, AScannersRunIntoAPriceIsNoPriceWhateverEndsIt) {
    ProductFormScreen* form = nullptr;
    QLineEdit* price = nullptr;
    ASSERT_NO_FATAL_FAILURE(inAPrice(form, price));
    const QString held = price->text();
    const struct {
        const char* code;
        const char* ending; // an xdotool key, or none
    } scans[] = {{"87654321", "Tab"}, {"12345670", "Linefeed"}, {"12345670", nullptr}};
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.ending ? scan.ending : "nothing");
        if (SnackBar* bar = SnackBar::current(form))
            bar->close();
        // The code and its ending from one xdotool run, as one scanner sends
        // them: a second run could start past the pause that ends a run, and
        // its Tab would then be a person's. No sleep between the keys, each a
        // turn a busy machine may hand back late. Keys by name, as xdotool's
        // type would take the ending for more text.
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
        for (const QChar digit : QString::fromLatin1(scan.code))
            keys << QString(digit);
        if (scan.ending)
            keys << QString::fromLatin1(scan.ending);
        ASSERT_TRUE(xdotool(keys));
        expectAsItWas(form, price, held);
    }
    AllowDatabaseOnUiThread reading;
    EXPECT_EQ(books().read(databaseProvider).select(QStringLiteral("SELECT COUNT(*) FROM products")).at(0).at(0).toInt(), 0);
}

// A scanner set to send no ending, typing into the product's price through
// the X server, and the person's next key or click right after it: an arrow
// finds the price as it was (the focus stays, the window says a code was
// read); a click on the save saves what the price held, so the nameless
// product is the form's to refuse, and nothing is saved.
TEST_F(FormsX11Test, AScannersRunEndedByAnArrowOrAClickIsNoPrice) {
    ProductFormScreen* form = nullptr;
    QLineEdit* price = nullptr;
    ASSERT_NO_FATAL_FAILURE(inAPrice(form, price));
    const QString held = price->text();
    // The arrow in the same run of keys as the code, 5 ms after it.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("8"),
                         QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"),
                         QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Right")}));
    expectAsItWas(form, price, held);

    // The pointer over the save first, then the code, then the click.
    QAbstractButton* save = nullptr;
    for (auto* each : window->findChildren<QAbstractButton*>())
        if ((each->objectName() == u"saveButton" || each->objectName() == u"toolbarSaveButton") && each->isVisible() &&
            each->isEnabled())
            save = each;
    ASSERT_NE(save, nullptr);
    const QPoint on = save->mapTo(window.get(), save->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                         QString::number(on.x()), QString::number(on.y())}));
    QString atTheClick = QStringLiteral("<no click>");
    struct Watch final : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease)
                seen();
            return false;
        }
    } watch;
    watch.seen = [&] { atTheClick = price->text(); };
    save->installEventFilter(&watch);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("1"),
                         QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                         QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("0")}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return atTheClick != u"<no click>"; }));
    save->removeEventFilter(&watch);
    EXPECT_EQ(atTheClick, held);
    EXPECT_EQ(price->text(), held);
    settle();
    AllowDatabaseOnUiThread reading;
    EXPECT_EQ(books().read(databaseProvider).select(QStringLiteral("SELECT COUNT(*) FROM products")).at(0).at(0).toInt(), 0);
}

// A date typed over the one the product holds is the date: the calendar
// opened right after it by the keys starts on it, Enter there keeps it, and
// the save stores it; the calendar's other day only by the user's choice.
TEST_F(FormsX11Test, ATypedExpiryDateIsTheCalendarsAndEnterKeepsIt) {
    setState(books(), businessTypeProvider, BusinessType::supermarket);
    const Product milk = stockedProduct(books(), QStringLiteral("Milk"));
    {
        AllowDatabaseOnUiThread seeding;
        books().read(productRepositoryProvider)
            .updateProduct(milk.id, {.expiryDate = QDateTime(QDate(2027, 3, 31), QTime(0, 0))});
    }
    openInFront();
    window->router().go(QStringLiteral("/products"));
    window->router().push(QStringLiteral("/products/") + milk.id + QStringLiteral("/edit"));
    ProductFormScreen* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = qobject_cast<ProductFormScreen*>(window->router().currentPage());
        return form && form->isLoaded() && qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }));
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("expiryDate"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->text(), QStringLiteral("2027/03/31"));
    ASSERT_TRUE(pressUntil(QStringLiteral("Tab"), [] { return focusName() == u"expiryDate"; }));

    // Typed over the date the box showed, then the calendar by Alt+Down at once.
    ASSERT_TRUE(typed(QStringLiteral("2027-04-15")));
    ASSERT_TRUE(key(QStringLiteral("alt+Down")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == shownDialog("datePickerDialog"); }));
    auto* calendar = shownDialog("datePickerDialog")->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 4, 15)) << "the calendar opened on another day";
    shootWindowWith(window.get(), shownDialog("datePickerDialog"), QStringLiteral("forms_x11_expiry_typed_calendar"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") == nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral("2027/04/15"));
    EXPECT_EQ(form->values().expiryDate, QDateTime(QDate(2027, 4, 15), QTime(0, 0)));

    // Escape on the calendar changes nothing either; the save keeps the typed day.
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return focusName() == u"expiryDate"; })) << focusName().toStdString();
    ASSERT_TRUE(key(QStringLiteral("alt+Down")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") != nullptr; }));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog("datePickerDialog") == nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral("2027/04/15"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+s")));
    std::optional<Product> saved;
    ASSERT_TRUE(waitUntil([&] {
        AllowDatabaseOnUiThread reading;
        saved = books().read(productRepositoryProvider).getProduct(milk.id);
        return saved && saved->expiryDate == QDateTime(QDate(2027, 4, 15), QTime(0, 0));
    })) << (saved && saved->expiryDate ? saved->expiryDate->toString(Qt::ISODate).toStdString() : "none");
}

TEST_F(FormsX11Test, TheInvoiceLinesAreWalkedByTab) {
    seedChart();
    stockedProduct(books(), QStringLiteral("Tea"));
    const Product water = stockedProduct(books(), QStringLiteral("Water"));
    {
        AllowDatabaseOnUiThread seeding;
        books().read(productRepositoryProvider)
            .saveUnitsAndBarcodes(water, {}, {{.unitName = QStringLiteral("carton"), .factor = 12}});
    }
    openInFront();
    window->router().go(QStringLiteral("/invoices"));
    window->router().push(QStringLiteral("/invoices/new"));
    InvoiceFormScreen* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = window->findChild<InvoiceFormScreen*>(QStringLiteral("invoiceFormScreen"));
        return form && form->isVisible() && form->controller().products().isLoaded() &&
               form->findChild<QTableView*>(QStringLiteral("linesTable"));
    }));
    auto* table = form->findChild<QTableView*>(QStringLiteral("linesTable"));
    InvoiceFormController& f = form->controller();
    const auto where = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == table || table->isAncestorOf(focus))) {
            const int column = table->currentIndex().column();
            return QString::number(table->currentIndex().row()) + u' ' +
                   (column == InvoiceLinesModel::deleteColumn ? QStringLiteral("delete")
                                                              : InvoiceLinesModel::fieldOf(column));
        }
        return focus ? focus->objectName() : QStringLiteral("nowhere");
    };
    const auto walk = [&](const QString& keyName, int presses) {
        QStringList stops;
        for (int i = 0; i < presses; ++i) {
            EXPECT_TRUE(key(keyName));
            settle();
            stops << where();
        }
        return stops;
    };

    // "إضافة بند" by the keyboard: the new line takes the keys at its product.
    ASSERT_TRUE(pressUntil(QStringLiteral("Tab"), [&] { return where() == u"addLineButton"; }));
    ASSERT_TRUE(key(QStringLiteral("space")));
    ASSERT_TRUE(waitUntil([&] { return f.lines()->size() == 2 && where() == u"1 product"; })) << where().toStdString();
    // Back to the first line's product past its delete control (its unit offers
    // no choice yet and is passed by).
    EXPECT_EQ(walk(QStringLiteral("shift+Tab"), 7),
              (QStringList{QStringLiteral("0 delete"), QStringLiteral("0 taxPercent"),
                           QStringLiteral("0 discountAmount"), QStringLiteral("0 unitPrice"),
                           QStringLiteral("0 quantity"), QStringLiteral("0 description"),
                           QStringLiteral("0 product")}));

    // Enter takes the product; Tab goes on along the line and on to the next one.
    ASSERT_TRUE(typed(QStringLiteral("Tea")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return f.lines()->at(0).productId.has_value(); }));
    EXPECT_EQ(walk(QStringLiteral("Tab"), 2), (QStringList{QStringLiteral("0 description"), QStringLiteral("0 quantity")}));
    ASSERT_TRUE(typed(QStringLiteral("3")));
    EXPECT_EQ(walk(QStringLiteral("Tab"), 5),
              (QStringList{QStringLiteral("0 unitPrice"), QStringLiteral("0 discountAmount"),
                           QStringLiteral("0 taxPercent"), QStringLiteral("0 delete"),
                           QStringLiteral("1 product")}));
    EXPECT_EQ(f.lines()->at(0).quantity, 3.0);
    ASSERT_TRUE(typed(QStringLiteral("Water")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return f.offersUnitChoice(f.lines()->at(1)); }));
    EXPECT_EQ(walk(QStringLiteral("Tab"), 1), QStringList{QStringLiteral("1 unit")});
    shoot(QStringLiteral("forms_x11_invoice_unit_cell"));
    EXPECT_EQ(walk(QStringLiteral("Tab"), 1), QStringList{QStringLiteral("1 description")});

    // Back into a cell that holds a product: its label, no empty options.
    EXPECT_EQ(walk(QStringLiteral("shift+Tab"), 2).back(), QStringLiteral("1 product"));
    auto* picker = qobject_cast<AutocompleteField*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(picker, nullptr);
    settle();
    EXPECT_FALSE(picker->panelShown());
    EXPECT_EQ(picker->lineEdit()->text(), picker->chosenLabel());
    shoot(QStringLiteral("forms_x11_invoice_product_cell"));

    // Tab reaches the line's delete control, and Delete there removes the line.
    ASSERT_TRUE(pressUntil(
        QStringLiteral("Tab"), [&] { return where() == u"1 delete"; }, 10));
    shoot(QStringLiteral("forms_x11_invoice_delete_stop"));
    ASSERT_TRUE(key(QStringLiteral("Delete")));
    ASSERT_TRUE(waitUntil([&] { return f.lines()->size() == 1; }));
    EXPECT_TRUE(f.lines()->at(0).productId.has_value()) << "the other line stays";
    EXPECT_EQ(where(), QStringLiteral("0 product"));

    // Tab past the last line's last stop makes a new line, as "إضافة بند"
    // does, its item taking the keys; past a line left without an item, Tab
    // goes on out of the lines.
    // (The only line has no delete control to stop at.)
    const QStringList along = walk(QStringLiteral("Tab"), 6);
    ASSERT_EQ(along.back(), QStringLiteral("1 product")) << along.join(u' ').toStdString();
    ASSERT_TRUE(waitUntil([&] { return f.lines()->size() == 2 && where() == u"1 product"; })) << where().toStdString();
    ASSERT_TRUE(pressUntil(
        QStringLiteral("Tab"), [&] { return where() == u"1 delete"; }, 10));
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    settle();
    EXPECT_EQ(f.lines()->size(), 2);
    EXPECT_FALSE(where().front().isDigit()) << where().toStdString();
}

TEST_F(FormsX11Test, TheInvoiceListShowsItsInvoicesInEitherPaneOfASplitView) {
    seedChart();
    for (int i = 0; i < 6; ++i)
        sellOnCredit(100 + i);
    openInFront();
    window->router().go(QStringLiteral("/invoices"));
    ASSERT_EQ(rowsShown(window->router()), 6);
    ASSERT_TRUE(key(QStringLiteral("ctrl+backslash")));
    ASSERT_TRUE(waitUntil([&] { return ws().state().isSplit(); }));
    EXPECT_EQ(rowsShown(window->router()), 6) << "split";
    AppRouter* other = ws().state().active()->router();
    ASSERT_NE(other, nullptr);
    other->go(QStringLiteral("/invoices"));
    EXPECT_EQ(rowsShown(*other), 6) << "the other pane";
    ASSERT_TRUE(key(QStringLiteral("ctrl+backslash")));
    ASSERT_TRUE(waitUntil([&] { return !ws().state().isSplit(); }));
    ASSERT_TRUE(key(QStringLiteral("ctrl+backslash")));
    ASSERT_TRUE(waitUntil([&] { return ws().state().isSplit(); }));
    EXPECT_EQ(rowsShown(window->router()), 6) << "split again";
    ASSERT_TRUE(key(QStringLiteral("ctrl+Tab")));
    ASSERT_TRUE(waitUntil([&] { return ws().state().activeId == u"main"; }));
    EXPECT_EQ(rowsShown(window->router()), 6) << "after Ctrl+Tab";
    EXPECT_EQ(rowsShown(*other), 6) << "the other pane after Ctrl+Tab";
    shoot(QStringLiteral("forms_x11_split_invoices"));
}

// With nothing on the X server's clipboard (nobody owns it) or its
// selection, the paste keys and the middle button in the product's
// description paste nothing and the window goes on; text copied there
// afterwards is pasted by Ctrl+V.
TEST_F(FormsX11Test, AnEmptyClipboardPastesNothingIntoAMultiLineField) {
    openInFront();
    ProductFormScreen* form = newProductForm();
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* description = nullptr;
    for (QPlainTextEdit* field : form->findChildren<QPlainTextEdit*>())
        if (!description && field->isVisible())
            description = field;
    ASSERT_NE(description, nullptr);
    description->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return description->hasFocus(); }));
    ASSERT_TRUE(typed(QStringLiteral("Fresh")));
    ASSERT_TRUE(waitUntil([&] { return description->toPlainText() == u"Fresh"; }));

    QApplication::clipboard()->clear(QClipboard::Clipboard);
    QApplication::clipboard()->clear(QClipboard::Selection);
    for (const char* keys : {"ctrl+v", "shift+Insert", "ctrl+shift+Insert"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(key(QString::fromLatin1(keys)));
        settle();
        EXPECT_EQ(description->toPlainText(), QStringLiteral("Fresh"));
    }
    const QPoint middle = description->viewport()->mapTo(window.get(), description->viewport()->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                         QString::number(middle.x()), QString::number(middle.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("2")}));
    settle();
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Fresh"));

    QApplication::clipboard()->setText(QStringLiteral(" milk"));
    ASSERT_TRUE(key(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(key(QStringLiteral("ctrl+v")));
    EXPECT_TRUE(waitUntil([&] { return description->toPlainText() == u"Fresh milk"; }))
        << description->toPlainText().toStdString();
    QApplication::clipboard()->clear();
}

// The new stock count's dialog over the empty list stands on a panel of its
// own: the page around it is dimmed, so the list's sentence behind it does not
// read on beside its buttons as if it were the dialog's.
TEST_F(FormsX11Test, TheNewStockCountDialogStandsOnAPanelOfItsOwn) {
    openInFront();
    window->router().go(QStringLiteral("/stock-counts"));
    QWidget* empty = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        empty = window->findChild<QWidget*>(QStringLiteral("stockCountsEmpty"));
        return empty && empty->isVisible();
    }));
    auto* start = window->findChild<QAbstractButton*>(QStringLiteral("newStockCountButton"));
    ASSERT_NE(start, nullptr);
    start->click();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog("startStockCountDialog")) != nullptr; }));
    const QRect area(dialog->mapToGlobal(QPoint()), dialog->size());
    const QColor panel = dialog->palette().color(QPalette::Window);
    QImage screen;
    // The server's picture once the dialog has drawn itself: its margin in its own colour.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        screen = dialog->screen()->grabWindow(0).toImage();
        return screen.pixelColor(area.left() + 4, area.center().y()) == panel;
    }));
    saveScreenshot(screen, QStringLiteral("forms_x11_new_stock_count_dialog"));
    for (const QPoint beside : {QPoint(area.left() - 12, area.center().y()),
                                QPoint(area.right() + 12, area.center().y()),
                                QPoint(area.center().x(), area.top() - 12)})
        EXPECT_NE(screen.pixelColor(beside), panel) << "the page beside the dialog at " << beside.x() << ","
                                                    << beside.y() << " is the dialog's own colour";
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("startStockCountCancel")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !shownDialog("startStockCountDialog"); }));
}

} // namespace forms_x11_tests
} // namespace tamvoria::test
