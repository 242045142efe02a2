// The counter driven from the keyboard and a USB scanner, offscreen: the
// scanner field's debounce and Enter, white space, the cart keys typed into
// the empty scanner field, the arrows in both reading directions, F2 and Esc,
// the checkout keys from anywhere, Enter with and without a selection,
// Delete and minus on the last line, the focus after a card click, and the
// same keys and every control reached by Tab in each layout.
#include "core/theme/focus_ring.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/adaptive_layout.h"
#include "pos_counter_support.h"
#include "model_signal_log.h"
#include "scanner_keys.h"
#include "presentation/widgets/shell/workspace_area.h"

namespace tamvoria::test {
namespace pos_counter_keys_tests {

class CounterKeysTest : public CounterTest {
  protected:
    void SetUp() override {
        CounterTest::SetUp();
        tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
        sugar = stocked(QStringLiteral("Sugar"), 4, 50, 0, 0, {.barcode = QStringLiteral("6002")});
        for (int i = 0; i < 10; ++i)
            stocked(QStringLiteral("Zz item %1").arg(i), 1, 5);
    }
    std::shared_ptr<const Product> tea;
    std::shared_ptr<const Product> sugar;
};

TEST_F(CounterKeysTest, AScannerBurstIsLookedUpOnceAfterItsPauseOrAtOnceOnEnter) {
    openCounter();
    ASSERT_TRUE(scanner()->hasFocus()); // after the first frame
    // Without Enter: nothing until 180 ms after the last character, then one lookup.
    scan(QStringLiteral("6001"), false);
    EXPECT_EQ(counter()->lookupCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return counter()->lookupCount() == 1; }));
    drain();
    EXPECT_EQ(counter()->lookupCount(), 1);
    EXPECT_EQ(quantityOf(tea->id + u'|'), 1.0);
    EXPECT_TRUE(scanner()->text().isEmpty());
    EXPECT_TRUE(scanner()->hasFocus());
    EXPECT_EQ(snack(), QStringLiteral("تمت إضافة: Tea"));
    EXPECT_EQ(SnackBar::current(window.get())->durationMs(), 1500);

    // With Enter: at once, and the pending timer does not fire a second lookup.
    scan(QStringLiteral("6002"));
    EXPECT_EQ(counter()->lookupCount(), 2);
    EXPECT_TRUE(scanner()->text().isEmpty()); // emptied before the lookup answers
    QTest::qWait(250); // past the pause, when a second lookup would start; drain() then waits for the first
    drain();
    EXPECT_EQ(counter()->lookupCount(), 2);
    EXPECT_EQ(quantityOf(sugar->id + u'|'), 1.0);

    // A code nobody has: an orange message, nothing added.
    scan(QStringLiteral("999"));
    drain();
    EXPECT_TRUE(waitForText([&] { return snack(); }, QStringLiteral("لم يتم العثور على صنف بالباركود: 999")));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::warning);
    EXPECT_EQ(cartState().items().size(), 2u);
}

// A scan as a busy machine hands it over (one key late, or the program
// stopped mid-code) reaches the cart once from wherever the keys stand: the
// scanner, the search field (never filtering the catalogue by its digits) and,
// at a phone's width, the shell's bottom bar, whose buttons it never presses.
TEST_F(CounterKeysTest, AScanOnABusyMachineReachesTheCartFromWhereverTheKeysStand) {
    const ScannerTiming timings[] = {{.lateAfter = 2}, {.stallAfter = 2}, {.lateAfter = 1, .stallAfter = 3}};
    double expected = 0;
    const auto scannedOnce = [&](const ScannerTiming& timing) {
        scanTimed(QStringLiteral("6001"), true, timing);
        ++expected;
        return waitUntil([&] { return quantityOf(tea->id + u'|') == expected; });
    };
    for (const Place place : {Place::wide, Place::phone}) {
        SCOPED_TRACE(nameOf(place));
        cart().clearCart();
        expected = 0;
        openCounterIn(place);
        ASSERT_FALSE(HasFatalFailure());
        for (const ScannerTiming& timing : timings) {
            SCOPED_TRACE(timing.stallAfter);
            ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
            EXPECT_TRUE(scannedOnce(timing)) << "from the scanner";

            search()->setFocus(Qt::ShortcutFocusReason);
            ModelSignalLog filtered(*products()->findChild<FilteredListModel*>());
            EXPECT_TRUE(scannedOnce(timing)) << "from the search field";
            drain();
            EXPECT_FALSE(filtered.take().contains(QStringLiteral("reset")))
                << "the scan's digits filtered the catalogue";
            EXPECT_TRUE(search()->text().isEmpty());
            press(Qt::Key_Escape);

            if (place == Place::phone) {
                QWidget* bar = window->findChild<QWidget*>(QStringLiteral("shellBottomBar"));
                ASSERT_NE(bar, nullptr);
                for (QWidget* button : bar->findChildren<QWidget*>()) {
                    if (!button->isVisible() || !(button->focusPolicy() & Qt::TabFocus) ||
                        !button->objectName().startsWith(QStringLiteral("shellBottom")))
                        continue;
                    SCOPED_TRACE(button->objectName().toStdString());
                    button->setFocus(Qt::TabFocusReason);
                    EXPECT_TRUE(scannedOnce(timing)) << "from the bottom bar";
                    EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));
                    EXPECT_EQ(shown(QStringLiteral("shellMoreSheet")), nullptr);
                    EXPECT_EQ(shown(QStringLiteral("checkoutSheet")), nullptr);
                }
                // The cart sheet closes and the code reaches the cart, as a quick scan does.
                auto* cartButton = window->findChild<QAbstractButton*>(QStringLiteral("cartCountButton"));
                ASSERT_NE(cartButton, nullptr);
                cartButton->click();
                ASSERT_TRUE(waitUntil([&] {
                    QWidget* sheet = shown(QStringLiteral("cartSheet"));
                    return sheet && QApplication::activeWindow() == sheet;
                }));
                EXPECT_TRUE(scannedOnce(timing)) << "from the cart sheet";
                EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("cartSheet")) == nullptr; }));
            }
        }
        EXPECT_EQ(cartState().items().size(), 1u);
    }

    // The search still answers a person's typing.
    search()->setFocus(Qt::ShortcutFocusReason);
    QTest::keyClicks(search(), QStringLiteral("Tea"), Qt::NoModifier, 150);
    EXPECT_TRUE(waitUntil([&] { return products()->visibleCount() == 1; }));
}

// A scanner set to end its codes with Tab, a line feed or nothing sells as one
// set to end them with Return, from the search field and from the scanner's
// own: the code is looked up once, and the key that ended it goes nowhere, so
// the focus stays for the next scan. A person's name and Tab still move on.
TEST_F(CounterKeysTest, AScanSellsWhateverEndsIt) {
    const auto rice = stocked(QStringLiteral("Rice"), 3, 50, 0, 0, {.barcode = QStringLiteral("6281000000017")});
    const std::pair<const char*, ScanEnding> endings[] = {
        {"Return", kEndsWithReturn}, {"Tab", kEndsWithTab}, {"line feed", kEndsWithLineFeed}, {"nothing", kEndsWithNothing}};
    for (const Place place : {Place::wide, Place::phone}) {
        SCOPED_TRACE(nameOf(place));
        cart().clearCart();
        openCounterIn(place);
        ASSERT_FALSE(HasFatalFailure());
        double sold = 0;
        for (const auto& [name, ending] : endings) {
            SCOPED_TRACE(name);
            for (QLineEdit* field : {search(), scanner()}) {
                SCOPED_TRACE(field->objectName().toStdString());
                field->setFocus(Qt::ShortcutFocusReason);
                ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
                const int lookups = counter()->lookupCount();
                scanEnded(QStringLiteral("6281000000017"), ending);
                ++sold;
                EXPECT_TRUE(waitUntil([&] { return quantityOf(rice->id + u'|') == sold; })) << "not sold";
                drain();
                EXPECT_EQ(counter()->lookupCount(), lookups + 1);
                EXPECT_EQ(quantityOf(rice->id + u'|'), sold);
                EXPECT_TRUE(field->hasFocus()) << "the ending key moved the focus";
                EXPECT_TRUE(field->text().isEmpty());
            }
        }
    }

    search()->setFocus(Qt::ShortcutFocusReason);
    typeAsAPerson(search(), QStringLiteral("Rice"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(search()->hasFocus());
    EXPECT_EQ(search()->text(), QStringLiteral("Rice"));
}

// The next item scanned while a dialog of the counter is open (a quantity, a
// discount, a price, the line's options, a product's details, emptying the
// cart) closes it as it was and reaches the cart: a scan is never a number
// typed into it, nor the press of one of its buttons.
TEST_F(CounterKeysTest, AScanWhileACounterDialogIsOpenAddsTheItemAndChangesNothing) {
    openCounter();
    scan(QStringLiteral("6001"));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
    const auto clickOn = [&](const char* name) {
        QWidget* w = QApplication::focusWidget() && QApplication::focusWidget()->window() != window.get()
                         ? QApplication::focusWidget()->window()->findChild<QWidget*>(QString::fromLatin1(name))
                         : window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    };
    const auto inFront = [&](const char* name) {
        return waitUntil([&] {
            QWidget* w = shown(QString::fromLatin1(name));
            return w && QApplication::activeWindow() == w;
        });
    };
    const struct {
        const char* dialog;
        std::function<void()> open;
    } dialogs[] = {
        {"quantityDialog", [&] { press(Qt::Key_F7); }},
        {"lineDiscountDialog", [&] { press(Qt::Key_F8); }},
        {"itemOptionsSheet", [&] { press(Qt::Key_Menu); }},
        {"priceDialog",
         [&] {
             press(Qt::Key_Menu);
             ASSERT_TRUE(inFront("itemOptionsSheet"));
             clickOn("optionPrice");
         }},
        {"cartDiscountDialog", [&] { clickOn("cartDiscountRow"); }},
        {"clearCartDialog", [&] { clickOn("clearCartButton"); }},
        {"productDetailsSheet",
         [&] {
             press(Qt::Key_Right);
             press(Qt::Key_Menu);
         }},
    };
    double sugars = 0;
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
        d.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(inFront(d.dialog));
        scanTimed(QStringLiteral("6002"), true, {.lateAfter = 2});
        ++sugars;
        EXPECT_TRUE(waitUntil([&] { return quantityOf(sugar->id + u'|') == sugars; })) << "the scan was lost";
        EXPECT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(d.dialog)) == nullptr; }));
        ASSERT_EQ(cartState().items().size(), 2u);
        const PosCartItem& teaLine = cartState().items().front();
        EXPECT_EQ(teaLine.quantity(), 1.0);
        EXPECT_EQ(teaLine.unitPrice(), 10.0);
        EXPECT_EQ(teaLine.discount(), 0.0);
        EXPECT_EQ(cartState().globalDiscount(), 0.0);
        press(Qt::Key_Escape); // the grid's selection, if any
    }
}

TEST_F(CounterKeysTest, WhiteSpaceIsNeverLookedUpAndKeepsTheScannerBusy) {
    openCounter();
    cart().addProduct(tea);
    settle();
    QTest::keyClicks(scanner(), QStringLiteral("  "));
    QTest::qWait(220); // past the pause, when a lookup would start; what is read after waits for none
    drain();
    EXPECT_EQ(counter()->lookupCount(), 0);
    EXPECT_EQ(scanner()->text(), QStringLiteral("  "));
    // Not idle: the arrows and + reach the field.
    press(Qt::Key_Left);
    EXPECT_EQ(products()->selectedIndex(), -1);
    type('+');
    EXPECT_EQ(quantityOf(tea->id + u'|'), 1.0);
    EXPECT_EQ(scanner()->text(), QStringLiteral(" + ")); // the left arrow moved the cursor
    // Enter on white space and "+" looks up "+" only (the trimmed code).
    QTest::keyClick(scanner(), Qt::Key_Return);
    drain();
    EXPECT_EQ(counter()->lookupCount(), 1);
    EXPECT_TRUE(scanner()->text().isEmpty());
}

TEST_F(CounterKeysTest, CartKeysInTheEmptyScannerFieldWorkOnTheLastLine) {
    openCounter();
    // With an empty cart "+" is typed into the field (and looked up like any code).
    type('+');
    EXPECT_EQ(scanner()->text(), QStringLiteral("+"));
    scanner()->clear();

    cart().addProduct(sugar);
    cart().addProduct(tea);
    settle();
    type('+');
    type('=');
    EXPECT_TRUE(scanner()->text().isEmpty());
    EXPECT_EQ(quantityOf(tea->id + u'|'), 3.0);
    QTest::keyClick(scanner(), Qt::Key_Plus, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(quantityOf(tea->id + u'|'), 4.0);
    type('-');
    QTest::keyClick(scanner(), Qt::Key_Minus, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(quantityOf(tea->id + u'|'), 2.0);
    EXPECT_TRUE(scanner()->text().isEmpty());
    // Delete takes the last line whatever its quantity; minus at 1 removes it.
    press(Qt::Key_Delete);
    ASSERT_EQ(cartState().items().size(), 1u);
    EXPECT_EQ(cartState().items().back().product().id, sugar->id);
    type('-');
    EXPECT_TRUE(cartState().isEmpty());
}

TEST_F(CounterKeysTest, PlusStopsAtTheStockOfTheLastLine) {
    auto scarce = stocked(QStringLiteral("Saffron"), 30, 2);
    openCounter();
    cart().addProduct(scarce);
    settle();
    type('+');
    EXPECT_EQ(quantityOf(scarce->id + u'|'), 2.0); // 2 = 2 is allowed
    type('+');
    EXPECT_EQ(quantityOf(scarce->id + u'|'), 2.0);
    EXPECT_EQ(snack(), QStringLiteral("لا يمكن إضافة Saffron. الكمية المتاحة ") + ltrIsolated(QStringLiteral("2")) +
                           QStringLiteral(" فقط"));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::warning);
}

TEST_F(CounterKeysTest, ArrowsFollowTheReadingDirectionAndStayInsideTheGrid) {
    for (const bool arabic : {true, false}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        const int n = products()->visibleCount();
        ASSERT_EQ(n, 12);
        const int columns = products()->gridColumns();
        ASSERT_GT(columns, 1);
        // Any arrow with nothing selected selects the first card.
        press(Qt::Key_Up);
        EXPECT_EQ(products()->selectedIndex(), 0);
        // Left goes forward in Arabic and back (held at 0) in English.
        press(Qt::Key_Left);
        EXPECT_EQ(products()->selectedIndex(), arabic ? 1 : 0);
        press(Qt::Key_Right);
        EXPECT_EQ(products()->selectedIndex(), arabic ? 0 : 1);
        const int before = products()->selectedIndex();
        press(Qt::Key_Down);
        EXPECT_EQ(products()->selectedIndex(), before + columns);
        for (int i = 0; i < 10; ++i)
            press(Qt::Key_Down);
        EXPECT_EQ(products()->selectedIndex(), n - 1);
        press(Qt::Key_Up);
        EXPECT_EQ(products()->selectedIndex(), n - 1 - columns);
        // The selected card is scrolled into view after its animation.
        press(Qt::Key_Down);
        EXPECT_TRUE(waitUntil([&] { return grid()->viewport()->rect().contains(grid()->cardRect(n - 1)); }));
        window.reset();
        settle();
    }
}

TEST_F(CounterKeysTest, F2AndEscMoveTheFocusBetweenSearchAndScanner) {
    openCounter();
    search()->setText(QStringLiteral("te"));
    scanner()->setFocus();
    settle();
    press(Qt::Key_F2);
    EXPECT_TRUE(search()->hasFocus());
    EXPECT_EQ(search()->selectedText(), QStringLiteral("te"));
    // Up and down work from the search field; left and right move its cursor.
    press(Qt::Key_Down);
    EXPECT_EQ(products()->selectedIndex(), 0);
    search()->setCursorPosition(2);
    press(Qt::Key_Left);
    EXPECT_EQ(search()->cursorPosition(), 1);
    EXPECT_EQ(products()->selectedIndex(), 0);
    press(Qt::Key_Escape);
    EXPECT_TRUE(scanner()->hasFocus());
    EXPECT_TRUE(search()->text().isEmpty());
    EXPECT_EQ(products()->selectedIndex(), -1);
    // Nothing to cancel: Esc passes on.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(scanner(), &esc);
    EXPECT_TRUE(scanner()->hasFocus());
}

TEST_F(CounterKeysTest, CheckoutKeysWorkFromAnywhereAndNeedLines) {
    openCounter();
    press(Qt::Key_F12);
    EXPECT_EQ(snack(), QStringLiteral("السلة فارغة"));
    EXPECT_EQ(shown(QStringLiteral("checkoutSheet")), nullptr);

    cart().addProduct(tea);
    settle();
    const std::vector<std::pair<Qt::Key, QString>> keys = {{Qt::Key_F12, pos_payment::cash},
                                                           {Qt::Key_F11, pos_payment::bankak},
                                                           {Qt::Key_F10, pos_payment::credit}};
    for (const auto& [key, method] : keys) {
        search()->setFocus();
        settle();
        press(key);
        QWidget* sheet = shown(QStringLiteral("checkoutSheet"));
        ASSERT_NE(sheet, nullptr) << method.toStdString();
        EXPECT_EQ(qobject_cast<pos::CheckoutSheet*>(sheet)->paymentMethod(), method);
        sheet->close();
        QApplication::setActiveWindow(window.get());
        settle();
    }
    // While a sale is written the keys do nothing.
    cart().setProcessing(true);
    press(Qt::Key_F12);
    EXPECT_EQ(shown(QStringLiteral("checkoutSheet")), nullptr);
    cart().setProcessing(false);
}

TEST_F(CounterKeysTest, EnterAddsTheSelectionOrPassesOnToTheField) {
    openCounter();
    // No selection in the scanner field: nothing happens.
    press(Qt::Key_Return);
    EXPECT_TRUE(cartState().isEmpty());
    press(Qt::Key_Down);
    ASSERT_EQ(products()->selectedIndex(), 0);
    const auto first = products()->visibleProduct(0);
    press(Qt::Key_Return);
    QTest::keyClick(scanner(), Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(quantityOf(first->id + u'|'), 2.0);
    // In the search field without a selection Enter looks the text up as a barcode.
    press(Qt::Key_Escape);
    press(Qt::Key_F2);
    QTest::keyClicks(search(), QStringLiteral("6002"));
    EXPECT_EQ(products()->selectedIndex(), -1);
    press(Qt::Key_Return);
    drain();
    EXPECT_EQ(quantityOf(sugar->id + u'|'), 3.0);
    EXPECT_TRUE(search()->text().isEmpty());
}

TEST_F(CounterKeysTest, AClickOnACardLeavesTheFocusInTheScanner) {
    openCounter();
    ASSERT_TRUE(scanner()->hasFocus());
    clickCard(1);
    EXPECT_EQ(cartState().items().size(), 1u);
    EXPECT_TRUE(scanner()->hasFocus());
    // So does a click on the cart's controls and the toolbar's buttons.
    clickControl(0, pos::CartLineList::Control::plus);
    EXPECT_EQ(cartState().items().front().quantity(), 2.0);
    EXPECT_TRUE(scanner()->hasFocus());
    // A click into the search field takes it; a click on a card then leaves it there.
    QTest::mouseClick(search(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(search()->hasFocus());
    clickCard(0);
    EXPECT_TRUE(search()->hasFocus());
}

// A day by keyboard alone: the shift, the expense and the customer are
// reached by Tab and opened by Space, while a click still leaves the typing
// in the scanner.
TEST_F(CounterKeysTest, TheShiftTheExpenseAndTheCustomerAreReachedByTab) {
    openCounter();
    cart().addProduct(tea); // the customer row shows with the first line
    settle();
    scanner()->setFocus();
    settle();
    ASSERT_TRUE(scanner()->hasFocus());
    const struct {
        const char* control;
        const char* opens;
    } cases[] = {{"shiftButton", "shiftSheet"}, {"expenseButton", "expenseDialog"}, {"customerRow", "customerSheet"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.control);
        auto* control = find<QWidget>(k.control);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
        // The click opens what it names once that is read (the customers, the
        // shift): closed again before the keys try, so only one is ever open.
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(k.opens)) != nullptr; }));
        QTest::keyClick(shown(QString::fromLatin1(k.opens)), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(k.opens)) == nullptr; }));
        EXPECT_FALSE(control->hasFocus()) << "a click took the focus from the scanner";
        scanner()->setFocus();
        settle();
        for (int i = 0; i < 40 && !control->hasFocus(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        ASSERT_TRUE(control->hasFocus()) << "Tab never reached it";
        QTest::keyClick(control, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(k.opens)) != nullptr; }));
        QTest::keyClick(shown(QString::fromLatin1(k.opens)), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(k.opens)) == nullptr; }));
    }
}

// Tab from the scanner reads the counter as it is laid out: the toolbar, the
// products, then the cart with its customer, and leaves it after the last;
// Shift+Tab from the scanner starts at the end. A window that was narrow
// first (the counter took its narrow layout before its wide one) reads the
// same.
TEST_F(CounterKeysTest, TabFromTheScannerReadsTheCounterInItsLayoutOrder) {
    for (const QSize first : {QSize(1440, 900), QSize(420, 800)}) {
        SCOPED_TRACE(first.width());
        openCounter(QLocale(QLocale::Arabic), first);
        window->resize(1440, 900);
        settle();
        ASSERT_TRUE(counter()->isDesktopLayout().value_or(false));
        cart().addProduct(tea); // the customer row shows with the first line
        settle();
        scanner()->setFocus();
        settle();
        const auto walk = [&](Qt::KeyboardModifiers modifiers) {
            QStringList names;
            scanner()->setFocus();
            settle();
            for (int i = 0; i < 30; ++i) {
                press(Qt::Key_Tab, modifiers);
                QWidget* at = QApplication::focusWidget();
                if (!at || !counter()->isAncestorOf(at) || at == scanner())
                    break;
                names << at->objectName();
            }
            return names;
        };
        const QStringList forward = walk(Qt::NoModifier);
        const QStringList reading = {QStringLiteral("shiftButton"), QStringLiteral("scanButton"),
                                     QStringLiteral("expenseButton"), QStringLiteral("invoicesButton"),
                                     search()->objectName()};
        ASSERT_GE(forward.size(), reading.size() + 1) << forward.join(u' ').toStdString();
        EXPECT_EQ(forward.mid(0, reading.size()), reading) << forward.join(u' ').toStdString();
        EXPECT_TRUE(forward.mid(reading.size()).contains(QStringLiteral("customerRow")))
            << forward.join(u' ').toStdString();
        QStringList backward = walk(Qt::ShiftModifier);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);
        window.reset();
        settle();
    }
}

// Enter on a toolbar button reached by Tab presses it, as Space does; the
// typing is back in the scanner when what it opened closes.
TEST_F(CounterKeysTest, EnterPressesTheToolbarButtonReachedByTab) {
    openCounter();
    scanner()->setFocus();
    settle();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("shiftButton"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftSheet")) != nullptr; }));
    QTest::keyClick(shown(QStringLiteral("shiftSheet")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftSheet")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
}

// In the narrow layout (no function keys) the payment is reached by Tab
// from the search field and pressed by Enter.
TEST_F(CounterKeysTest, TheNarrowCounterIsPaidByTabAndEnter) {
    openCounter(QLocale(QLocale::Arabic), QSize(420, 860));
    ASSERT_FALSE(counter()->isDesktopLayout().value_or(true));
    cart().addProduct(tea);
    settle();
    search()->setFocus(Qt::TabFocusReason);
    settle();
    QWidget* pay = find<QWidget>("summaryPayButton");
    ASSERT_TRUE(pay && pay->isVisible());
    for (int i = 0; i < 8 && !pay->hasFocus(); ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(pay->hasFocus()) << "Tab never reached the payment";
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) != nullptr; }));
}

// The counter's keys are the same in each of its layouts: the scanner has
// them when the counter opens, and F7, F8 and F12 work on the cart, the
// scanner listening again after each.
TEST_F(CounterKeysTest, TheKeysWorkTheSameInEveryLayout) {
    for (const Place place : everyPlace) {
        SCOPED_TRACE(nameOf(place));
        openCounterIn(place);
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }))
            << "the counter opened deaf to the scanner";
        scan(QStringLiteral("6001"));
        ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
        type('+');
        EXPECT_EQ(quantityOf(tea->id + u'|'), 2.0);
        for (const auto& [key, opens] :
             {std::pair{Qt::Key_F7, "quantityDialog"}, std::pair{Qt::Key_F8, "lineDiscountDialog"},
              std::pair{Qt::Key_F12, "checkoutSheet"}}) {
            SCOPED_TRACE(opens);
            press(key);
            ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(opens)) != nullptr; }));
            QTest::keyClick(shown(QString::fromLatin1(opens)), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(opens)) == nullptr; }));
            ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
        }
        cart().clearCart();
        window.reset();
        settle();
    }
}

// Every control of the phone layout (a phone's width, a pane of a split
// window) is reached by Tab from the scanner, and every control of the cart
// in the cart sheet, where the cart's function keys work too.
TEST_F(CounterKeysTest, EveryButtonOfThePhoneLayoutIsReachedByTab) {
    const QString amna = contact(QStringLiteral("Amna"));
    for (const Place place : {Place::phone, Place::splitPane}) {
        SCOPED_TRACE(nameOf(place));
        openCounterIn(place);
        cart().addProduct(tea);
        cart().setCustomer(amna, QStringLiteral("Amna"));
        settle();
        scanner()->setFocus();
        settle();
        QStringList reached;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            if (!at || at == scanner() || !counter()->isAncestorOf(at))
                break;
            reached << at->objectName();
        }
        for (const QString& control :
             {QStringLiteral("shiftButtonMobile"), QStringLiteral("expenseButtonMobile"),
              QStringLiteral("invoicesButtonMobile"), search()->objectName(),
              QStringLiteral("cartCountButton"), QStringLiteral("summaryPayButton")})
            EXPECT_TRUE(reached.contains(control))
                << control.toStdString() << ": " << reached.join(u' ').toStdString();

        find<QWidget>("cartCountButton")->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        QWidget* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("cartSheet"))) != nullptr; }));
        QStringList inSheet;
        for (int i = 0; i < 20; ++i) {
            press(Qt::Key_Tab);
            if (QWidget* at = QApplication::focusWidget(); at && sheet->isAncestorOf(at))
                inSheet << at->objectName();
        }
        for (const char* control : {"clearCartButton", "customerRow", "clearCustomerButton", "cartLines",
                                    "cartDiscountRow", "payButton"})
            EXPECT_TRUE(inSheet.contains(QString::fromLatin1(control)))
                << control << ": " << inSheet.join(u' ').toStdString();
        press(Qt::Key_F12);
        EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) != nullptr; }));
        EXPECT_EQ(shown(QStringLiteral("cartSheet")), nullptr);
        if (QWidget* checkout = shown(QStringLiteral("checkoutSheet")))
            checkout->close();
        cart().clearCart();
        window.reset();
        settle();
    }
}

// In a split window the counter in the pane beside the active one leaves
// the keys where they are, even when its window is activated again; made
// the active pane, its scanner has them.
TEST_F(CounterKeysTest, ACounterBesideTheActivePaneLeavesTheKeysAlone) {
    openCounter(QLocale(QLocale::Arabic), {1400, 860});
    WorkspaceNotifier& tabs = window->shell().workspace();
    tabs.toggleSplit(); // a new tab in front, the counter beside it
    settle();
    ASSERT_TRUE(tabs.state().isSplit());
    ASSERT_NE(tabs.state().activeId, QStringLiteral("main"));
    QWidget* front = window->shell().workspaceArea().pane(tabs.state().activeId);
    ASSERT_NE(front, nullptr);
    front->setFocusPolicy(Qt::StrongFocus);
    front->setFocus();
    settle();
    QApplication::setActiveWindow(nullptr);
    settle();
    QApplication::setActiveWindow(window.get());
    settle(); // the counter answers an activation on the next turn
    EXPECT_FALSE(scanner()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), front);

    tabs.activate(QStringLiteral("main"));
    EXPECT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
}

// The quantity and discount of the last line (F7, F8) open over the
// counter's own place: in a split window centred over its pane, never across
// the page beside it.
TEST_F(CounterKeysTest, TheLineDialogsStandOverTheCountersPane) {
    const auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (const Place place : {Place::wide, Place::splitPane}) {
        SCOPED_TRACE(nameOf(place));
        openCounterIn(place);
        cart().addProduct(tea);
        settle();
        const QWidget* pane = ownWidthPlace(counter());
        ASSERT_EQ(pane != nullptr, place == Place::splitPane);
        const QRect stand = globalRect(pane ? pane : window.get());
        for (const auto& [key, name] :
             {std::pair{Qt::Key_F7, "quantityDialog"}, {Qt::Key_F8, "lineDiscountDialog"}}) {
            SCOPED_TRACE(name);
            press(key);
            QWidget* dialog = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (dialog = shown(QString::fromLatin1(name))) != nullptr; }));
            const QRect placed = dialog->geometry();
            EXPECT_TRUE(stand.contains(placed)) << "beyond the counter's place";
            if (pane) {
                EXPECT_NEAR(placed.center().x(), stand.center().x(), 3);
                EXPECT_NEAR(placed.center().y(), stand.center().y(), 3);
            }
            dialog->close();
            ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(name)) == nullptr; }));
            settle();
        }
        cart().clearCart();
        window.reset();
        settle();
    }
}

// At a phone's width the cart sheet and the shell's More sheet, opened from
// their buttons reached by Tab and closed by Escape, give the keys back to
// that button, which shows them with the focus ring, also once the window is
// active again; the next Tab goes on from there, not from the scanner.
TEST_F(CounterKeysTest, ASheetClosedByEscapeGivesTheKeysBackToItsButton) {
    const struct {
        const char* button;
        const char* sheet;
        const char* nextByTab; // none: where the window's order goes on
    } cases[] = {{"cartCountButton", "cartSheet", "summaryPayButton"},
                 {"shellBottomMore", "shellMoreSheet", nullptr}};
    openCounterIn(Place::phone);
    cart().addProduct(tea);
    settle();
    const auto keysOn = [](const char* name) {
        QWidget* at = QApplication::focusWidget();
        return at && at->objectName() == QString::fromLatin1(name);
    };
    const auto ringOn = [](const QWidget* w) {
        return FocusRing::shown() && FocusRing::shown()->target() == w;
    };
    const auto sheetShown = [this](const char* name) {
        QWidget* sheet = shown(QString::fromLatin1(name));
        if (!sheet)
            sheet = window->findChild<QWidget*>(QString::fromLatin1(name));
        return sheet && sheet->isVisible();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.button);
        scanner()->setFocus();
        settle();
        QWidget* button = find<QWidget>(k.button);
        for (int i = 0; i < 30 && !keysOn(k.button); ++i)
            press(Qt::Key_Tab);
        ASSERT_TRUE(keysOn(k.button)) << "Tab never reached it";
        ASSERT_TRUE(ringOn(button));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sheetShown(k.sheet); }));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !sheetShown(k.sheet); }));
        EXPECT_TRUE(waitUntil([&] { return keysOn(k.button); }))
            << "the keys on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "nothing");
        // The window made active again, as the window system does after a sheet.
        QApplication::setActiveWindow(window.get());
        drain();
        EXPECT_TRUE(keysOn(k.button));
        EXPECT_TRUE(ringOn(button)) << "no control shows the focus";
        press(Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        EXPECT_NE(next, button);
        if (k.nextByTab)
            EXPECT_TRUE(keysOn(k.nextByTab)) << (next ? next->objectName().toStdString() : "nothing");
    }
}

} // namespace pos_counter_keys_tests
} // namespace tamvoria::test
