// The products list's selection on narrow screens: a long press starts it and
// is not a tap, a tap then toggles, Escape empties it, "select all" takes the
// searched cards, and "edit quantities" opens a draft count of the selected
// tracked goods with the looked-up note and their number. A cancelled bulk
// edit keeps the selection; an applied one empties it.
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "repositories/stock_count_repository.h"
#include "stock_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QStyleHints>

namespace tamvoria::test {
namespace products_selection_tests {

class ProductsSelectionTest : public StockScreensTest {
  protected:
    QStringList selectedNames(ProductsScreen* s) {
        QStringList out;
        for (const Product& p : s->selectedProducts())
            out << p.name;
        return out;
    }
    QPoint cardCentre(int row) {
        auto* cards = named<QListView>(QStringLiteral("productCards"));
        return cards->visualRect(cards->model()->index(row, 0)).center();
    }
};

TEST_F(ProductsSelectionTest, LongPressTapEscapeSelectAllAndEditQuantities) {
    good(QStringLiteral("Rice"), 2, 3);
    good(QStringLiteral("Rice flour"), 1, 2);
    good(QStringLiteral("Tea"), 1, 5);
    auto* screen = qobject_cast<ProductsScreen*>(
        openAt(QStringLiteral("/products"), BusinessType::general, QLocale(QLocale::Arabic), 420));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
    settle();
    auto* cards = named<QListView>(QStringLiteral("productCards"));
    ASSERT_TRUE(cards && cards->isVisibleTo(window.get()));
    const QString before = window->router().location();

    // A long press selects the card and does not open it.
    QTest::mousePress(cards->viewport(), Qt::LeftButton, {}, cardCentre(0));
    // Held until the press has been long enough to select the card.
    EXPECT_TRUE(waitUntil([&] { return selectedNames(screen) == QStringList{QStringLiteral("Rice")}; }));
    QTest::mouseRelease(cards->viewport(), Qt::LeftButton, {}, cardCentre(0));
    settle();
    EXPECT_EQ(selectedNames(screen), QStringList{QStringLiteral("Rice")});
    EXPECT_EQ(window->router().location(), before);
    EXPECT_TRUE(shown(QStringLiteral("narrowEditQuantities")));

    // Escape empties the selection.
    QApplication::setActiveWindow(window.get());
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(screen->selectedProducts().empty());

    // Select all takes the searched cards only.
    screen->setSearchText(QStringLiteral("Rice"));
    settle();
    screen->selectAllShown();
    EXPECT_EQ(selectedNames(screen), (QStringList{QStringLiteral("Rice"), QStringLiteral("Rice flour")}));

    screen->editQuantities();
    screen->editQuantities(); // a second press: one count all the same
    ASSERT_TRUE(
        waitUntil([&] { return window->router().location().startsWith(QStringLiteral("/stock-counts/")); }));
    EXPECT_EQ(count(QStringLiteral("stock_counts")), 1);
    const auto draft = database().select(QStringLiteral("SELECT id, notes FROM stock_counts"));
    EXPECT_EQ(draft.at(0).at(1).toText(), QStringLiteral("تعديل كميات (2)"));
    EXPECT_EQ(count(QStringLiteral("stock_count_lines")), 2);
}

// On a desktop the selection is made by keyboard too, and the hint says how:
// Space on the card the arrows reached adds it or takes it out, never opens it.
TEST_F(ProductsSelectionTest, SpaceOnACardSelectsItAndTheHintNamesTheKey) {
    good(QStringLiteral("Rice"), 2, 3);
    good(QStringLiteral("Tea"), 1, 5);
    auto* screen = qobject_cast<ProductsScreen*>(
        openAt(QStringLiteral("/products"), BusinessType::general, QLocale(QLocale::English), 420));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
    settle();
    auto* hint = named<QLabel>(QStringLiteral("productsNarrowHint"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Space"))) << hint->text().toStdString();
    EXPECT_FALSE(hint->text().contains(QStringLiteral("press an item"), Qt::CaseInsensitive) ||
                 hint->text().contains(QStringLiteral("Long"), Qt::CaseInsensitive));
    auto* cards = named<QListView>(QStringLiteral("productCards"));
    ASSERT_TRUE(cards && cards->isVisibleTo(window.get()));
    const QString before = window->router().location();
    QApplication::setActiveWindow(window.get());
    cards->setFocus();
    cards->setCurrentIndex(cards->model()->index(1, 0));
    QTest::keyClick(cards, Qt::Key_Space);
    settle();
    EXPECT_EQ(selectedNames(screen), QStringList{QStringLiteral("Tea")});
    EXPECT_EQ(window->router().location(), before);
    QTest::keyClick(cards, Qt::Key_Up);
    QTest::keyClick(cards, Qt::Key_Space);
    settle();
    EXPECT_EQ(selectedNames(screen), (QStringList{QStringLiteral("Rice"), QStringLiteral("Tea")}));
    QTest::keyClick(cards, Qt::Key_Space);
    settle();
    EXPECT_EQ(selectedNames(screen), QStringList{QStringLiteral("Tea")});
}

TEST_F(ProductsSelectionTest, ACancelledBulkEditKeepsTheSelectionAnAppliedOneEmptiesIt) {
    good(QStringLiteral("Rice"), 2, 3);
    good(QStringLiteral("Tea"), 1, 5);
    auto* screen = qobject_cast<ProductsScreen*>(openAt(QStringLiteral("/products")));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
    screen->selectAllShown();
    ASSERT_EQ(selectedNames(screen), (QStringList{QStringLiteral("Rice"), QStringLiteral("Tea")}));
    const auto dialog = [&]() -> BulkEditProductsDialog* {
        for (auto* d : window->findChildren<BulkEditProductsDialog*>())
            if (d->isVisible())
                return d;
        return nullptr;
    };

    click(QStringLiteral("selectionBulkEdit"));
    ASSERT_TRUE(dialog());
    dialog()->findChild<QPushButton*>(QStringLiteral("bulkEditCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog(); }));
    settle();
    EXPECT_EQ(selectedNames(screen), (QStringList{QStringLiteral("Rice"), QStringLiteral("Tea")}));
    EXPECT_TRUE(shown(QStringLiteral("selectionBulkEdit")));

    click(QStringLiteral("selectionBulkEdit"));
    BulkEditProductsDialog* d = dialog();
    ASSERT_TRUE(d);
    d->findChild<QCheckBox*>(QStringLiteral("bulkTickStatus"))->click();
    d->findChild<QPushButton*>(QStringLiteral("bulkStatusInactive"))->click();
    d->apply();
    settle();
    auto* confirm = d->findChild<QDialog*>(QStringLiteral("bulkEditConfirmDialog"));
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>(QStringLiteral("bulkEditConfirmApply"))->click();
    ASSERT_TRUE(waitUntil([&] { return screen->selectedProducts().empty(); }));
    EXPECT_EQ(count(QStringLiteral("products WHERE is_active = 0")), 2);
}

} // namespace products_selection_tests
} // namespace tamvoria::test
