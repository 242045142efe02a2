// The counter's typing after what takes it away for a while: every dialog of
// the counter gives the key map back when it closes, even when the window
// system leaves nothing focused; F2's search keeps the typing while a scan's
// lookup ends behind it; the completion button names the key that completes;
// the line's quantity and discount on keys; a missed code typed into the
// narrow layout's search field leaves it; and the messages stay clear of the
// key strip.
#include "pos_counter_support.h"

#include "core/services/pdf_service/pdf_notice_bar.h"
#include "core/services/pdf_service/pdf_service.h"
#include "presentation/screens/pos/keyboard_hints.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace tamvoria::test {
namespace pos_counter_focus_tests {

class CounterFocusTest : public CounterTest {
  protected:
    void SetUp() override {
        CounterTest::SetUp();
        tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
        sugar = stocked(QStringLiteral("Sugar"), 4, 50, 0, 0, {.barcode = QStringLiteral("6002")});
    }
    // Where the window system sends a key: the focused widget, else the
    // active window, else the counter's window.
    static QWidget* keyTarget(QWidget* fallback) {
        if (QWidget* focus = QApplication::focusWidget())
            return focus;
        if (QWidget* active = QApplication::activeWindow())
            return active;
        return fallback;
    }
    void hit(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(keyTarget(window.get()), key, modifiers);
        settle();
    }
    void typeText(const QString& text) {
        QTest::keyClicks(keyTarget(window.get()), text);
        settle();
    }
    QWidget* waitShown(const char* name) {
        QWidget* w = nullptr;
        waitUntil([&] { return (w = shown(QString::fromLatin1(name))) != nullptr; }, 2000);
        return w;
    }
    void rightClickLine(int row) {
        const QRect r = lines()->visualRect(lines()->model()->index(row, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), lines()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(lines()->viewport(), &event);
        settle();
    }
    std::shared_ptr<const Product> tea;
    std::shared_ptr<const Product> sugar;
};

TEST_F(CounterFocusTest, EveryKeyOfTheMapWorksAgainWhenACounterDialogCloses) {
    struct Case {
        const char* dialog;
        std::function<void()> open;
        bool leaveNothingFocused; // as a window system without a manager does
    };
    const std::vector<Case> cases = {
        {"quantityDialog", [this] { hit(Qt::Key_F7); }, false},
        {"lineDiscountDialog", [this] { hit(Qt::Key_F8); }, true},
        {"itemOptionsSheet", [this] { rightClickLine(0); }, false},
        {"customerSheet", [this] { QTest::mouseClick(find<QWidget>("customerRow"), Qt::LeftButton); }, true},
        {"clearCartDialog", [this] { QTest::mouseClick(find<QWidget>("clearCartButton"), Qt::LeftButton); },
         false},
    };
    openCounter();
    scan(QStringLiteral("6001"));
    drain();
    ASSERT_EQ(quantityOf(tea->id + u'|'), 1.0);
    double expected = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open();
        QWidget* dialog = waitShown(c.dialog);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        settle();
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(c.dialog)) == nullptr; }));
        settle();
        if (c.leaveNothingFocused) {
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            QApplication::setActiveWindow(nullptr);
            settle();
        }
        // The cart keys need the scanner idle: the typing is back in it.
        hit(Qt::Key_Plus);
        expected += 1.0;
        EXPECT_EQ(quantityOf(tea->id + u'|'), expected);
        EXPECT_TRUE(scanner()->text().isEmpty());
        hit(Qt::Key_F12);
        QWidget* checkout = waitShown("checkoutSheet");
        ASSERT_NE(checkout, nullptr);
        hit(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) == nullptr; }));
        settle();
        // A scan after it all reaches the scanner.
        scan(QStringLiteral("6002"));
        drain();
        EXPECT_EQ(quantityOf(sugar->id + u'|'), 1.0);
        cart().removeProduct(sugar->id + u'|');
        settle();
    }
}

// A window system without a manager can leave the window with no focus: the
// keys typed then reach the scanner, and one it leaves (Enter, which a line
// edit passes on to its window) does not come back round to it forever.
TEST_F(CounterFocusTest, KeysTypedWhileNothingHasTheFocusScanOnceAndEndThere) {
    openCounter();
    for (const Qt::Key left : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(left);
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::setActiveWindow(nullptr);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(window.get(), QStringLiteral("6001"));
        QTest::keyClick(window.get(), left);
        settle();
        drain();
    }
    EXPECT_EQ(quantityOf(tea->id + u'|'), 2.0);
    EXPECT_TRUE(scanner()->text().isEmpty());
}

// The line's options sheet opened by a right-click is used from the
// keyboard: its first row has the focus, Tab and the arrows go through the
// rows (round at the ends), Enter or Space presses one, Escape closes it,
// and the typing is back in the scanner after it and after what it opened.
TEST_F(CounterFocusTest, TheLineOptionsAreChosenByTheKeyboard) {
    const struct {
        const char* name;
        std::vector<Qt::Key> moves;
        const char* row; // focused after the moves
        Qt::Key press;
        const char* opens; // none: the sheet's work is done when it closes
    } cases[] = {
        {"Escape", {}, "optionQuantity", Qt::Key_Escape, nullptr},
        {"Enter on the first row", {}, "optionQuantity", Qt::Key_Return, "quantityDialog"},
        {"Down and Space", {Qt::Key_Down}, "optionDiscount", Qt::Key_Space, "lineDiscountDialog"},
        {"Tab twice", {Qt::Key_Tab, Qt::Key_Tab}, "optionPrice", Qt::Key_Return, "priceDialog"},
        {"Up from the first", {Qt::Key_Up}, "optionDelete", Qt::Key_Return, nullptr},
    };
    openCounter();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (cartState().isEmpty()) {
            scan(QStringLiteral("6001"));
            drain();
        }
        ASSERT_EQ(cartState().items().size(), 1u);
        rightClickLine(0);
        QWidget* sheet = waitShown("itemOptionsSheet");
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == sheet; }));
        for (Qt::Key move : k.moves)
            hit(move);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(k.row));
        // The row the keyboard is on shows it.
        auto* other = sheet->findChild<QWidget*>(
            QString::fromLatin1(k.row == std::string("optionPrice") ? "optionQuantity" : "optionPrice"));
        ASSERT_NE(other, nullptr);
        EXPECT_NE(QApplication::focusWidget()->grab().toImage().pixelColor(3, 3),
                  other->grab().toImage().pixelColor(3, 3))
            << "the focused row looks like the others";
        hit(k.press);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("itemOptionsSheet")) == nullptr; }));
        if (k.opens) {
            QWidget* opened = waitShown(k.opens);
            ASSERT_NE(opened, nullptr);
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == opened; }))
                << "the dialog the sheet opened does not have the keys";
            hit(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(k.opens)) == nullptr; }));
        }
        if (k.press == Qt::Key_Return && !k.opens)
            EXPECT_TRUE(cartState().isEmpty()) << "delete was not pressed";
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); })) << "the typing did not come back";
        scan(QStringLiteral("6002"));
        drain();
        EXPECT_EQ(quantityOf(sugar->id + u'|'), 1.0);
        cart().removeProduct(sugar->id + u'|');
        settle();
    }
}

// The menu key and Shift+F10 are a right-click where the keyboard stands:
// the options of the last cart line, or the details of the product chosen
// in the grid; from the scanner or the search field; never the checkout that
// F10 alone opens, and one sheet where the window system sends a menu of its
// own with the key.
TEST_F(CounterFocusTest, TheMenuKeyOpensTheOptionsWhereTheKeyboardStands) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inSearch;
        bool chooseProduct; // a product chosen in the grid first
        bool windowSystemMenuToo;
        const char* sheet;
        const char* title;
    } cases[] = {
        {"menu key", Qt::Key_Menu, Qt::NoModifier, false, false, false, "itemOptionsSheet", "Sugar"},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false, false, false, "itemOptionsSheet", "Sugar"},
        {"menu key in the search", Qt::Key_Menu, Qt::NoModifier, true, false, false, "itemOptionsSheet", "Sugar"},
        {"menu key and its menu", Qt::Key_Menu, Qt::NoModifier, false, false, true, "itemOptionsSheet", "Sugar"},
        {"menu key on a product", Qt::Key_Menu, Qt::NoModifier, false, true, false, "productDetailsSheet", nullptr},
        {"Shift+F10 on a product", Qt::Key_F10, Qt::ShiftModifier, false, true, false, "productDetailsSheet",
         nullptr},
    };
    openCounter();
    hit(Qt::Key_Menu);
    EXPECT_EQ(snack(), QStringLiteral("السلة فارغة"));
    EXPECT_EQ(shown(QStringLiteral("itemOptionsSheet")), nullptr);
    scan(QStringLiteral("6001"));
    drain();
    scan(QStringLiteral("6002"));
    drain();
    ASSERT_EQ(cartState().items().size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chooseProduct)
            hit(Qt::Key_Down);
        if (c.inSearch)
            hit(Qt::Key_F2);
        const QString title = c.title ? QString::fromLatin1(c.title)
                                      : productDisplayName(*products()->visibleProduct(products()->selectedIndex()));
        if (c.windowSystemMenuToo) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(1, 1), focus->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(focus, &menu);
        }
        hit(c.key, c.modifiers);
        QWidget* sheet = waitShown(c.sheet);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(shown(QStringLiteral("checkoutSheet")), nullptr);
        int sheets = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            sheets += w->isVisible() && qobject_cast<QDialog*>(w) != nullptr;
        EXPECT_EQ(sheets, 1);
        bool titled = false;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            titled = titled || label->text() == title;
        EXPECT_TRUE(titled) << title.toStdString();
        hit(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(c.sheet)) == nullptr; }));
        settle();
        if (products()->selectedIndex() >= 0 || search()->hasFocus())
            hit(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); })) << "the typing did not come back";
        EXPECT_EQ(products()->selectedIndex(), -1);
    }
    EXPECT_EQ(cartState().items().size(), 2u);
}

// The customer from the keyboard alone: Tab to the customer row, Enter opens
// the choice, Tab to the list, a name's first letter and Enter choose it.
TEST_F(CounterFocusTest, TheCustomerIsChosenByTheKeyboard) {
    contact(QStringLiteral("Hassan"));
    const QString zaki = contact(QStringLiteral("Zaki"));
    openCounter();
    scan(QStringLiteral("6001"));
    drain();
    QWidget* row = find<QWidget>("customerRow");
    for (int i = 0; i < 12 && !row->hasFocus(); ++i)
        hit(Qt::Key_Tab);
    ASSERT_TRUE(row->hasFocus()) << "Tab never reached the customer";
    hit(Qt::Key_Return);
    QWidget* sheet = waitShown("customerSheet");
    ASSERT_NE(sheet, nullptr);
    auto* list = sheet->findChild<QWidget*>(QStringLiteral("customerList"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4 && !list->hasFocus(); ++i)
        hit(Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    typeText(QStringLiteral("Z"));
    hit(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("customerSheet")) == nullptr; }));
    EXPECT_EQ(cartState().customerId().value_or(QString()), zaki);
    EXPECT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
}

// The customer choice opens with the keys in its list, on the current
// customer (on no row for the walk-in customer): the arrows move, Enter
// chooses the row reached and nothing without one, Escape changes nothing.
TEST_F(CounterFocusTest, TheCustomerChoiceStartsOnTheCurrentCustomer) {
    const QString amna = contact(QStringLiteral("Amna"));
    const QString badr = contact(QStringLiteral("Badr"));
    const QString hassan = contact(QStringLiteral("Hassan"));
    openCounter();
    scan(QStringLiteral("6001"));
    drain();
    const auto openChoice = [&]() -> QListView* {
        QTest::keyClick(find<QWidget>("customerRow"), Qt::Key_Return);
        QWidget* sheet = waitShown("customerSheet");
        if (!sheet)
            return nullptr;
        settle();
        return sheet->findChild<QListView*>(QStringLiteral("customerList"));
    };
    const auto highlighted = [](QListView* list) {
        return list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    };
    const struct {
        const char* name;
        std::optional<QString> current;
        int startsAt;
        std::vector<Qt::Key> keys;
        std::optional<QString> chosen; // none: the sheet stays open
        std::optional<QString> after;
    } cases[] = {
        {"Enter on the current customer", badr, 1, {Qt::Key_Return}, badr, badr},
        {"Down, then Enter", badr, 1, {Qt::Key_Down, Qt::Key_Return}, hassan, hassan},
        {"Up, then Escape", badr, 1, {Qt::Key_Up, Qt::Key_Escape}, badr, badr},
        {"the walk-in customer: Enter on no row",
         std::nullopt,
         -1,
         {Qt::Key_Return},
         std::nullopt,
         std::nullopt},
        {"the walk-in customer: Down reaches the first",
         std::nullopt,
         -1,
         {Qt::Key_Down, Qt::Key_Return},
         amna,
         amna},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.current)
            cart().setCustomer(*k.current, QStringLiteral("x"));
        else
            cart().clearCustomer();
        settle();
        QListView* list = openChoice();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(highlighted(list), k.startsAt);
        for (const Qt::Key key : k.keys)
            hit(key);
        if (!k.chosen) {
            EXPECT_NE(shown(QStringLiteral("customerSheet")), nullptr);
            EXPECT_FALSE(cartState().customerId().has_value());
            hit(Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("customerSheet")) == nullptr; }));
        EXPECT_EQ(cartState().customerId(), k.after);
    }
}

TEST_F(CounterFocusTest, TypingAfterF2StaysInTheSearchWhileALookupEndsBehindIt) {
    openCounter();
    // A scan whose lookup is still pending when F2 is pressed, and the window
    // not active when it ends (a message, another window).
    scan(QStringLiteral("6001"), false);
    hit(Qt::Key_F2);
    ASSERT_TRUE(search()->hasFocus());
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(waitUntil([&] { return counter()->lookupCount() == 1; }));
    drain();
    ASSERT_EQ(counter()->lookupCount(), 1);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
    typeText(QStringLiteral("Sug"));
    QTest::qWait(PosScreen::kScannerDebounceMs + 60); // past the pause, when a lookup would start
    drain();
    EXPECT_EQ(search()->text(), QStringLiteral("Sug"));
    EXPECT_TRUE(scanner()->text().isEmpty());
    EXPECT_EQ(counter()->lookupCount(), 1) << "hand-typed letters were looked up as a barcode";
    EXPECT_EQ(products()->visibleCount(), 1);
}

TEST_F(CounterFocusTest, TheCompleteButtonNamesTheKeyThatCompletesTheSale) {
    const QString customer = contact(QStringLiteral("Hassan"));
    const std::vector<std::pair<Qt::Key, QString>> methods = {
        {Qt::Key_F12, pos_payment::cash}, {Qt::Key_F11, pos_payment::bankak}, {Qt::Key_F10, pos_payment::credit}};
    openCounter();
    for (const auto& [key, method] : methods) {
        SCOPED_TRACE(method.toStdString());
        cart().addProduct(tea);
        cart().setCustomer(customer, QStringLiteral("Hassan"));
        settle();
        hit(key);
        QWidget* sheet = waitShown("checkoutSheet");
        ASSERT_NE(sheet, nullptr);
        auto* complete = sheet->findChild<QPushButton*>(QStringLiteral("completeSaleButton"));
        ASSERT_NE(complete, nullptr);
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("\\((Enter|F12)\\)")).match(complete->accessibleName());
        ASSERT_TRUE(named.hasMatch()) << complete->accessibleName().toStdString();
        EXPECT_EQ(named.captured(1), QStringLiteral("Enter")) << "Enter works from where the sheet opens";
        hit(named.captured(1) == QStringLiteral("Enter") ? Qt::Key_Return : Qt::Key_F12);
        QWidget* success = waitShown("saleSuccessDialog");
        ASSERT_NE(success, nullptr) << "the named key did not complete the sale";
        QTest::mouseClick(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
        settle();
    }
}

TEST_F(CounterFocusTest, QuantityAndDiscountOfTheLastLineAreOnNamedKeys) {
    openCounter();
    hit(Qt::Key_F7);
    EXPECT_EQ(snack(), QStringLiteral("السلة فارغة"));
    EXPECT_EQ(shown(QStringLiteral("quantityDialog")), nullptr);
    scan(QStringLiteral("6002"));
    scan(QStringLiteral("6001"));
    drain();
    hit(Qt::Key_F7);
    ASSERT_NE(waitShown("quantityDialog"), nullptr);
    typeText(QStringLiteral("3"));
    hit(Qt::Key_Return);
    EXPECT_EQ(quantityOf(tea->id + u'|'), 3.0);
    EXPECT_EQ(quantityOf(sugar->id + u'|'), 1.0);
    // From the search field too.
    hit(Qt::Key_F2);
    hit(Qt::Key_F8);
    ASSERT_NE(waitShown("lineDiscountDialog"), nullptr);
    typeText(QStringLiteral("5"));
    hit(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(cartState().items().back().discountAmount(), 5.0);
    // The strip names both keys.
    QStringList caps;
    for (auto* cap : counter()->findChildren<pos::KeyCap*>(QStringLiteral("keyCap")))
        caps << cap->keyLabel();
    EXPECT_TRUE(caps.contains(QStringLiteral("F7")) && caps.contains(QStringLiteral("F8"))) << caps.join(u' ').toStdString();
}

TEST_F(CounterFocusTest, AMissedCodeTypedIntoTheNarrowSearchLeavesIt) {
    openCounter(QLocale(QLocale::Arabic), {420, 860});
    ASSERT_FALSE(*counter()->isDesktopLayout());
    QTest::mouseClick(search(), Qt::LeftButton);
    settle();
    // A scanner typing into the search field: a code nobody has, then a known one.
    QTest::keyClicks(search(), QStringLiteral("1234562"));
    QTest::keyClick(search(), Qt::Key_Return);
    drain();
    EXPECT_TRUE(
        waitForText([&] { return snack(); }, QStringLiteral("لم يتم العثور على صنف بالباركود: 1234562")));
    EXPECT_TRUE(search()->text().isEmpty());
    QTest::keyClicks(search(), QStringLiteral("6001"));
    QTest::keyClick(search(), Qt::Key_Return);
    drain();
    EXPECT_EQ(quantityOf(tea->id + u'|'), 1.0);
    // A name that shows products is the cashier's search: it stays.
    QTest::keyClicks(search(), QStringLiteral("Sug"));
    QTest::keyClick(search(), Qt::Key_Return);
    drain();
    EXPECT_EQ(search()->text(), QStringLiteral("Sug"));
}

TEST_F(CounterFocusTest, TheSavedFileMessageIsReadableClosesByItselfAndLeavesTheKeyStripClear) {
    for (const AppThemePreference theme : {AppThemePreference::light, AppThemePreference::dark}) {
        SCOPED_TRACE(theme == AppThemePreference::dark ? "dark" : "light");
        openCounter(QLocale(QLocale::Arabic), {1440, 900}, theme);
        const PdfActionsContext actions{.screen = counter(), .platform = &pdfPlatform};
        PdfService::savePdf(actions, "pdf", QStringLiteral("receipt_INV-1.pdf"));
        settle();
        auto* bar = counter()->findChild<PdfNoticeBar*>(QStringLiteral("pdfNoticeBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        QWidget* strip = counter()->findChild<QWidget*>(QStringLiteral("keyboardHints"));
        ASSERT_NE(strip, nullptr);
        const QRect stripRect(strip->mapTo(counter(), QPoint(0, 0)), strip->size());
        EXPECT_FALSE(bar->geometry().intersects(stripRect));
        // Each button's text against what is painted under it.
        const QImage picture = bar->grab().toImage();
        for (const char* name : {"pdfNoticeAction", "pdfNoticeClose"}) {
            auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr);
            const QRect r(button->mapTo(bar, QPoint(0, 0)), button->size());
            const QColor under = picture.pixelColor(r.left() + 2, r.center().y());
            const QColor text = button->palette().color(QPalette::ButtonText);
            EXPECT_GT(std::abs(under.lightness() - text.lightness()), 90)
                << name << " text " << text.name().toStdString() << " on " << under.name().toStdString();
        }
        shoot(QStringLiteral("pos_saved_file_message_%1").arg(theme == AppThemePreference::dark ? "dark" : "light"));
        // It closes by itself: its timer runs, with time left to press "فتح".
        auto* timer = bar->findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive()) << "the message never closes";
        EXPECT_EQ(timer->interval(), PdfNoticeBar::kActionCloseMs);
        window.reset();
        settle();
    }
}

} // namespace pos_counter_focus_tests
} // namespace tamvoria::test
