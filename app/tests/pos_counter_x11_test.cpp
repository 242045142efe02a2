// The counter on a real X11 display: the window shown under Xvfb and a USB
// scanner's bursts typed into it by xdotool (keyboard events from the X
// server, not from QTest), with and without Return. Runs only on the xcb
// platform with xdotool installed:
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./app/tests/quorvane_tests --gtest_filter='*X11*'
#include "pos_counter_x11_support.h"

namespace tamvoria::test {
namespace pos_counter_x11_tests {

class CounterX11Test : public CounterOnX11 {
  protected:
    // The counter in front with the keys, a tea scanned into it by the keyboard.
    std::shared_ptr<const Product> teaScannedIntoTheWindow() {
        auto tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
        openCounter();
        EXPECT_TRUE(keysToTheWindow());
        EXPECT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
        EXPECT_TRUE(typed(QStringLiteral("6001\n")));
        EXPECT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
        return tea;
    }
};

TEST_F(CounterX11Test, BurstsTypedIntoTheRunningWindowAddTheScannedProducts) {
    SKIP_UNLESS_ON_X11();
    auto tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
    auto water = withPack(QStringLiteral("Water"), 2.5, 300, QStringLiteral("7001"), QStringLiteral("7012"));
    openCounter();
    ASSERT_TRUE(keysToTheWindow());
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    // A scanner that ends with Return, then one that does not.
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"), QStringLiteral("6001\n")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"), QStringLiteral("7012")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(water->id + QStringLiteral("|carton")) == 1.0; }));
    EXPECT_EQ(counter()->lookupCount(), 2);
    // The cart keys from the real keyboard: "+" on the last line, then F12.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("plus")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(water->id + QStringLiteral("|carton")) == 2.0; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F12")}));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) != nullptr; }));
    settle();
    shoot(QStringLiteral("pos_x11_after_bursts"));
    EXPECT_TRUE(scanner()->text().isEmpty());
}

// No window manager hands the keyboard to a window that opens or back to the
// one behind when it closes: the counter's dialogs and sheets take the keys
// themselves, and the counter takes them back after them.
TEST_F(CounterX11Test, EachDialogTakesTheKeysAndTheCounterTakesThemBack) {
    SKIP_UNLESS_ON_X11();
    auto tea = teaScannedIntoTheWindow();
    ASSERT_FALSE(HasFailure());

    // F7: the quantity typed goes to the dialog, not to the barcode lookup.
    ASSERT_TRUE(key(QStringLiteral("F7")));
    ASSERT_TRUE(inFront("quantityDialog"));
    ASSERT_TRUE(typed(QStringLiteral("3")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 3.0; }));
    EXPECT_EQ(counter()->lookupCount(), 1);
    ASSERT_TRUE(backAtTheCounter());

    // F8 after it: the discount dialog opens and Escape closes it.
    ASSERT_TRUE(key(QStringLiteral("F8")));
    ASSERT_TRUE(inFront("lineDiscountDialog"));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("lineDiscountDialog")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());

    // F2 after the dialogs: letters go to the search field.
    ASSERT_TRUE(key(QStringLiteral("F2")));
    ASSERT_TRUE(typed(QStringLiteral("Te")));
    EXPECT_TRUE(waitUntil([&] { return search()->text() == QStringLiteral("Te"); })) << search()->text().toStdString();
    EXPECT_TRUE(scanner()->text().isEmpty());
    EXPECT_EQ(counter()->lookupCount(), 1);
    ASSERT_TRUE(key(QStringLiteral("Escape")));

    // F12 opens the payment sheet and F12 in it completes the sale.
    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(inFront("checkoutSheet"));
    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) != nullptr; }, 10000));
    ASSERT_TRUE(inFront("saleSuccessDialog"));
    EXPECT_TRUE(cartState().isEmpty());

    // "New sale" by Tab and Enter; the next scan reaches the counter.
    const auto onNewSale = [] {
        return QApplication::focusWidget() &&
               QApplication::focusWidget()->objectName() == QStringLiteral("newSaleButton");
    };
    for (int i = 0; i < 4 && !onNewSale(); ++i) {
        ASSERT_TRUE(key(QStringLiteral("Tab")));
        waitUntil(onNewSale, 500);
    }
    ASSERT_TRUE(onNewSale());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());
    ASSERT_TRUE(typed(QStringLiteral("6001\n")));
    EXPECT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
}

// The receipt's actions sheet, opened by Tab and Enter on the sale's
// success dialog's print button, takes the keys as the counter's other
// sheets do: Escape closes it and the next scan reaches the counter.
TEST_F(CounterX11Test, TheReceiptActionsTakeTheKeysAndGiveThemBack) {
    SKIP_UNLESS_ON_X11();
    auto tea = teaScannedIntoTheWindow();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(inFront("checkoutSheet"));
    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) != nullptr; }, 10000));
    ASSERT_TRUE(inFront("saleSuccessDialog"));
    const auto onPrint = [] {
        return QApplication::focusWidget() &&
               QApplication::focusWidget()->objectName() == QStringLiteral("printReceiptButton");
    };
    for (int i = 0; i < 4 && !onPrint(); ++i) {
        ASSERT_TRUE(key(QStringLiteral("Tab")));
        waitUntil(onPrint, 500);
    }
    ASSERT_TRUE(onPrint());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr; }, 10000));
    ASSERT_TRUE(inFront("pdfActionsSheet")) << "the actions sheet did not take the keys";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pdfActionsSheet")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());
    ASSERT_TRUE(typed(QStringLiteral("6001\n")));
    EXPECT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
}

// The menu key and Shift+F10 pressed on the real keyboard open the last
// line's options once, though the window system may follow the key with a
// menu event of its own; Escape gives the keys back to the counter.
TEST_F(CounterX11Test, TheMenuKeyOpensOneSheetOfTheLastLinesOptions) {
    SKIP_UNLESS_ON_X11();
    auto tea = teaScannedIntoTheWindow();
    ASSERT_FALSE(HasFailure());
    for (const char* keys : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(key(QString::fromLatin1(keys)));
        ASSERT_TRUE(inFront("itemOptionsSheet"));
        // Whatever the window system sends after the key has arrived by now.
        QTest::qWait(200);
        settle();
        int dialogs = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            dialogs += w->isVisible() && qobject_cast<QDialog*>(w) != nullptr;
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(shown(QStringLiteral("checkoutSheet")), nullptr);
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("itemOptionsSheet")) == nullptr; }));
        ASSERT_TRUE(backAtTheCounter());
    }
    EXPECT_EQ(quantityOf(tea->id + u'|'), 1.0);
}

} // namespace pos_counter_x11_tests
} // namespace tamvoria::test
