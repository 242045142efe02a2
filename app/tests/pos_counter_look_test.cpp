// Screenshots of the counter for a person to look at (build/screenshots):
// the desktop counter with a card selected and a cart of three lines, one of
// them a packaging unit, with the hints strip; the phone layout; the cash
// shift sheet closing short; the shift history; the dialogs of a sale as the
// keyboard leaves them in each layout; in Arabic and English, light and dark. Each scene also checks that no
// label is cut off.
#include "pos_counter_support.h"
#include "presentation/screens/shifts_screen.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "services/shift_service.h"

#include <QPainter>

namespace tamvoria::test {
namespace pos_counter_look_tests {

// Each test runs one scene over several languages, themes or layouts. A pass clears the cart,
// opens a window, drives it by keys, clicks or direct calls, checks the labels, saves the picture
// and drops the window. The products, cart, clock and shifts belong to the test rather than to the
// window, so they carry over from pass to pass. A pass must therefore put back whatever the next
// one relies on: an empty cart, an open shift, a database that can grow.
class CounterLookTest : public CounterTest {
  protected:
    void SetUp() override {
        CounterTest::SetUp();
        // The guard lives to the end of SetUp, so every direct write below falls under it.
        AllowDatabaseOnUiThread seeding;
        shampoo = stocked(QStringLiteral("Argan shampoo"), 45, 40, 20, 0,
                          {.category = QStringLiteral("عناية"), .nameAr = QStringLiteral("شامبو الأعشاب")});
        water = withPack(QStringLiteral("Aqua water 500ml"), 2.5, 300, QStringLiteral("7001"),
                         QStringLiteral("7012"));
        // Of the products seeded here, this is the one that sets a reorder level.
        stocked(
            QStringLiteral("Rice"), 12, 3, 8, 0,
            {.category = QStringLiteral("بقالة"), .nameAr = QStringLiteral("أرز بسمتي"), .reorderLevel = 5});
        stocked(QStringLiteral("Dates"), 30, 0, 0, 0,
                {.category = QStringLiteral("بقالة"), .nameAr = QStringLiteral("تمر سكري فاخر معبأ")});
        // The one product here given its own currency; the others leave that field unset.
        stocked(QStringLiteral("Honey"), 18, 25, 0, 0,
                {.category = QStringLiteral("بقالة"),
                 .currency = QStringLiteral("USD"),
                 .nameAr = QStringLiteral("عسل")});
        // A service that tracks no inventory, so it goes straight to the repository instead of
        // through the stocking helpers.
        c().read(productRepositoryProvider)
            .createProduct({.name = QStringLiteral("Delivery"),
                            .nameAr = QStringLiteral("توصيل"),
                            .productType = QStringLiteral("service"),
                            .tenantId = tenant,
                            .trackInventory = false,
                            .unitPrice = 15});
        // The two names count differently: the Latin one is padded and starts at zero, the Arabic
        // one starts at one. With i = 0 the product is "Item 00" and number 1 in Arabic; with i =
        // 13 it is "Item 13" and number 14.
        for (int i = 0; i < 14; ++i)
            stocked(
                QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')), 5 + i, 20, 0, 0,
                {.category = QStringLiteral("متفرقات"), .nameAr = QStringLiteral("صنف رقم %1").arg(i + 1)});
    }
    // Four additions make three lines: the second shampoo joins the first, while the carton of
    // water and the loose water stay apart because their units differ.
    void fillCart() {
        cart().addProduct(shampoo);
        cart().addProduct(shampoo);
        cart().addProduct(water, QStringLiteral("carton"), std::nullopt, 12);
        cart().addProduct(water);
        // A cart line is addressed by product id, a bar and the unit. Nothing follows the bar here
        // because the shampoo was added without a unit. The line must already be in the cart.
        cart().updateItemDiscount(shampoo->id + u'|', 5);
        settle();
    }
    void shootWith(QWidget* over, const QString& scene) { shootOver(window.get(), over, scene); }
    // Records no sale itself. It closes four shifts on consecutive days, which gives the history
    // its rows, and leaves a fifth open for the test to sell in.
    void shiftWithSales() {
        AllowDatabaseOnUiThread seeding;
        clock.set(at(2025, 3, 1, 8));
        auto& shifts = c().read(shiftServiceProvider);
        for (int day = 0; day < 4; ++day) {
            const CashShift s = shifts.startShift({.tenantId = tenant, .profileName = QStringLiteral("هدى")});
            clock.advanceSecs(8 * 3600);
            // The expected balance is read before closing and the count is set relative to it, so
            // the differences hold whatever the balance is: exact on day 0, 12.5 over on day 1,
            // 2.5 short with a note on day 2, exact on day 3.
            const double e = shifts.summary(s).expectedBalance;
            shifts.closeShift(
                {.shiftId = s.id,
                 .countedBalance = e + (day == 1 ? 12.5 : (day == 2 ? -2.5 : 0)),
                 .notes = day == 2 ? std::optional<QString>(QStringLiteral("نقص فكة")) : std::nullopt});
            // Eight hours of shift plus these sixteen make a full day, so each shift starts at the
            // same hour as the one before.
            clock.advanceSecs(16 * 3600);
        }
        // Stays open on return: the shift sheet comes up in its closing view for it.
        shifts.startShift({.tenantId = tenant, .profileName = QStringLiteral("سامي")});
        clock.advanceSecs(3600);
    }

    // Kept from SetUp because the tests put these two products in the cart, and the discount needs
    // the shampoo's id.
    std::shared_ptr<const Product> shampoo;
    std::shared_ptr<const Product> water;
};

TEST_F(CounterLookTest, DesktopCounterInBothLanguagesAndThemes) {
    for (const bool arabic : {true, false})
        for (const bool dark : {false, true}) {
            const QString scene = QStringLiteral("pos_desktop_%1_%2")
                                      .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(scene.toStdString());
            // The cart outlives the window, so without this the second pass would start with the
            // lines of the first.
            cart().clearCart();
            openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English), {1440, 900},
                        dark ? AppThemePreference::dark : AppThemePreference::light);
            fillCart();
            // These presses come after the cart is filled and leave a card selected for the
            // picture.
            press(Qt::Key_Down);
            press(Qt::Key_Left);
            EXPECT_EQ(counter()->isDesktopLayout(), true);
            // A failed ASSERT returns from the whole test, so the remaining languages and themes
            // are not run; a failed EXPECT lets the pass go on.
            ASSERT_NE(find("keyboardHints"), nullptr);
            settle();
            expectNothingClipped(scene);
            shoot(scene);
            // The old window goes before the next pass opens its own, so lookups by object name
            // can't land on widgets of the previous language.
            window.reset();
            settle();
        }
}

TEST_F(CounterLookTest, PhoneLayout) {
    for (const bool arabic : {true, false}) {
        const QString scene = arabic ? QStringLiteral("pos_phone_ar") : QStringLiteral("pos_phone_en");
        cart().clearCart();
        // At a width of 420 the counter takes its phone layout, and the cart shrinks to a summary
        // bar.
        openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English), {420, 860});
        fillCart();
        EXPECT_EQ(counter()->isDesktopLayout(), false);
        EXPECT_TRUE(find("cartSummaryBar")->isVisible());
        expectNothingClipped(scene);
        shoot(scene);
        // The count button opens the cart in its sheet; closing it gives the panel back.
        QTest::mouseClick(find<QPushButton>("cartCountButton"), Qt::LeftButton);
        settle();
        QWidget* sheet = shown(QStringLiteral("cartSheet"));
        ASSERT_NE(sheet, nullptr);
        // The sheet shows the counter's own cart panel, not a second one, which is why closing has
        // to hand it back.
        EXPECT_TRUE(counter()->cartPanel()->isVisibleTo(sheet));
        shootWith(sheet, scene + QStringLiteral("_cart_sheet"));
        sheet->close();
        settle();
        EXPECT_EQ(shown(QStringLiteral("cartSheet")), nullptr);
        // The same window is widened instead of opening a new one, so this also covers the change
        // of layout while running.
        window->resize(1440, 900);
        settle();
        EXPECT_EQ(counter()->isDesktopLayout(), true);
        // isVisible needs every parent to be visible too, so this would fail if the panel were
        // still inside the closed sheet.
        EXPECT_TRUE(counter()->cartPanel()->isVisible());
        window.reset();
        settle();
    }
}

TEST_F(CounterLookTest, TheShiftSheetClosingShortAndTheHistory) {
    // Called once, outside the loop: both languages work on the same open shift, and the second
    // pass adds its sale to that of the first.
    shiftWithSales();
    for (const bool arabic : {true, false}) {
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        cart().clearCart();
        cart().addProduct(shampoo);
        ASSERT_TRUE(sell().success);
        openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        // The button's text arrives some time after the window opens, so the click waits until it
        // is no longer empty.
        ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("shiftButton")->text() != QString(); }));
        QTest::mouseClick(find<QPushButton>("shiftButton"), Qt::LeftButton);
        ShiftSheet* sheet = nullptr;
        // The sheet may not exist yet, or may still show another view, so each try looks it up
        // again. The cast gives null for a missing sheet, and the pointer is usable after the wait
        // succeeds.
        ASSERT_TRUE(waitUntil([&] {
            sheet = qobject_cast<ShiftSheet*>(shown(QStringLiteral("shiftSheet")));
            return sheet && sheet->view() == ShiftSheet::View::close;
        }));
        // Typing a count is enough to show the shortfall. The closing is never confirmed, so the
        // shift is still open for the next language.
        sheet->findChild<QLineEdit*>(QStringLiteral("countedField"))->setText(QStringLiteral("40"));
        settle();
        expectWhole(sheet, QStringLiteral("shift_sheet_") + lang);
        shootWith(sheet, QStringLiteral("pos_shift_sheet_short_") + lang);
        sheet->close();
        settle();
        window->router().go(QStringLiteral("/shifts"));
        auto* history = find<ShiftsScreen>("shiftsScreen");
        // The screen is looked up anew on each try, and the picture waits for the list state so
        // that it doesn't catch the page before its rows.
        ASSERT_TRUE(waitUntil([&] {
            history = find<ShiftsScreen>("shiftsScreen");
            return history && history->shownState() == QStringLiteral("list");
        }));
        settle();
        expectNothingClipped(QStringLiteral("shifts_") + lang);
        shoot(QStringLiteral("pos_shift_history_") + lang);
        window.reset();
        settle();
    }
}

// A disk with no room left at the till: the notice says so in the counter's
// language, whole and without SQLite's words, and the cart waits.
TEST_F(CounterLookTest, AFullDiskIsSaidInTheCountersLanguage) {
    // The notices are compared word for word, so a change to either translation has to be repeated
    // here.
    const struct {
        QLocale locale;
        const char* shown;
        const char* scene;
    } languages[] = {
        {QLocale(QLocale::Arabic), "فشل إتمام البيع: القرص ممتلئ: لم تُحفظ العملية. أفرغ مساحة ثم أعد المحاولة.",
         "pos_disk_full_ar"},
        {QLocale(QLocale::English),
         "The sale could not be completed: The disk is full: nothing was saved. Free some space, then try again.",
         "pos_disk_full_en"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.scene);
        cart().clearCart();
        openCounter(l.locale);
        cart().addProduct(shampoo);
        settle();
        {
            // The guard ends with this block, so the sale that follows runs without it.
            AllowDatabaseOnUiThread filling;
            // The sale needs room of its own: its invoice brings a page-sized note.
            db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS room (b BLOB)"));
            // The trigger writes 65536 bytes within the invoice's own insert. Free space inside
            // the file could take a small invoice even at the page limit, but with 4096-byte pages
            // this note alone needs sixteen pages' worth. IF NOT EXISTS lets the second pass reuse
            // the table and trigger.
            db().execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS needs_room AFTER INSERT ON invoices "
                                        "BEGIN INSERT INTO room VALUES (zeroblob(65536)); END"));
            // Counted after the table and trigger are created, so their pages are included.
            // Capping the file at its present size makes the next growth fail as SQLite does on a
            // full disk.
            const int pages = db().select(QStringLiteral("PRAGMA page_count")).at(0).at(0).toInt();
            db().select(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        }
        press(Qt::Key_F12);
        QWidget* checkout = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (checkout = shown(QStringLiteral("checkoutSheet"))) != nullptr; }));
        // The first F12 opened the checkout; this one, sent to the sheet itself, confirms the
        // sale.
        QTest::keyClick(checkout, Qt::Key_F12);
        ASSERT_TRUE(waitUntil([&] { return snack() == QString::fromUtf8(l.shown); })) << snack().toStdString();
        // The failed sale must leave the cart's single line in place, so the cashier can try
        // again.
        EXPECT_EQ(cartState().items().size(), 1u);
        settle();
        expectNothingClipped(QString::fromLatin1(l.scene));
        shoot(QString::fromLatin1(l.scene));
        {
            AllowDatabaseOnUiThread freeing;
            // Raises the cap again; it would otherwise hold for later writes on this connection,
            // including the next pass.
            db().select(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        }
        window.reset();
        settle();
    }
}

// The counter's dialogs as the keyboard leaves them, in each layout: the
// success dialog of a sale on its default button with the print key on its
// button, the customer choice on the current customer, the phone's cart
// sheet with a control reached by Tab, and the shift's closing summary on
// "تم".
TEST_F(CounterLookTest, TheDialogsOfASaleByKeyboardInEveryLayout) {
    // Amna's id is kept because she is set as the current customer in each pass; Badr gives the
    // list a second name to choose from.
    const QString amna = contact(QStringLiteral("Amna"));
    contact(QStringLiteral("Badr"));
    {
        AllowDatabaseOnUiThread seeding;
        // A shift has to be open before the first pass, since each pass ends by closing one.
        c().read(shiftServiceProvider).startShift({.tenantId = tenant, .profileName = QStringLiteral("هدى")});
    }
    for (const Place place : everyPlace)
        for (const bool arabic : {true, false})
            for (const bool dark : {false, true}) {
                // The suffix goes into file names, so spaces in the layout's name become
                // underscores.
                const QString suffix = QStringLiteral("%1_%2_%3")
                                           .arg(QString::fromLatin1(nameOf(place)).replace(u' ', u'_'),
                                                arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(suffix.toStdString());
                cart().clearCart();
                openCounterIn(place, arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English),
                              dark ? AppThemePreference::dark : AppThemePreference::light);
                // A fatal failure inside a helper returns from the helper alone, so the test has
                // to check for it here before using the window.
                ASSERT_FALSE(HasFatalFailure());
                cart().addProduct(shampoo);
                cart().setCustomer(amna, QStringLiteral("Amna"));
                settle();

                QTest::keyClick(find<QWidget>("customerRow"), Qt::Key_Return);
                QWidget* customers = nullptr;
                ASSERT_TRUE(waitUntil(
                    [&] { return (customers = shown(QStringLiteral("customerSheet"))) != nullptr; }));
                settle();
                expectWhole(customers, suffix);
                shootWith(customers, QStringLiteral("pos_keys_customers_") + suffix);
                // Escape goes to whatever holds the focus, not to the sheet, so this also shows
                // that the keyboard is inside the dialog.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("customerSheet")) == nullptr; }));

                // Once the customer choice closes, the keys must return to the scanner field.
                ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
                if (place != Place::wide) {
                    find<QWidget>("cartCountButton")->setFocus(Qt::TabFocusReason);
                    press(Qt::Key_Return);
                    QWidget* sheet = nullptr;
                    ASSERT_TRUE(
                        waitUntil([&] { return (sheet = shown(QStringLiteral("cartSheet"))) != nullptr; }));
                    auto* lines = sheet->findChild<QWidget*>(QStringLiteral("cartLines"));
                    // Tab is pressed at most twelve times, so a broken tab order ends in the
                    // failed check below instead of an endless loop.
                    for (int i = 0; i < 12 && !lines->hasFocus(); ++i)
                        press(Qt::Key_Tab);
                    EXPECT_TRUE(lines->hasFocus());
                    shootWith(sheet, QStringLiteral("pos_keys_cart_sheet_") + suffix);
                    sheet->close();
                    settle();
                    // Dismissed, it gives the keys back to its button; F12 works from there.
                    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("cartCountButton")->hasFocus(); }));
                } else {
                    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
                }
                press(Qt::Key_F12);
                QWidget* checkout = nullptr;
                ASSERT_TRUE(waitUntil(
                    [&] { return (checkout = shown(QStringLiteral("checkoutSheet"))) != nullptr; }));
                QTest::keyClick(checkout, Qt::Key_F12);
                QWidget* success = nullptr;
                ASSERT_TRUE(waitUntil(
                    [&] { return (success = shown(QStringLiteral("saleSuccessDialog"))) != nullptr; }));
                settle();
                expectWhole(success, suffix);
                shootWith(success, QStringLiteral("pos_keys_sale_success_") + suffix);
                QTest::keyClick(success, Qt::Key_Escape);
                ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));

                // The wide layout and the others have separate shift buttons under different
                // names.
                QWidget* shiftButton =
                    find<QWidget>(place == Place::wide ? "shiftButton" : "shiftButtonMobile");
                QTest::keyClick(shiftButton, Qt::Key_Space);
                ShiftSheet* shift = nullptr;
                ASSERT_TRUE(waitUntil([&] {
                    shift = qobject_cast<ShiftSheet*>(shown(QStringLiteral("shiftSheet")));
                    return shift && shift->view() == ShiftSheet::View::close;
                }));
                // A count of 1000 doesn't match what the shift expects, so closing first asks
                // about the difference.
                shift->findChild<QLineEdit*>(QStringLiteral("countedField"))->setText(QStringLiteral("1000"));
                // The call returns before the question is answered, which is why the test can then
                // wait for the dialog and press its confirm button.
                shift->closeShift();
                QWidget* question = nullptr;
                ASSERT_TRUE(waitUntil(
                    [&] { return (question = shown(QStringLiteral("shiftDifferenceDialog"))) != nullptr; }));
                QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmCloseButton")),
                                  Qt::LeftButton);
                // Confirming doesn't close the sheet: it turns to its summary, and that is what
                // the picture shows.
                ASSERT_TRUE(waitUntil([&] { return shift->view() == ShiftSheet::View::closed; }));
                settle();
                expectWhole(shift, suffix);
                shootWith(shift, QStringLiteral("pos_keys_shift_closed_") + suffix);
                shift->close();
                settle();
                {
                    AllowDatabaseOnUiThread seeding;
                    // This pass really closed its shift, so a new one is opened; without it the
                    // next pass would not reach the closing view.
                    c().read(shiftServiceProvider)
                        .startShift({.tenantId = tenant, .profileName = QStringLiteral("هدى")});
                }
                window.reset();
                settle();
            }
}

} // namespace pos_counter_look_tests
} // namespace tamvoria::test
