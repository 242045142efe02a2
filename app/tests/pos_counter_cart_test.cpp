// The counter's cart panel and its dialogs, offscreen over the real cart:
// what the panel shows for an empty cart, a customer and lines; the pay
// button; the quantity, price, line discount, sale discount and sale-unit
// dialogs with their refusals; the line options; emptying the cart; the
// customer choice with its price level; a product's details; and every
// line's controls by keyboard.
#include "core/utils/bidi_text.h"
#include "painted_texts.h"
#include "pos_counter_support.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QListView>
#include <QRadioButton>
#include <QToolButton>

namespace tamvoria::test {
namespace pos_counter_cart_tests {

// The helpers reach the cart's dialogs by object name and drive them with real mouse and menu
// events, so a case goes through the same widgets as a cashier. Most end in settle(), which lets
// the counter take in the event before the case reads cartState().
class CounterCartTest : public CounterTest {
  protected:
    // Polls for up to two seconds, since a dialog may open some turns after the click that asks
    // for it. The condition itself fills d, so a dialog that never comes, or a widget of that name
    // that is no QDialog, gives null for the caller to check.
    QDialog* dialog(const char* name) {
        QDialog* d = nullptr;
        waitUntil([&] { return (d = qobject_cast<QDialog*>(shown(QString::fromLatin1(name)))) != nullptr; },
                  2000);
        return d;
    }
    // Types into the open dialog's field and presses its confirm button.
    void answer(const char* name, const QString& text, const char* button = "dialogConfirm") {
        // A failed ASSERT returns from this helper only, and the case that called it runs on with
        // its next line.
        QDialog* d = dialog(name);
        ASSERT_NE(d, nullptr) << name;
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("dialogField"));
        // A dialog that only asks, such as the one for emptying the cart, needs no field. Where
        // there is one its text is replaced even by an empty string, so a caller that presses
        // another button passes QString() and the field is cleared first.
        if (field)
            field->setText(text);
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        settle();
    }
    // isVisibleTo follows the hidden state of the parents up to the window, so a widget inside a
    // hidden footer counts as hidden. A name that finds no widget gives false as well.
    bool visible(const char* name) {
        QWidget* w = find(name);
        return w && w->isVisibleTo(window.get());
    }
    QString label(const char* name) { return labelText(name); }
    void rightClickLine(int row) {
        // visualRect answers in the viewport's coordinates, which is why the event goes to the
        // viewport and the global point is mapped from it, not from the list.
        const QRect r = lines()->visualRect(lines()->model()->index(row, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(),
                                lines()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(lines()->viewport(), &event);
        settle();
    }
    void tapOption(const char* option) {
        // Looks once without waiting, so the sheet must already be open: call rightClickLine
        // first, which settles before it returns.
        QWidget* sheet = shown(QStringLiteral("itemOptionsSheet"));
        ASSERT_NE(sheet, nullptr);
        auto* row = sheet->findChild<QPushButton*>(QString::fromLatin1(option));
        ASSERT_NE(row, nullptr) << option;
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
    }
};

TEST_F(CounterCartTest, ThePanelShowsWhatTheCartHolds) {
    // The price is 50 and the last argument, 15, is what makes the tax row and the 115.00 further
    // down appear.
    auto oil = stocked(QStringLiteral("Oil"), 50, 20, 0, 15);
    const QString customer = contact(QStringLiteral("Karim"));
    openCounter();
    EXPECT_FALSE(visible("cartFooter"));
    EXPECT_FALSE(visible("clearCartButton"));
    EXPECT_FALSE(visible("customerRow"));
    EXPECT_TRUE(visible("cartEmpty"));
    // A customer alone shows the row with its cross.
    cart().setCustomer(customer, QStringLiteral("Karim"));
    settle();
    EXPECT_TRUE(visible("customerRow"));
    EXPECT_TRUE(visible("clearCustomerButton"));
    EXPECT_EQ(label("customerName"), QStringLiteral("Karim"));
    QTest::mouseClick(find<QToolButton>("clearCustomerButton"), Qt::LeftButton);
    settle();
    // The cross must clear the cart's own customer, not just hide the row; with no lines in the
    // cart the row then goes too.
    EXPECT_FALSE(cartState().customerId().has_value());
    EXPECT_FALSE(visible("customerRow"));

    cart().addProduct(oil);
    cart().addProduct(oil);
    settle();
    EXPECT_TRUE(visible("cartFooter"));
    EXPECT_TRUE(visible("clearCartButton"));
    // With lines in the cart the customer row stays even without a customer. It carries the
    // walk-in name, and there is nothing for the cross to remove.
    EXPECT_EQ(label("customerName"), QStringLiteral("عميل عادي"));
    EXPECT_FALSE(visible("clearCustomerButton"));
    // The row for line discounts appears only once a line has one, while the sale discount's row
    // is there from the start with the word for adding one, as it is also the way into its dialog.
    EXPECT_FALSE(visible("itemDiscountsValue"));
    EXPECT_TRUE(visible("taxValue"));
    EXPECT_EQ(label("cartDiscountValue"), QStringLiteral("إضافة"));
    // The amounts show once the company's currency is read, on a busy
    // machine after a few more turns.
    const QString pay = QStringLiteral("الدفع (115.00)  · F12");
    EXPECT_TRUE(waitUntil([&] { return counter()->cartPanel()->payText() == pay; }))
        << counter()->cartPanel()->payText().toStdString();
    // A line is addressed by its key, which for a product added plainly is the product's id
    // followed by a bar.
    cart().updateItemDiscount(oil->id + u'|', 10);
    cart().setGlobalDiscount(5);
    settle();
    EXPECT_TRUE(visible("itemDiscountsValue"));
    // The amount carries the currency's sign, so it is waited for like the pay text above, and
    // contains() leaves room for other text around it.
    EXPECT_TRUE(waitUntil([&] { return label("cartDiscountValue").contains(QStringLiteral("-5.00 ج.س")); }))
        << label("cartDiscountValue").toStdString();
    // While a sale is being processed the button must change its text and also refuse presses, or
    // a second press could start the same sale again.
    cart().setProcessing(true);
    settle();
    EXPECT_EQ(counter()->cartPanel()->payText(), QStringLiteral("جاري المعالجة..."));
    EXPECT_FALSE(find<QPushButton>("payButton")->isEnabled());
    // Ends the processing state so the cart is not left in it when the fixture is torn down.
    cart().setProcessing(false);
}

TEST_F(CounterCartTest, TheSaleDiscountIsHeldToTheLinesAfterTheirOwnDiscounts) {
    auto jar = stocked(QStringLiteral("Jar"), 50, 20);
    openCounter();
    cart().addProduct(jar);
    cart().addProduct(jar);
    // Two jars at 50 are 100, less 10 on the line leaves 90. That 90 is the most the sale discount
    // may take, and the note in the dialog says so.
    cart().updateItemDiscount(jar->id + u'|', 10);
    settle();
    QTest::mouseClick(find<QWidget>("cartDiscountRow"), Qt::LeftButton);
    settle();
    QDialog* d = dialog("cartDiscountDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->findChild<QLabel*>(QStringLiteral("fieldNote"))->text().contains(QStringLiteral("90.00")));
    // With no discount set there is nothing to remove, so the button is not created at all rather
    // than disabled.
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("removeDiscountButton")), nullptr);
    // Too large a discount is lowered to the limit and accepted, not refused: 150 becomes 90 and
    // the dialog closes.
    answer("cartDiscountDialog", QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(cartState().globalDiscount(), 90.0);
    // Open again: filled with the discount, with the remove button.
    QTest::mouseClick(find<QWidget>("cartDiscountRow"), Qt::LeftButton);
    settle();
    // Looked up afresh, because the answer above closed the dialog d pointed to.
    d = dialog("cartDiscountDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("dialogField"))->text(), QStringLiteral("90.00"));
    // The lower end is held in the same way: -20 is taken as 0, which leaves the sale without a
    // discount.
    answer("cartDiscountDialog", QStringLiteral("-20"));
    EXPECT_DOUBLE_EQ(cartState().globalDiscount(), 0.0);
    // The previous answer left the discount at 0, and the remove button exists only when there is
    // one, so a discount is set directly before the dialog is opened again.
    cart().setGlobalDiscount(12);
    QTest::mouseClick(find<QWidget>("cartDiscountRow"), Qt::LeftButton);
    settle();
    answer("cartDiscountDialog", QString(), "removeDiscountButton");
    EXPECT_DOUBLE_EQ(cartState().globalDiscount(), 0.0);
}

TEST_F(CounterCartTest, TheLineDialogsRefuseWhatTheyMustAndKeepTheirDialogOpen) {
    auto soap = stocked(QStringLiteral("Soap"), 30, 5);
    openCounter();
    cart().addProduct(soap);
    settle();
    const QString key = soap->id + u'|';
    // The price button opens the price dialog; 0 and below are refused, and
    // so is what does not read as an amount, rather than taken as another.
    clickControl(0, pos::CartLineList::Control::price);
    // Offered back as a person would type it, at the pound's two decimals.
    ASSERT_NE(dialog("priceDialog"), nullptr);
    EXPECT_EQ(dialog("priceDialog")->findChild<QLineEdit*>(QStringLiteral("dialogField"))->text(),
              QStringLiteral("30.00"));
    // Two kinds of refusal, each with its own message: a number that is not above zero, and text
    // that gives no usable amount. The huge values belong to the second kind; 1e308 still fits in
    // a double, so a check for infinity alone would not stop it.
    const struct {
        const char* typed;
        const char* says;
    } refusals[] = {{"0", "أدخل سعراً أكبر من صفر"},
                    {"-3", "أدخل سعراً أكبر من صفر"},
                    {"abc", "أدخل مبلغاً صحيحاً"},
                    {"1e308", "أدخل مبلغاً صحيحاً"},
                    {"999999999999999999", "أدخل مبلغاً صحيحاً"}};
    for (const auto& r : refusals) {
        // The dialog stays open after each refusal, so every round types over the text of the one
        // before in the same field.
        answer("priceDialog", QString::fromLatin1(r.typed));
        EXPECT_NE(dialog("priceDialog"), nullptr) << r.typed;
        EXPECT_EQ(snack(), QString::fromUtf8(r.says));
        // A refusal must leave the line as it was, so the price is compared with the stocked 30
        // after every attempt.
        EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 30.0);
    }
    answer("priceDialog", QStringLiteral("27.5"));
    // Absence is checked with shown(), which looks once; dialog() would wait out its two seconds
    // before it gave null.
    EXPECT_EQ(shown(QStringLiteral("priceDialog")), nullptr);
    EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 27.5);
    // A typed price is marked as set by hand, which tells it apart from one that came from the
    // product.
    EXPECT_TRUE(cartState().items().front().manualPrice());
    // Arabic-Indic digits with the Arabic decimal point read as the same price.
    clickControl(0, pos::CartLineList::Control::price);
    answer("priceDialog", QStringLiteral("٢٨٫٧٥"));
    EXPECT_EQ(shown(QStringLiteral("priceDialog")), nullptr);
    EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 28.75);

    // The options: quantity above the stock is refused; the discount is held to the line.
    rightClickLine(0);
    // Soap was stocked without any packaging, so there is no other unit to sell it in and the
    // option is left out of the sheet.
    EXPECT_EQ(
        shown(QStringLiteral("itemOptionsSheet"))->findChild<QPushButton*>(QStringLiteral("optionSaleUnit")),
        nullptr);
    tapOption("optionQuantity");
    answer("quantityDialog", QStringLiteral("two"));
    EXPECT_NE(dialog("quantityDialog"), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("رقم غير صالح"));
    EXPECT_EQ(quantityOf(key), 1.0);
    // The stock is 5, so 6 is one too many. Unlike a discount, a quantity over the limit is
    // refused with a message and not lowered to what is left.
    answer("quantityDialog", QStringLiteral("6"));
    EXPECT_NE(dialog("quantityDialog"), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("الكمية المطلوبة من Soap أكبر من المخزون المتاح"));
    answer("quantityDialog", QStringLiteral("2"));
    EXPECT_EQ(quantityOf(key), 2.0);
    rightClickLine(0);
    tapOption("optionDiscount");
    // The second character is the letter o. Reading the leading digit and dropping the rest would
    // give a discount of 5, so the whole text has to be refused.
    answer("lineDiscountDialog", QStringLiteral("5o"));
    EXPECT_NE(dialog("lineDiscountDialog"), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("أدخل مبلغاً صحيحاً"));
    EXPECT_DOUBLE_EQ(cartState().items().front().discount(), 0.0);
    answer("lineDiscountDialog", QStringLiteral("١٠"));
    EXPECT_DOUBLE_EQ(cartState().items().front().discount(), 10.0);
    rightClickLine(0);
    tapOption("optionDiscount");
    answer("lineDiscountDialog", QStringLiteral("500"));
    // Two at the typed price of 28.75 are 57.50, and 500 is lowered to that, so a line's total
    // never falls below zero.
    EXPECT_DOUBLE_EQ(cartState().items().front().discount(), 57.5);
    // A quantity of 0 removes the line.
    rightClickLine(0);
    tapOption("optionQuantity");
    answer("quantityDialog", QStringLiteral("0"));
    EXPECT_TRUE(cartState().isEmpty());
}

TEST_F(CounterCartTest, TheSaleUnitDialogOffersThePackagingsWithinTheStock) {
    // The numbers are chosen against the stock of 25: a strip of 10 fits and a box of 30 does not,
    // so one product gives both an accepted and a refused choice.
    auto tablets = stocked(QStringLiteral("Tablets"), 1, 25, 0, 0,
                           {.dispensingUnit = QStringLiteral("strip"),
                            .dispensingUnitFactor = 10,
                            .packUnit = QStringLiteral("box"),
                            .packUnitFactor = 30,
                            .packUnitPrice = 28});
    openCounter();
    cart().addProduct(tablets); // a strip of 10
    settle();
    // The product goes into the cart by its dispensing unit, not by the single piece, and the
    // dialog must therefore open with the strip checked.
    ASSERT_EQ(cartState().items().front().saleUnit(), QStringLiteral("strip"));
    rightClickLine(0);
    tapOption("optionSaleUnit");
    QDialog* d = dialog("saleUnitDialog");
    ASSERT_NE(d, nullptr);
    const auto options = d->findChildren<QRadioButton*>();
    // The options are numbered from the smallest: 0 is the single piece, 1 the strip and 2 the
    // box.
    ASSERT_EQ(options.size(), 3);
    EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("saleUnitOption_1"))->isChecked());
    // A box is 30 of 25: refused, the dialog stays.
    QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("saleUnitOption_2")), Qt::LeftButton);
    settle();
    EXPECT_EQ(snack(), QStringLiteral("الوحدة المختارة تتجاوز المخزون المتاح"));
    EXPECT_NE(shown(QStringLiteral("saleUnitDialog")), nullptr);
    // A click on an option is the answer itself, with no confirm button. The refusal left the same
    // dialog open, so d can still be used here.
    QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("saleUnitOption_0")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shown(QStringLiteral("saleUnitDialog")), nullptr);
    // The single piece has a factor of 1, and the price goes back to the 1 the product was stocked
    // at.
    EXPECT_EQ(cartState().items().front().saleUnitFactor(), 1.0);
    EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 1.0);
}

TEST_F(CounterCartTest, EmptyingTheCartAsksFirst) {
    auto soap = stocked(QStringLiteral("Soap"), 30, 5);
    openCounter();
    cart().addProduct(soap);
    settle();
    QTest::mouseClick(find<QPushButton>("clearCartButton"), Qt::LeftButton);
    settle();
    // Cancelling must leave the lines alone; only the second round, which presses the default
    // confirm button, empties the cart.
    answer("clearCartDialog", QString(), "dialogCancel");
    EXPECT_FALSE(cartState().isEmpty());
    QTest::mouseClick(find<QPushButton>("clearCartButton"), Qt::LeftButton);
    settle();
    answer("clearCartDialog", QString());
    EXPECT_TRUE(cartState().isEmpty());
}

TEST_F(CounterCartTest, TheCustomerChoiceSetsThePriceLevel) {
    // The retail price of 20 and the wholesale price of 16 differ, so the line's price shows which
    // level is in force.
    auto flour = stocked(QStringLiteral("Flour"), 20, 50, 0, 0, {.wholesalePrice = 16});
    {
        // The inner block ends this object before the counter is opened, so the counter itself
        // runs without it.
        AllowDatabaseOnUiThread seeding;
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("Trader"),
                            .contactType = QStringLiteral("customer"),
                            .nameAr = QStringLiteral("تاجر الجملة"),
                            .phone = QStringLiteral("0912"),
                            .priceLevel = QStringLiteral("wholesale")});
    }
    openCounter();
    // The line is added before the customer is chosen, so the choice has to reprice what is
    // already in the cart, from 20 to 16, and not only what is added later.
    cart().addProduct(flour);
    settle();
    QTest::mouseClick(find<QWidget>("customerRow"), Qt::LeftButton);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("customerSheet"))) != nullptr; }));
    auto* list = sheet->findChild<QListView*>(QStringLiteral("customerList"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    // The list draws its rows itself, so a row is clicked as a point in the viewport and not as a
    // widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    settle();
    EXPECT_EQ(cartState().customerName(), QStringLiteral("تاجر الجملة"));
    EXPECT_EQ(cartState().priceLevel(), QStringLiteral("wholesale"));
    EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 16.0);
    // The walk-in button: no customer, retail prices.
    QTest::mouseClick(find<QWidget>("customerRow"), Qt::LeftButton);
    // The first sheet closed with the choice, so the pointer is cleared and filled again by the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("customerSheet"))) != nullptr; }));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("walkInCustomerButton")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(cartState().customerId().has_value());
    EXPECT_EQ(cartState().customerName(), QStringLiteral("عميل عادي"));
    // Going back to the walk-in customer undoes the wholesale level on the existing line too, from
    // 16 to 20.
    EXPECT_DOUBLE_EQ(cartState().items().front().unitPrice(), 20.0);
}

// A name kept in both scripts shows its Arabic one: the avatar beside it
// shows that name's first letter (as the product's card does), in the cart
// and in the customer choice.
TEST_F(CounterCartTest, AnAvatarShowsTheFirstLetterOfTheNameShownBesideIt) {
    // The two names start with different letters, so an avatar made from the wrong one would show
    // a P.
    auto pens = stocked(QStringLiteral("pens"), 5, 20, 0, 0, {.nameAr = QStringLiteral("أقلام")});
    {
        AllowDatabaseOnUiThread seeding;
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("Trader"),
                            .contactType = QStringLiteral("customer"),
                            .nameAr = QStringLiteral("تاجر")});
        // This contact has no Arabic name, so its Latin one is shown, and the small o must come
        // out as a capital O in the avatar.
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant, .name = QStringLiteral("omer"), .contactType = QStringLiteral("customer")});
    }
    openCounter();
    cart().addProduct(pens);
    settle();
    const PaintedTexts line(lines()->viewport());
    EXPECT_TRUE(line.contains(QStringLiteral("أ"))) << line.texts().join(u'|').toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("P")));

    QTest::mouseClick(find<QWidget>("customerRow"), Qt::LeftButton);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("customerSheet"))) != nullptr; }));
    auto* list = sheet->findChild<QListView*>(QStringLiteral("customerList"));
    // The rows may come after the sheet is shown; painting before both are there would record an
    // incomplete list.
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 2; }));
    const PaintedTexts customers(list->viewport());
    for (const char* letter : {"ت", "O"})
        EXPECT_TRUE(customers.contains(QString::fromUtf8(letter)))
            << letter << " in " << customers.texts().join(u'|').toStdString();
    // A T would come from Trader, the name that is not shown for this contact.
    EXPECT_FALSE(customers.contains(QStringLiteral("T")));
}

TEST_F(CounterCartTest, TheDetailsSheetShowsTheStoredStockAndAddsBehindTheGuard) {
    // A stock of 1 means the first add uses up everything, so the second add has to meet the stock
    // guard.
    auto last = stocked(QStringLiteral("Last one"), 9, 1, 0, 0,
                        {.barcode = QStringLiteral("42"), .code = QStringLiteral("P-42")});
    openCounter();
    const QRect card = grid()->cardRect(0);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, card.center(),
                           grid()->viewport()->mapToGlobal(card.center()));
    QApplication::sendEvent(grid()->viewport(), &menu);
    settle();
    QWidget* sheet = shown(QStringLiteral("productDetailsSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detailsAvailable"))->text(),
              QStringLiteral("المتاح الآن: 1"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("detailsAddButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(quantityOf(last->id + u'|'), 1.0);
    // Out of stock now: the card ignores a click; the sheet still shows 1 and its button is refused.
    clickCard(0);
    // The card's click and the sheet's button are two ways to add, and neither may take the
    // quantity past 1.
    EXPECT_EQ(quantityOf(last->id + u'|'), 1.0);
    QContextMenuEvent again(QContextMenuEvent::Mouse, card.center(),
                            grid()->viewport()->mapToGlobal(card.center()));
    QApplication::sendEvent(grid()->viewport(), &again);
    settle();
    sheet = shown(QStringLiteral("productDetailsSheet"));
    ASSERT_NE(sheet, nullptr);
    // The sheet gives the stock as stored and does not subtract what the cart holds, so it still
    // says 1 although that one is in the cart.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detailsAvailable"))->text(),
              QStringLiteral("المتاح الآن: 1"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("detailsAddButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(quantityOf(last->id + u'|'), 1.0);
    // The message carries its number isolated for the right-to-left text, so the expected text is
    // built with the same helper to compare equal.
    EXPECT_EQ(snack(), QStringLiteral("لا يمكن إضافة Last one. الكمية المتاحة ") + ltrIsolated(QStringLiteral("1")) +
                           QStringLiteral(" فقط"));
}

// Every line's controls work by keyboard once Tab reaches the lines: the
// arrows choose a line, + and - change its quantity (+ not past the stock),
// Delete removes it and Enter opens its options; in the wide layout and in
// the phone's cart sheet alike.
TEST_F(CounterCartTest, TheLinesControlsAreKeysOnceTabReachesThem) {
    auto tea = stocked(QStringLiteral("Tea"), 10, 2);
    auto rice = stocked(QStringLiteral("Rice"), 12, 50);
    auto sugar = stocked(QStringLiteral("Sugar"), 4, 50);
    for (const Place place : {Place::wide, Place::phone}) {
        SCOPED_TRACE(nameOf(place));
        openCounterIn(place);
        // openCounterIn can fail with an ASSERT of its own, which returns only from there, so the
        // failure is checked here before the round goes on.
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& product : {tea, rice, sugar})
            cart().addProduct(product);
        settle();
        // In the wide layout the lines are found in the window, on the phone in the cart sheet, so
        // the search for the list starts from whichever holds it.
        QWidget* within = window.get();
        if (place == Place::phone) {
            find<QWidget>("cartCountButton")->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return (within = shown(QStringLiteral("cartSheet"))) != nullptr; }));
        } else {
            scanner()->setFocus();
            settle();
        }
        auto* list = within->findChild<QListView*>(QStringLiteral("cartLines"));
        ASSERT_NE(list, nullptr);
        // The limit of 40 ends the loop when Tab never gets there, and the assertion after it then
        // reports that.
        for (int i = 0; i < 40 && !list->hasFocus(); ++i)
            press(Qt::Key_Tab);
        ASSERT_TRUE(list->hasFocus()) << "Tab never reached the lines";
        ASSERT_EQ(list->currentIndex().row(), 0);
        // Row 0 is the tea, added first with a quantity of 1: the first key makes it 2 and the
        // second is refused.
        type('+');
        type('+'); // one more would pass the stock of 2
        EXPECT_EQ(quantityOf(tea->id + u'|'), 2.0);
        press(Qt::Key_Down);
        // The rice has a quantity of 1, so one minus brings it to 0, which removes the line and
        // leaves two of the three.
        type('-');
        EXPECT_EQ(quantityOf(rice->id + u'|'), 0.0);
        ASSERT_EQ(cartState().items().size(), 2u);
        ASSERT_TRUE(list->hasFocus());
        ASSERT_TRUE(list->currentIndex().isValid()) << "the keys lost their line";
        // Which neighbour becomes current after a removal is left open. The case reads the key of
        // the line the list stands on and then requires that Delete removes that very line.
        const QString chosen = cartState().items().at(size_t(list->currentIndex().row())).key();
        press(Qt::Key_Delete);
        ASSERT_EQ(cartState().items().size(), 1u);
        EXPECT_NE(cartState().items().front().key(), chosen);
        press(Qt::Key_Return);
        QWidget* options = dialog("itemOptionsSheet");
        ASSERT_NE(options, nullptr);
        options->close();
        settle();
        // Only the phone's round has this sheet. It is closed before the window it was opened from
        // is destroyed.
        if (QWidget* sheet = shown(QStringLiteral("cartSheet")))
            sheet->close();
        // The cart outlives the window, and one line is still in it, so it is emptied or the next
        // round would start with four lines instead of three.
        cart().clearCart();
        window.reset();
        settle();
    }
}

// The cart shown in the phone's sheet, closed by Escape, then the window
// widened to a desktop's: the desktop cart lays its lines out for its own
// width at once, with no sideways scrolling and every line's total and
// delete button whole, before the cart changes again.
TEST_F(CounterCartTest, TheCartBackFromThePhonesSheetFitsTheDesktopsWidth) {
    companyIn(QStringLiteral("KWD"));
    // Each product is added once, so a line's total equals its price, written with the dinar's
    // three decimals. 1,249.500 is the widest and the first to be cut off if the columns are laid
    // out for the wrong width.
    const std::vector<std::pair<double, QString>> lines_ = {
        {1.25, QStringLiteral("1.250")}, {5.5, QStringLiteral("5.500")}, {1249.5, QStringLiteral("1,249.500")}};
    int made = 0;
    for (const auto& [price, shown_] : lines_)
        cart().addProduct(stocked(QStringLiteral("Goods %1").arg(++made), price, 10));
    openCounterIn(Place::phone);
    ASSERT_FALSE(HasFatalFailure());
    // The currency is read after the counter opens, and its three decimals change how wide the
    // totals are, so the layout is not tested until it has arrived.
    ASSERT_TRUE(waitUntil([&] { return lines()->look().currency == QStringLiteral("KWD"); }));
    find<QWidget>("cartCountButton")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("cartSheet"))) != nullptr; }));
    settle();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("cartSheet")) == nullptr; }));

    window->resize(1400, 860);
    // The layout is an optional and may have no value yet, which counts as not desktop here. From
    // this point nothing touches the cart, as a change to it could lay the lines out again and
    // hide a stale width.
    ASSERT_TRUE(waitUntil([&] { return counter()->isDesktopLayout().value_or(false) && lines()->isVisible(); }));
    settle();
    QListView* list = lines();
    const QRect seen = list->viewport()->rect();
    EXPECT_TRUE(waitUntil([&] { return list->horizontalScrollBar()->maximum() == 0; }))
        << "the lines scroll sideways by " << list->horizontalScrollBar()->maximum();
    // The recorded texts give a position but no width, so the total is measured in the bold font
    // its line is painted with.
    QFont totalFont = AppFonts::font(TextStyle::titleMedium);
    totalFont.setBold(true);
    const PaintedTexts painted(list->viewport());
    for (int row = 0; row < int(lines_.size()); ++row) {
        const QString& total = lines_[size_t(row)].second;
        SCOPED_TRACE(total.toStdString());
        // The last pixel row of a line is left out, so a bottom edge lying just on the viewport's
        // border does not count as cut off.
        EXPECT_TRUE(seen.contains(list->visualRect(list->model()->index(row, 0)).adjusted(0, 0, 0, -1)));
        EXPECT_TRUE(seen.contains(lines()->controlRect(row, pos::CartLineList::Control::remove)));
        const auto item = std::find_if(painted.items().begin(), painted.items().end(),
                                       [&](const PaintedTexts::Item& i) { return i.text == total; });
        // The total must be painted whole as one text: a shortened one with an ellipsis would not
        // match and fails here.
        ASSERT_NE(item, painted.items().end()) << painted.texts().join(u'|').toStdString();
        EXPECT_GE(item->at.x(), 0.0);
        // The viewport's rectangle starts at 0, so its width is also its right edge. Text widths
        // are fractional, and half a pixel is allowed for rounding.
        EXPECT_LE(item->at.x() + QFontMetricsF(totalFont).horizontalAdvance(total), seen.width() + 0.5);
    }
}

} // namespace pos_counter_cart_tests
} // namespace tamvoria::test
