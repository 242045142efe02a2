// The products list over a scratch company: tabs, search and the status count
// taken before it, the location column, the figures with the company's
// currency, writes elsewhere followed row by row without a reset, the expiry
// colours against the company's clock, both layouts at 1199 and 1200 px
// keeping the tab, the search and the checked rows, and what a cashier sees.
#include "core/models/filtered_list_model.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/desktop_data_widgets.h"
#include "money_look_support.h"
#include "presentation/screens/products/products_screen.h"
#include "product_screens_test_support.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"
#include "tables/local_profiles.h"
#include "tables/tenants.h"

#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

namespace tamvoria::test {
namespace product_list_tests {

// Fixture for tests that put products into the scratch company through the repository, open the
// real products screen in a window and read it back through its widgets and table model. Products
// are usually made first, then openList returns a screen whose rows have loaded, and the accessors
// read the page as it stands at that moment. After an action such as a tab change, a typed search
// or a resize, a test calls settle or waits for a condition before it reads again.
class ProductListTest : public ProductScreensTest {
  protected:
    ProductRepository& products() { return c().read(productRepositoryProvider); }
    // Stock is tracked just when the type is "product", so a "service" made here can't count as
    // low stock. The defaults are a cost of 2 and a price of 10, with no shelf location, which
    // leaves the location column without content.
    Product make(const QString& name, const QString& type = QStringLiteral("product"),
                 std::optional<QString> shelf = std::nullopt, double price = 10) {
        return products().createProduct({.name = name,
                                         .productType = type,
                                         .shelfLocation = std::move(shelf),
                                         .tenantId = QStringLiteral("t1"),
                                         .trackInventory = type == QStringLiteral("product"),
                                         .costPrice = 2,
                                         .unitPrice = price});
    }
    // Opens the list in Arabic and returns once its rows are loaded. It returns null when the
    // route shows some other screen, so callers assert the result before using it.
    ProductsScreen* openList(BusinessType type = BusinessType::general, int width = 1280) {
        auto* screen = qobject_cast<ProductsScreen*>(
            openAt(QStringLiteral("/products"), type, QLocale(QLocale::Arabic), width));
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and can't be used in a function that returns a pointer. The null check below then keeps
        // the wait from dereferencing it.
        EXPECT_TRUE(screen);
        if (screen)
            EXPECT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
        settle();
        return screen;
    }
    // Looked up on each call instead of being kept in a member, so no test holds a table pointer
    // across a change of window.
    DataTableView* table() { return named<DataTableView>(QStringLiteral("productsTable")); }
    QAbstractItemModel* tableModel() { return table()->view()->model(); }
    // The text of a data column (after the check-box column when there is one).
    QString cell(int row, int column) {
        // Model columns are shifted by one when the check-box column is present: data column 5 is
        // model column 6 for a user who can select rows, and model column 5 for a cashier.
        const int first = table()->isSelectable() ? 1 : 0;
        return tableModel()->index(row, first + column).data().toString();
    }
    // The names in the order the screen shows them, so comparing with a list checks the sorting as
    // well as the filtering.
    QStringList names(ProductsScreen* s) {
        QStringList out;
        for (const Product& p : s->shownProducts())
            out << p.name;
        return out;
    }
    QString status() { return named<QLabel>(QStringLiteral("productsStatusCount"))->text(); }
};

TEST_F(ProductListTest, TabsSearchTheStatusCountAndTheLocationColumn) {
    // Created out of alphabetical order, so the expected Repair, Rice, Tea below proves that the
    // list sorts by name. Tea is the one product with a shelf.
    make(QStringLiteral("Tea"), QStringLiteral("product"), QStringLiteral("A-1"));
    make(QStringLiteral("Rice"));
    make(QStringLiteral("Repair"), QStringLiteral("service"));
    const Product hidden = make(QStringLiteral("Old"));
    products().toggleActive(hidden.id); // inactive products never reach the list
    ProductsScreen* s = openList();
    ASSERT_TRUE(s);
    EXPECT_EQ(names(s), (QStringList{"Repair", "Rice", "Tea"}));
    EXPECT_EQ(status(), QStringLiteral("3 عنصر"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("productsStatusView"))->text(), QStringLiteral("عرض: الكل"));
    EXPECT_TRUE(table()->isColumnShown(6)); // the location column: Tea has a shelf

    // Tab 1 holds products and tab 2 services; leaving tab 0 drops Repair, so the count falls from
    // 3 to 2.
    named<QTabBar>(QStringLiteral("productsDesktopTabs"))->setCurrentIndex(1);
    settle();
    EXPECT_EQ(s->tab(), ProductListTab::products);
    EXPECT_EQ(names(s), (QStringList{"Rice", "Tea"}));
    // The search narrows the rows, not the count.
    type(QStringLiteral("productsSearchField"), QStringLiteral("ri"));
    settle();
    // "ri" finds "Rice" although the case differs. The status still says 2 because it counts the
    // tab's rows, Rice and Tea, before the search is applied.
    EXPECT_EQ(names(s), (QStringList{"Rice"}));
    EXPECT_EQ(status(), QStringLiteral("2 عنصر"));
    // The column follows the rows on show, not the whole tab: the search has removed Tea, whose
    // shelf was the reason for showing it.
    EXPECT_FALSE(table()->isColumnShown(6)); // no shown row has a shelf
    type(QStringLiteral("productsSearchField"), QStringLiteral("zzz"));
    settle();
    // The wide layout keeps this general text on the products tab and during a search, where the
    // narrow one has a text for each case.
    EXPECT_EQ(named<QLabel>(QStringLiteral("productsDesktopEmptyText"))->text(),
              QStringLiteral("لا توجد أصناف أو خدمات"));
    EXPECT_TRUE(shown(QStringLiteral("productsDesktopEmptyText")));

    // The filter menu moves the tab bar; the search stays.
    named<QToolButton>(QStringLiteral("productsFilterButton"))
        ->menu()
        ->findChild<QAction*>(QStringLiteral("productsFilter2"))
        ->trigger();
    settle();
    EXPECT_EQ(named<QTabBar>(QStringLiteral("productsDesktopTabs"))->currentIndex(), 2);
    EXPECT_EQ(s->searchText(), QStringLiteral("zzz"));
    // Repair is the tab's single service. It is counted even though "zzz" matches nothing, which
    // again shows the count ignoring the search.
    EXPECT_EQ(status(), QStringLiteral("1 عنصر"));
}

TEST_F(ProductListTest, WritesElsewhereChangeTheirRowsInPlaceWithoutAReset) {
    const Product tea = make(QStringLiteral("Tea"));
    make(QStringLiteral("Rice"));
    ProductsScreen* s = openList();
    ASSERT_TRUE(s);
    // The spies are attached after the list has loaded, so the signals of the first fill aren't
    // counted and any reset seen later comes from the writes below.
    QSignalSpy resets(tableModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(tableModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(tableModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(tableModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy listChanged(s, &ProductsScreen::listChanged);

    c().read(stockServiceProvider).recordOpeningStock(tea, 7, 2);
    // Rows are sorted by name, so Tea is row 1 after Rice. Column 5 is the stock, and its figure
    // is wrapped as a left-to-right run.
    ASSERT_TRUE(waitUntil([&] { return cell(1, 5) == ltrIsolated(QStringLiteral("7")); }));
    // Checked only for having happened, since one stock write may be reported as more than one
    // dataChanged.
    EXPECT_FALSE(changed.isEmpty());
    make(QStringLiteral("Milk"));
    ASSERT_TRUE(waitUntil([&] { return names(s) == QStringList({"Milk", "Rice", "Tea"}); }));
    // Milk sorts ahead of both rows, so it enters at the top as one insertion rather than through
    // a rebuilt list.
    EXPECT_EQ(inserted.size(), 1);
    // Switching Tea off takes it out of the list, which the model must report as one removed row.
    products().toggleActive(tea.id);
    ASSERT_TRUE(waitUntil([&] { return names(s) == QStringList({"Milk", "Rice"}); }));
    EXPECT_EQ(removed.size(), 1);
    // Checked after all three kinds of write: a reset in any of them would make the view lose its
    // place and its current row.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_TRUE(waitUntil([&] { return status() == QStringLiteral("2 عنصر"); }));
}

TEST_F(ProductListTest, TheFiguresCountEveryProductAndTheStockValueIsInTheCompanysCurrency) {
    const Product tea = make(QStringLiteral("Tea"));
    // Four units at 2.5 make the stock value of 10 expected below. Tea has no reorder level, so it
    // is never low stock.
    c().read(stockServiceProvider).recordOpeningStock(tea, 4, 2.5);
    const Product low = make(QStringLiteral("Rice"));
    // Rice has had no stock recorded and now reorders at 3, which makes it the one low product.
    products().updateProduct(low.id, {.reorderLevel = 3.0});
    make(QStringLiteral("Repair"), QStringLiteral("service"));
    // Old is inactive: it counts among the products but not among the active ones.
    products().toggleActive(make(QStringLiteral("Old")).id);
    // Saved before the screen opens, so the figures can pick up the currency. KWD has three
    // decimals, which is why 10 reads as 10.000.
    database().saveTenant(TenantsCompanion()
                              .set(&Tenant::id, QStringLiteral("t1"))
                              .set(&Tenant::companyName, QStringLiteral("Shop"))
                              .set(&Tenant::currency, QStringLiteral("KWD"))
                              .set(&Tenant::createdAt, clock.now())
                              .set(&Tenant::updatedAt, clock.now()));
    ProductsScreen* s = openList();
    ASSERT_TRUE(s);
    // The label's object name is the figure's name with "Text" added, for example
    // figureProductsText.
    const auto figure = [&](const char* name) {
        return named<QLabel>(QString::fromLatin1(name) + QStringLiteral("Text"))->text();
    };
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("figureStockValue")); }));
    waitForReads(); // the company's currency comes with a read of its own
    // Tea, Rice and Old make 3 products, while Tea, Rice and Repair make 3 active items: the equal
    // numbers come from different sets.
    EXPECT_EQ(figure("figureProducts"), QStringLiteral("الأصناف: <b>3</b>"));
    EXPECT_EQ(figure("figureServices"), QStringLiteral("الخدمات: <b>1</b>"));
    EXPECT_EQ(figure("figureActive"), QStringLiteral("نشط: <b>3</b>"));
    EXPECT_EQ(figure("figureLowStock"), QStringLiteral("مخزون منخفض: <b>1</b>"));
    // The figure is one left-to-right run, its label to its right.
    EXPECT_EQ(figure("figureStockValue"),
              QStringLiteral("قيمة المخزون: <b>") + ltrIsolated(QStringLiteral("10.000 د.ك")) + QStringLiteral("</b>"));
}

// The price and the cost read in the one money form of the language shown:
// thousands grouped, the currency's decimals, its label.
TEST_F(ProductListTest, PricesAndCostsReadInTheLanguagesMoneyForm) {
    products().createProduct({.name = QStringLiteral("Syrup"),
                              .tenantId = QStringLiteral("t1"),
                              .costPrice = 1250,
                              .unitPrice = 18750.5});
    const struct {
        QLocale locale;
        const char* price;
        const char* cost;
    } cases[] = {{QLocale(QLocale::Arabic), "18,750.50 ج.س", "1,250.00 ج.س"},
                 {QLocale(QLocale::English), "18,750.50 SDG", "1,250.00 SDG"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString());
        // Opened directly because openList always uses Arabic, and this test needs both languages.
        auto* s = qobject_cast<ProductsScreen*>(
            openAt(QStringLiteral("/products"), BusinessType::general, k.locale, 1280));
        ASSERT_TRUE(s);
        ASSERT_TRUE(waitUntil([&] { return s->isLoaded(); }));
        settle();
        // The expected texts hold Arabic letters in plain char literals, so they must be read as
        // UTF-8; Latin-1 would garble the label. Data columns 3 and 4 are the price and the cost.
        EXPECT_EQ(cell(0, 3), ltrIsolated(QString::fromUtf8(k.price)));
        EXPECT_EQ(cell(0, 4), ltrIsolated(QString::fromUtf8(k.cost)));
    }
}

TEST_F(ProductListTest, ExpiryColoursCountWholeDaysFromTheCompanysClock) {
    const QDateTime now = clock.now(); // 2025-03-01 09:00
    // One case for each tone. Whole days truncate toward zero, so 3600 seconds ago is day 0 and
    // still "soon", while 86400 seconds ago is day -1 and "expired"; 45 days falls between the
    // limits of 30 and 90.
    const struct {
        const char* name;
        QDateTime expiry;
        QColor colour;
    } cases[] = {
        {"A day ago", now.addSecs(-86400), expiryToneColor(ExpiryTone::expired)},
        {"An hour ago", now.addSecs(-3600), expiryToneColor(ExpiryTone::soon)},
        {"In a month", now.addDays(45), expiryToneColor(ExpiryTone::approaching)},
        {"In a year", now.addDays(365), expiryToneColor(ExpiryTone::fresh)},
    };
    for (const auto& k : cases)
        products().updateProduct(make(QString::fromLatin1(k.name)).id, {.expiryDate = k.expiry});
    // For a pharmacy, data column 6 is the expiry date; for a general business the same position
    // holds the location.
    ProductsScreen* s = openList(BusinessType::pharmacy);
    ASSERT_TRUE(s);
    const int first = table()->isSelectable() ? 1 : 0;
    for (int row = 0; row < 4; ++row) {
        const QString name = s->shownProducts()[size_t(row)].name;
        // Matched by name, so the cases needn't be listed in the table's order. The result is
        // dereferenced without a check, which relies on every listed product coming from the cases
        // above.
        const auto& k = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const auto& c) { return name == QString::fromLatin1(c.name); });
        const QModelIndex expiry = tableModel()->index(row, first + 6);
        // Isolated: inside Arabic the date keeps its order ("30-11-2027" was shown).
        EXPECT_EQ(expiry.data().toString(), ltrIsolated(k.expiry.toString(QStringLiteral("yyyy/MM/dd")))) << k.name;
        EXPECT_EQ(expiry.data(Qt::ForegroundRole).value<QColor>(), k.colour) << k.name;
    }
}

TEST_F(ProductListTest, BothLayoutsKeepTheTabTheSearchAndTheCheckedRows) {
    make(QStringLiteral("Repair"), QStringLiteral("service"));
    make(QStringLiteral("Rewire"), QStringLiteral("service"));
    make(QStringLiteral("Rice"));
    // 1200 px is the narrowest wide layout, so taking off one pixel below is enough to switch.
    ProductsScreen* s = openList(BusinessType::general, 1200);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isDesktop());
    named<QTabBar>(QStringLiteral("productsDesktopTabs"))->setCurrentIndex(2);
    type(QStringLiteral("productsSearchField"), QStringLiteral("re"));
    settle();
    ASSERT_EQ(names(s), (QStringList{"Repair", "Rewire"}));
    // Emits the view's clicked signal directly with an index in column 0, the check-box column, so
    // no mouse position is involved.
    table()->view()->clicked(tableModel()->index(1, 0)); // the check box of "Rewire"
    ASSERT_EQ(s->selectedIds().size(), 1);
    // Kept to tell a table that was carried over from one started afresh: resizing must leave the
    // number alone, and changing the tab must raise it.
    const int generation = s->tableGeneration();

    window->resize(1199, 860);
    settle();
    EXPECT_FALSE(s->isDesktop());
    EXPECT_TRUE(shown(QStringLiteral("productCards")));
    EXPECT_EQ(named<QTabBar>(QStringLiteral("productsNarrowTabs"))->currentIndex(), 2);
    EXPECT_EQ(s->selectedIds().size(), 1);
    // The narrow search field is opened by its toggle, and it must already hold the text typed in
    // the wide layout.
    click(QStringLiteral("narrowSearchToggle"));
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("productsNarrowSearch"))->text(), QStringLiteral("re"));
    EXPECT_EQ(named<QListView>(QStringLiteral("productCards"))->model()->rowCount(), 2);

    window->resize(1200, 860);
    settle();
    EXPECT_TRUE(s->isDesktop());
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("productsSearchField"))->text(), QStringLiteral("re"));
    // The selection has to return to the right row, "Rewire", and not just keep its size.
    EXPECT_TRUE(table()->isRowSelected(1));
    EXPECT_EQ(s->tableGeneration(), generation);

    // A new tab, and in the wide layout a new search, start the table afresh.
    named<QTabBar>(QStringLiteral("productsDesktopTabs"))->setCurrentIndex(0);
    settle();
    // The screen's ids and the table's own checks are separate readings of the selection, so both
    // must be empty.
    EXPECT_TRUE(s->selectedIds().isEmpty());
    EXPECT_EQ(table()->selectedCount(), 0);
    EXPECT_GT(s->tableGeneration(), generation);
}

TEST_F(ProductListTest, NarrowEmptyTextsPerTabAndSearch) {
    make(QStringLiteral("Rice"));
    ProductsScreen* s = openList(BusinessType::general, 600);
    ASSERT_TRUE(s);
    // The company has no service, so this tab is empty without a search and names what is missing.
    named<QTabBar>(QStringLiteral("productsNarrowTabs"))->setCurrentIndex(2);
    settle();
    EXPECT_EQ(named<QLabel>(QStringLiteral("productsNarrowEmptyText"))->text(),
              QStringLiteral("لا توجد خدمات"));
    named<QTabBar>(QStringLiteral("productsNarrowTabs"))->setCurrentIndex(1);
    click(QStringLiteral("narrowSearchToggle"));
    // Tab 1 does hold Rice, so the empty list is due to the search and the text speaks of results
    // instead.
    type(QStringLiteral("productsNarrowSearch"), QStringLiteral("zzz"));
    settle();
    EXPECT_EQ(named<QLabel>(QStringLiteral("productsNarrowEmptyText"))->text(),
              QStringLiteral("لا توجد نتائج"));
    click(QStringLiteral("narrowSearchToggle")); // closing the search empties it
    EXPECT_EQ(s->searchText(), QString());
    EXPECT_EQ(named<QListView>(QStringLiteral("productCards"))->model()->rowCount(), 1);
}

// The list's Ctrl+N works as soon as the list shows: reached from the side
// menu (whose buttons take no focus) and again after the form saves, with the
// focus left on no field of the page.
// From the keyboard: the arrows reach a product (it shows as hovered) and
// Enter opens it, in the wide table and in the narrow cards alike.
TEST_F(ProductListTest, EnterOpensTheProductTheArrowsReach) {
    make(QStringLiteral("Rice"));
    make(QStringLiteral("Tea"));
    for (const int width : {1280, 420}) {
        SCOPED_TRACE(width);
        ProductsScreen* s = openList(BusinessType::general, width);
        ASSERT_TRUE(s);
        // Both widths lie clear of the layout boundary, so this test picks the same view as the
        // screen does.
        auto* view = width > 1200 ? static_cast<QAbstractItemView*>(table()->view())
                                  : named<QListView>(QStringLiteral("productCards"));
        ASSERT_TRUE(view && view->isVisible());
        // Key focus is given to widgets of the active window, so the window is activated before
        // the view asks for focus.
        QApplication::setActiveWindow(window.get());
        view->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view->hasFocus());
        // The number of presses to reach row 1 depends on whether a row is already current. The
        // limit of three stops a view that ignores the arrows from looping forever; the assertion
        // below then fails.
        for (int i = 0; i < 3 && view->currentIndex().row() != 1; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(view->currentIndex().row(), 1);
        // Read before Enter is pressed, while the list is still the page on show.
        const QString second = s->shownProducts().at(1).id;
        QTest::keyClick(view, Qt::Key_Return);
        settle();
        EXPECT_EQ(window->router().location(), QStringLiteral("/products/") + second);
        // Closes this width's window before the next one opens. The screen and view pointers must
        // not be used after this.
        window.reset();
        settle();
    }
}

// A price draws its currency label to the right of its figure, in Arabic
// too: the wide table's price and cost cells, a phone's card.
TEST_F(ProductListTest, APriceDrawsItsLabelRightOfItsFigure) {
    // A price above a thousand gives the figure a grouping comma and decimals, so the whole of
    // "1,330.25" must stay together beside its label.
    make(QStringLiteral("Tea"), QStringLiteral("product"), QStringLiteral("A-1"), 1330.25);
    for (const MoneyLook& look : moneyLooks()) {
        SCOPED_TRACE(look.suffix.toStdString());
        auto* s = qobject_cast<ProductsScreen*>(
            openAt(QStringLiteral("/products"), BusinessType::general, look.locale, look.width));
        ASSERT_TRUE(s);
        ASSERT_TRUE(waitUntil([&] { return s->isLoaded(); }));
        settle();
        const QString& symbol = look.symbol;
        if (s->isDesktop()) {
            QTableView* view = table()->view();
            const auto cells = moneyCells(view, 0, symbol);
            // Without this count, a search that found no money cells would leave the loop below
            // with nothing to check and the test would pass.
            EXPECT_EQ(cells.size(), 2u) << "the price and the cost";
            for (const QModelIndex& cell : cells)
                EXPECT_TRUE(currencyDrawnRightOfFigure(view, cell, symbol)) << cell.data().toString().toStdString();
        } else {
            auto* cards = named<QListView>(QStringLiteral("productCards"));
            ASSERT_TRUE(cards && cards->isVisible());
            // A card has no cell per figure, so the texts are taken from what the viewport paints
            // and the price is found among them.
            const PaintedTexts painted(cards->viewport());
            EXPECT_TRUE(currencyPaintedRightOfFigure(painted, QStringLiteral("1,330.25"), symbol))
                << painted.texts().join(u'|').toStdString();
        }
        window.reset();
        settle();
    }
}

TEST_F(ProductListTest, CtrlNOpensTheFormAsSoonAsTheListShows) {
    make(QStringLiteral("Tea"));
    ProductsScreen* s = openList();
    ASSERT_TRUE(s);
    const auto ctrlN = [&] { pressInActiveWindow(Qt::Key_N, Qt::ControlModifier); };
    window->router().go(QStringLiteral("/"));
    settle();
    // Nothing may have the focus, in which case there is nothing to clear. Dropping it makes sure
    // the shortcut doesn't depend on a focused field.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    window->router().go(QStringLiteral("/products"));
    settle();
    ctrlN();
    EXPECT_EQ(window->router().location(), QStringLiteral("/products/new"));

    // Back from the form: the list's keys work again.
    window->router().pop();
    settle();
    // Must stop the test here: if going back had failed, the location would still be the form's
    // and the last check would pass without the key doing anything.
    ASSERT_EQ(window->router().location(), QStringLiteral("/products"));
    ctrlN();
    EXPECT_EQ(window->router().location(), QStringLiteral("/products/new"));
}

TEST_F(ProductListTest, ACashierSeesNoAddButtonsNoCheckBoxesAndNoHint) {
    make(QStringLiteral("Rice"));
    // Set before the screen opens, so the list is built for a cashier from the start.
    setState(c(), activeProfileProvider,
             std::optional<LocalProfile>(LocalProfile{.id = QStringLiteral("p1"),
                                                      .tenantId = QStringLiteral("t1"),
                                                      .name = QStringLiteral("Sara"),
                                                      .role = QStringLiteral("cashier")}));
    ProductsScreen* s = openList();
    ASSERT_TRUE(s);
    EXPECT_FALSE(shown(QStringLiteral("addProductButton")));
    EXPECT_FALSE(table()->isSelectable());
    // Narrow enough for the other layout, whose add button and hint are separate widgets and need
    // their own check.
    window->resize(800, 860);
    settle();
    EXPECT_FALSE(shown(QStringLiteral("productsAddFab")));
    EXPECT_FALSE(shown(QStringLiteral("productsNarrowHint")));
}

} // namespace product_list_tests
} // namespace tamvoria::test
