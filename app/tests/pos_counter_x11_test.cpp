// The counter on a real X11 display: the window shown under Xvfb and a USB
// scanner's bursts typed into it by xdotool (keyboard events from the X
// server, not from QTest), with and without Return. Runs only on the xcb
// platform with xdotool installed:
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./app/tests/quorvane_tests --gtest_filter='*X11*'
#include "core/theme/focus_ring.h"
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
    ASSERT_TRUE(tabTo("newSaleButton", 4));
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
    ASSERT_TRUE(tabTo("printReceiptButton", 4));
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
        // Whatever the window system sends after the key has arrived.
        ASSERT_TRUE(xEventsDelivered());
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

// The shell's bottom bar under the phone-wide counter, its buttons by name.
QStringList bottomBarButtons(QWidget* window) {
    QStringList names;
    if (auto* bar = window->findChild<QWidget*>(QStringLiteral("shellBottomBar")))
        for (QWidget* w : bar->findChildren<QWidget*>())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                (w->objectName().startsWith(QStringLiteral("shellBottomItem")) ||
                 w->objectName() == QStringLiteral("shellBottomMore")))
                names << w->objectName();
    return names;
}

// At a phone's width the shell's bottom bar stands under the counter: a scan
// with the keys on any of its buttons reaches the cart and presses none, and
// the counter's F-keys work from there; so after the shell's More sheet and
// the cart sheet are closed by Escape, and with the cart sheet open.
TEST_F(CounterX11Test, AtAPhonesWidthAScanWhereverTheKeysStandReachesTheCart) {
    SKIP_UNLESS_ON_X11();
    auto tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
    openCounterIn(Place::phone);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keysToTheWindow());
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    const QStringList buttons = bottomBarButtons(window.get());
    ASSERT_GE(buttons.size(), 2) << "no bottom bar";
    const auto moreShown = [&] {
        QWidget* more = window->findChild<QWidget*>(QStringLiteral("shellMoreSheet"));
        return more && more->isVisible();
    };
    double expected = 0;
    const auto scanned = [&] {
        ++expected;
        return typed(QStringLiteral("6001\n")) && waitUntil([&] { return quantityOf(tea->id + u'|') == expected; });
    };
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        QWidget* button = window->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(keysOn(name.toLatin1().constData()));
        ASSERT_TRUE(scanned()) << "the scan was lost";
        EXPECT_FALSE(moreShown());
        EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));

        // The counter's keys from the button: F7 on the last line, F12 to pay.
        window->findChild<QWidget*>(name)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(key(QStringLiteral("F7")));
        ASSERT_TRUE(inFront("quantityDialog"));
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("quantityDialog")) == nullptr; }));
        ASSERT_TRUE(backAtTheCounter());
        window->findChild<QWidget*>(name)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(key(QStringLiteral("F12")));
        ASSERT_TRUE(inFront("checkoutSheet"));
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) == nullptr; }));
        ASSERT_TRUE(backAtTheCounter());
    }

    // The More sheet opened by Enter on its button reached by Tab and closed
    // by Escape: the button has the keys again and shows them.
    const auto ringOn = [](const char* name) {
        return FocusRing::shown() && FocusRing::shown()->target()->objectName() == QString::fromLatin1(name);
    };
    ASSERT_TRUE(backAtTheCounter());
    ASSERT_TRUE(tabTo("shellBottomMore"));
    ASSERT_TRUE(waitUntil([&] { return ringOn("shellBottomMore"); }));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil(moreShown));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return !moreShown(); }));
    EXPECT_TRUE(keysOn("shellBottomMore")) << "the keys did not come back to the More button";
    EXPECT_TRUE(waitUntil([&] { return ringOn("shellBottomMore"); })) << "no control shows the focus";
    ASSERT_TRUE(scanned()) << "the scan after the More sheet was lost";
    EXPECT_FALSE(moreShown());

    // The cart sheet: a scan in it reaches the cart; closed by Escape, the next too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(backAtTheCounter());
        ASSERT_TRUE(tabTo("cartCountButton"));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(inFront("cartSheet"))
            << "the keys on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("nothing"));
        if (round == 0) {
            ASSERT_TRUE(scanned()) << "the scan in the cart sheet was lost";
            EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("cartSheet")) == nullptr; }));
        } else {
            ASSERT_TRUE(key(QStringLiteral("Escape")));
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("cartSheet")) == nullptr; }));
            EXPECT_TRUE(keysOn("cartCountButton")) << "the keys did not come back to the cart's button";
            EXPECT_TRUE(waitUntil([&] { return ringOn("cartCountButton"); })) << "no control shows the focus";
            ASSERT_TRUE(scanned()) << "the scan after the cart sheet was lost";
        }
        EXPECT_EQ(shown(QStringLiteral("cartSheet")), nullptr);
    }
    EXPECT_EQ(cartState().items().size(), 1u);
}

// One Tab cycle at a phone's width reaches every button of the layout, the
// app bar's and the search bar's scan button included, and nothing it cannot
// show; Shift+Tab goes the same way back.
TEST_F(CounterX11Test, AtAPhonesWidthOneTabCycleReachesEveryButton) {
    SKIP_UNLESS_ON_X11();
    stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
    openCounterIn(Place::phone);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keysToTheWindow());
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    ASSERT_TRUE(typed(QStringLiteral("6001\n"))); // the summary bar's buttons show with a line
    ASSERT_TRUE(waitUntil([&] { return !cartState().isEmpty(); }));
    const auto cycle = [&](const QString& keyName) {
        QStringList stops;
        for (int i = 0; i < 60; ++i) {
            const QPointer<QWidget> before = QApplication::focusWidget();
            if (!key(keyName) || !waitUntil([&] { return QApplication::focusWidget() != before.data(); }, 3000)) {
                stops << QStringLiteral("(stuck)");
                break;
            }
            QWidget* focus = QApplication::focusWidget();
            const QString name = !focus ? QStringLiteral("(nothing)")
                                 : !focus->isVisible() || focus->width() < 4 || focus->height() < 4
                                     ? QStringLiteral("(unseen ") + focus->objectName() + u')'
                                     : focus->objectName();
            if (!stops.isEmpty() && name == stops.front())
                break;
            stops << name;
        }
        return stops;
    };
    QStringList expected = {QStringLiteral("shiftButtonMobile"), QStringLiteral("expenseButtonMobile"),
                            QStringLiteral("invoicesButtonMobile"), QStringLiteral("posSearchField"),
                            QStringLiteral("posSearchScanButton"), QStringLiteral("cartCountButton"),
                            QStringLiteral("summaryPayButton")};
    expected << bottomBarButtons(window.get());
    for (const char* way : {"Tab", "shift+Tab"}) {
        SCOPED_TRACE(way);
        scanner()->setFocus(Qt::OtherFocusReason);
        const QStringList stops = cycle(QString::fromLatin1(way));
        for (const QString& name : expected)
            EXPECT_TRUE(stops.contains(name)) << name.toStdString() << " not in " << stops.join(u' ').toStdString();
        for (const QString& name : stops)
            EXPECT_FALSE(name.startsWith(u'(') || name.isEmpty() || name == u"mainShell")
                << name.toStdString() << " in " << stops.join(u' ').toStdString();
    }
}

} // namespace pos_counter_x11_tests
} // namespace tamvoria::test
