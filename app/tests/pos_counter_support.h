// Fixture of the counter's screen tests: the routed application window on
// "/pos" over a company "t1" (currency SDG) whose products, units and
// barcodes are made through the real services, with the UI-thread check on
// everything the screen and the test body do. Helpers find the counter's
// parts, type like a USB scanner, press keys where the focus is, and click
// cards and cart controls at their painted places.
#pragma once

#include "core/workspace/workspace_state.h"
#include "pos_test_support.h"
#include "presentation/screens/pos/cart_line_list.h"
#include "presentation/screens/pos/cart_panel.h"
#include "presentation/screens/pos/product_panel.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/snack_bar.h"

namespace tamvoria::test {

class CounterTest : public PosTest {
  protected:
    void SetUp() override {
        PosTest::SetUp();
        make(
            {pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
        companyIn(QStringLiteral("SDG"));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible())
                w->close();
        settle();
        check.reset();
        PosTest::TearDown();
    }

    // The window on "/pos", the catalogue loaded, the window active.
    void openCounter(const QLocale& locale = QLocale(QLocale::Arabic), QSize size = {1440, 900},
                     AppThemePreference theme = AppThemePreference::light) {
        if (!check)
            check = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale, theme);
        window->resize(size);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->router().go(QStringLiteral("/pos"));
        ASSERT_TRUE(
            waitUntil([&] { return counter() && products()->state() != pos::ProductPanel::State::loading; }));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        settle(); // the counter takes the keys on the turn after it is shown and activated
    }

    // The counter's three layouts: a wide window's, a phone's width, and the
    // front pane of a 1400-pixel window split with the home page.
    enum class Place { wide, phone, splitPane };
    static constexpr Place everyPlace[] = {Place::wide, Place::phone, Place::splitPane};
    static const char* nameOf(Place place) {
        return place == Place::wide ? "wide" : place == Place::phone ? "phone" : "split pane";
    }
    void openCounterIn(Place place, const QLocale& locale = QLocale(QLocale::Arabic),
                       AppThemePreference theme = AppThemePreference::light) {
        if (place == Place::phone) {
            openCounter(locale, {420, 800}, theme);
        } else if (place == Place::wide) {
            openCounter(locale, {1440, 900}, theme);
        } else {
            openCounter(locale, {1400, 860}, theme);
            WorkspaceNotifier& tabs = window->shell().workspace();
            if (!tabs.state().isSplit()) // the tabs outlive a window: split already from an earlier one
                tabs.toggleSplit();      // a new tab in front, the counter beside it
            settle();
            tabs.activate(QStringLiteral("main"));
            settle();
            ASSERT_TRUE(tabs.state().isSplit());
        }
        ASSERT_EQ(counter()->isDesktopLayout().value_or(false), place == Place::wide);
    }

    PosScreen* counter() const {
        return window ? window->findChild<PosScreen*>(QStringLiteral("posScreen")) : nullptr;
    }
    pos::ProductPanel* products() const { return counter()->products(); }
    pos::ProductGridView* grid() const { return products()->grid(); }
    QLineEdit* scanner() const { return counter()->scannerField(); }
    QLineEdit* search() const { return products()->searchField(); }
    pos::CartLineList* lines() const { return counter()->cartPanel()->lineList(); }
    const PosCartState& cartState() { return cart().state(); }

    // Types into the scanner field as a USB scanner does, optionally ending with Enter.
    void scan(const QString& code, bool enter = true) {
        QTest::keyClicks(scanner(), code);
        if (enter)
            QTest::keyClick(scanner(), Qt::Key_Return);
    }
    // A key pressed where the focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        settle();
    }
    void type(char ch) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch);
        settle();
    }
    // Waits for the database's queued jobs and reads, and their answers.
    void drain() {
        for (int i = 0; i < 3; ++i) {
            QFuture<int> idle = db().run([] { return 0; });
            QFuture<int> read = db().runRead([] { return 0; });
            waitUntil([&] { return idle.isFinished() && read.isFinished(); });
            settle();
        }
    }
    void clickCard(int index) {
        const QRect r = grid()->cardRect(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    void clickControl(int row, pos::CartLineList::Control control) {
        const QRect r = lines()->controlRect(row, control);
        QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    QString snack() const {
        SnackBar* bar = SnackBar::current(window.get());
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    double quantityOf(const QString& key) {
        for (const PosCartItem& line : cartState().items())
            if (line.key() == key)
                return line.quantity();
        return 0.0;
    }

    // A product whose pack of `factor` has its own barcode.
    std::shared_ptr<const Product> withPack(const QString& name, double price, double stock,
                                            const QString& barcode, const QString& packBarcode,
                                            double factor = 12) {
        auto product = stocked(name, price, stock, 0.0, 0.0, {.barcode = barcode});
        AllowDatabaseOnUiThread seeding;
        auto& repo = c().read(productRepositoryProvider);
        repo.saveUnitsAndBarcodes(*product, {{.barcode = packBarcode, .unitName = QStringLiteral("carton")}},
                                  {{.unitName = QStringLiteral("carton"), .factor = factor}});
        return std::make_shared<const Product>(*repo.getProduct(product->id));
    }

    // The visible top-level window of that name (a sheet, a dialog), or null.
    static QWidget* shown(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    RecordingPdfPlatform pdfPlatform;
    std::unique_ptr<UiThreadDatabaseCheck> check;
};

} // namespace tamvoria::test
