// The counter's products on SQLite: the catalogue loads the company's active
// products once and then follows a sale, a price change, a deleted or
// deactivated product and a new one without reading everything again (only
// another connection's commit does); the grid's every-word search and its
// category chips; and barcodes through the screen, a packaging unit's
// included, with the stock guard counting its factor.
#include "core/utils/bidi_text.h"
#include "pos_counter_support.h"
#include "providers/pos/product_catalogue.h"

#include "presentation/widgets/common/chip_group.h"

#include <QPushButton>

namespace tamvoria::test {
namespace pos_counter_products_tests {

class CounterProductsTest : public CounterTest {
  protected:
    ProductCatalogue& catalogue() { return c().read(productCatalogueProvider); }
    QStringList names() {
        QStringList out;
        const auto* m = catalogue().model();
        for (int i = 0; i < m->size(); ++i)
            out << m->rowAt(i).name();
        return out;
    }
    QStringList shownNames() {
        QStringList out;
        for (int i = 0; i < products()->visibleCount(); ++i)
            out << products()->visibleProduct(i)->name;
        return out;
    }
    // Runs a write on the worker, as a screen does.
    template <class F> void write(F f) {
        QFuture<void> done = db().run(std::move(f));
        waitUntil([&] { return done.isFinished(); });
        settle();
    }
};

TEST_F(CounterProductsTest, TheCatalogueFollowsChangedRowsWithoutReadingEverything) {
    auto tea = stocked(QStringLiteral("Tea"), 10, 20);
    auto rice = stocked(QStringLiteral("Rice"), 12, 5);
    auto old = stocked(QStringLiteral("Old stock"), 1, 0);
    auto hidden = stocked(QStringLiteral("Hidden"), 1, 0);
    {
        AllowDatabaseOnUiThread seeding;
        c().read(productRepositoryProvider).toggleActive(hidden->id);
        db().execute(QStringLiteral(
            "INSERT INTO products (id, tenant_id, product_type, name, unit_price, "
            "created_at, updated_at) VALUES ('other', 't2', 'product', 'Other shop', 1, 0, 0)"));
    }
    UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
    ProductCatalogue& cat = catalogue();
    ASSERT_TRUE(waitUntil([&] { return cat.isLoaded(); }));
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Old stock"), QStringLiteral("Rice"), QStringLiteral("Tea")}));
    EXPECT_EQ(cat.fullReads(), 1);

    // A sale re-reads the sold product's row only.
    cart().addProduct(tea);
    cart().addProduct(tea);
    ASSERT_TRUE(sell().success);
    ASSERT_TRUE(waitUntil([&] { return cat.productById(tea->id)->stockQuantity == 18; }));
    // A price change, a deletion and a deactivation.
    auto& repo = c().read(productRepositoryProvider);
    write([&repo, id = rice->id] { repo.updateProduct(id, {.unitPrice = 13.5}); });
    ASSERT_TRUE(waitUntil([&] { return cat.productById(rice->id)->unitPrice == 13.5; }));
    write([&repo, id = old->id] { repo.deleteProduct(id); });
    ASSERT_TRUE(waitUntil([&] { return !cat.productById(old->id); }));
    write([&repo, id = rice->id] { repo.toggleActive(id); });
    ASSERT_TRUE(waitUntil([&] { return !cat.productById(rice->id); }));
    // A new product takes its place by name.
    write([&repo, this] { repo.createProduct({.name = QStringLiteral("Bread"), .tenantId = tenant}); });
    ASSERT_TRUE(waitUntil([&] { return names().size() == 2; }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bread"), QStringLiteral("Tea")}));
    EXPECT_EQ(cat.fullReads(), 1);

    // Another connection's commit cannot be followed row by row: everything is read again.
    {
        AllowDatabaseOnUiThread other;
        auto second = AppDatabase::forPath(dbPath());
        second->execute(QStringLiteral("UPDATE products SET name = 'Green tea' WHERE id = ?"), {tea->id});
        second->close();
    }
    db().run([] { return 0; }).waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return names().contains(QStringLiteral("Green tea")); }));
    EXPECT_EQ(cat.fullReads(), 2);
}

TEST_F(CounterProductsTest, TheGridSearchNeedsEveryWordAndTheChipsNarrowIt) {
    stocked(QStringLiteral("Paracetamol"), 5, 10, 0, 0,
            {.category = QStringLiteral("Pain"),
             .nameAr = QStringLiteral("باراسيتامول"),
             .genericName = QStringLiteral("acetaminophen")});
    stocked(QStringLiteral("Ibuprofen"), 6, 10, 0, 0, {.category = QStringLiteral("Pain")});
    stocked(QStringLiteral("Vitamin C"), 7, 10, 0, 0, {.category = QStringLiteral("Vitamins")});
    auto shelved = stocked(QStringLiteral("Aspirin"), 3, 10, 0, 0, {.barcode = QStringLiteral("555")});
    {
        AllowDatabaseOnUiThread seeding;
        c().read(productRepositoryProvider).toggleActive(shelved->id);
    }
    openCounter();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Ibuprofen"), QStringLiteral("Paracetamol"),
                                         QStringLiteral("Vitamin C")}));
    // Words in different fields (generic name, category) both have to be there.
    search()->setText(QStringLiteral("acetaminophen pain"));
    settle();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Paracetamol")});
    search()->setText(QStringLiteral("acetaminophen vitamins"));
    settle();
    EXPECT_EQ(products()->state(), pos::ProductPanel::State::empty);
    EXPECT_EQ(find<QLabel>("productsEmptyText")->text(), QStringLiteral("لا توجد نتائج للبحث"));
    // Arrows and Enter have nothing to work on.
    press(Qt::Key_Down);
    EXPECT_EQ(products()->visibleProduct(products()->selectedIndex()), nullptr);
    search()->clear();
    settle();

    // A chip narrows the grid; choosing it again keeps it and clears the selection.
    products()->setSelectedIndex(1);
    QTest::mouseClick(products()->categoryChips()->chip(QStringLiteral("Pain")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Ibuprofen"), QStringLiteral("Paracetamol")}));
    products()->setSelectedIndex(1);
    QTest::mouseClick(products()->categoryChips()->chip(QStringLiteral("Pain")), Qt::LeftButton);
    settle();
    EXPECT_EQ(products()->selectedCategory(), QStringLiteral("Pain"));
    EXPECT_EQ(products()->selectedIndex(), -1);
    EXPECT_EQ(shownNames().size(), 2);
    EXPECT_TRUE(scanner()->hasFocus());

    // The inactive product never shows, but its barcode still adds it.
    scan(QStringLiteral("555"));
    drain();
    ASSERT_EQ(cartState().items().size(), 1u);
    EXPECT_EQ(cartState().items().front().product().name, QStringLiteral("Aspirin"));
}

// The first products by name come from one indexed read ahead of the whole
// catalogue: the grid shows them at once, a search or a chip waits for the
// whole catalogue (the first rows alone would leave matches out), and the
// whole read takes their place without repeating or losing a row.
TEST_F(CounterProductsTest, TheFirstProductsShowBeforeTheWholeCatalogue) {
    const int many = ProductCatalogue::kFirstRows + 30;
    {
        AllowDatabaseOnUiThread seeding;
        db().execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO products (id, tenant_id, product_type, name, category, unit_price, created_at, "
                "updated_at) SELECT printf('p%03d', i), 't1', 'product', printf('P%03d', i), "
                "CASE i % 2 WHEN 0 THEN 'Even' ELSE 'Odd' END, 1, 0, 0 FROM n")
                .arg(many - 1));
        // Before every other name, yet not sold: a deleted, an inactive and another shop's product;
        // and a second "P000", after the first by rowid.
        db().execute(QStringLiteral(
            "INSERT INTO products (id, tenant_id, product_type, name, unit_price, created_at, updated_at, "
            "deleted_at, is_active) VALUES ('gone', 't1', 'product', 'A gone', 1, 0, 0, 5, 1), "
            "('shelved', 't1', 'product', 'A shelved', 1, 0, 0, NULL, 0), "
            "('other', 't2', 'product', 'A other', 1, 0, 0, NULL, 1), "
            "('p000b', 't1', 'product', 'P000', 1, 0, 0, NULL, 1)"));
    }
    check = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
    open(QLocale(QLocale::Arabic), AppThemePreference::light);
    window->resize(1440, 900);
    ASSERT_TRUE(waitForView(GuardView::routed));
    window->router().go(QStringLiteral("/pos"));
    ASSERT_NE(counter(), nullptr);
    ProductCatalogue& cat = catalogue();
    struct Seen {
        bool loaded = true;
        QStringList names;
        pos::ProductPanel::State shown{}, searched{}, chip{}, cleared{};
        int cards = 0;
    };
    std::optional<Seen> first;
    // The panel took the signal first; the whole read cannot be applied before this returns.
    QObject::connect(&cat, &ProductCatalogue::firstRows, counter(), [&] {
        Seen seen{.loaded = cat.isLoaded(), .names = names(), .shown = products()->state()};
        seen.cards = grid()->count();
        search()->setText(QStringLiteral("P2"));
        seen.searched = products()->state();
        search()->clear();
        products()->chooseCategory(QStringLiteral("Odd"));
        seen.chip = products()->state();
        products()->chooseCategory(QStringLiteral("all"));
        seen.cleared = products()->state();
        first = seen;
    });
    ASSERT_TRUE(waitUntil([&] { return cat.isLoaded(); }));
    settle();
    ASSERT_TRUE(first.has_value()) << "the first rows never came ahead of the whole catalogue";
    EXPECT_FALSE(first->loaded);
    const QStringList all = names();
    ASSERT_EQ(all.size(), many + 1);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"P000", "P000", "P001"}));
    EXPECT_EQ(all.last(), QStringLiteral("P%1").arg(many - 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(first->names, all.mid(0, ProductCatalogue::kFirstRows))
        << "the whole list's first rows, in its order";
    EXPECT_EQ(first->cards, ProductCatalogue::kFirstRows);
    EXPECT_EQ(first->shown, pos::ProductPanel::State::products);
    EXPECT_EQ(first->searched, pos::ProductPanel::State::loading);
    EXPECT_EQ(first->chip, pos::ProductPanel::State::loading);
    EXPECT_EQ(first->cleared, pos::ProductPanel::State::products);
    EXPECT_EQ(cat.fullReads(), 1);
    EXPECT_EQ(cat.productById(QStringLiteral("p000b"))->name, QStringLiteral("P000"));
    // Whole now: the search finds the products past the first rows too.
    search()->setText(QStringLiteral("P2"));
    settle();
    EXPECT_EQ(products()->state(), pos::ProductPanel::State::products);
    EXPECT_EQ(products()->visibleCount(), many - 200);
}

// A row changed in place reaches the grid's filter: it leaves a chip it no
// longer belongs to and a search it no longer matches, and a sale's new stock
// is what its card reads.
TEST_F(CounterProductsTest, TheGridFollowsAProductChangedInPlace) {
    auto tea = stocked(QStringLiteral("Tea"), 10, 20, 0, 0, {.category = QStringLiteral("Drinks")});
    auto coffee = stocked(QStringLiteral("Coffee"), 15, 20, 0, 0, {.category = QStringLiteral("Drinks")});
    openCounter();
    QTest::mouseClick(products()->categoryChips()->chip(QStringLiteral("Drinks")), Qt::LeftButton);
    settle();
    ASSERT_EQ(shownNames(), (QStringList{QStringLiteral("Coffee"), QStringLiteral("Tea")}));

    cart().addProduct(tea);
    ASSERT_TRUE(sell().success);
    ASSERT_TRUE(waitUntil([&] { return products()->visibleProduct(1)->stockQuantity == 19; }));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Coffee"), QStringLiteral("Tea")}));

    auto& repo = c().read(productRepositoryProvider);
    write([&repo, id = tea->id] { repo.updateProduct(id, {.category = QStringLiteral("Snacks")}); });
    ASSERT_TRUE(waitUntil([&] { return shownNames().size() == 1; }));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Coffee")});

    search()->setText(QStringLiteral("coffee"));
    settle();
    write([&repo, id = coffee->id] { repo.updateProduct(id, {.name = QStringLiteral("Cocoa")}); });
    ASSERT_TRUE(waitUntil([&] { return shownNames().isEmpty(); }));
    EXPECT_EQ(products()->state(), pos::ProductPanel::State::empty);
}

// A day of sales redraws the cards of what was sold again and again (its
// cart count, then its stock): each product keeps one picture, so the drawn
// cards do not grow with the sales.
TEST_F(CounterProductsTest, ACardDrawnAgainReplacesItsOldPicture) {
    auto tea = stocked(QStringLiteral("Tea"), 10, 50);
    stocked(QStringLiteral("Coffee"), 15, 50);
    stocked(QStringLiteral("Rice"), 12, 50);
    openCounter();
    grid()->viewport()->repaint();
    const int cards = grid()->keptCards();
    const int kib = grid()->keptCardsKib();
    ASSERT_EQ(cards, 3);

    for (int sale = 1; sale <= 4; ++sale) {
        for (int press = 0; press < 3; ++press) {
            cart().addProduct(tea);
            settle();
            grid()->viewport()->repaint();
        }
        ASSERT_TRUE(sell().success);
        ASSERT_TRUE(waitUntil(
            [&] { return tea->stockQuantity - 3 * sale == products()->visibleProduct(2)->stockQuantity; }));
        grid()->viewport()->repaint();
    }
    EXPECT_EQ(grid()->keptCards(), cards);
    EXPECT_EQ(grid()->keptCardsKib(), kib);
}

TEST_F(CounterProductsTest, APackagingBarcodeAddsItsUnitAndTheGuardCountsItsFactor) {
    auto water = withPack(QStringLiteral("Water"), 2.5, 30, QStringLiteral("7001"), QStringLiteral("7012"));
    openCounter();
    scan(QStringLiteral("7012"));
    drain();
    ASSERT_EQ(cartState().items().size(), 1u);
    const PosCartItem& line = cartState().items().front();
    EXPECT_EQ(line.key(), water->id + QStringLiteral("|carton"));
    EXPECT_EQ(line.unitFactor(), 12.0);
    EXPECT_DOUBLE_EQ(line.unitPrice(), 30.0); // no price of its own: 12 x 2.5
    scan(QStringLiteral("7012"));
    drain();
    EXPECT_EQ(quantityOf(water->id + QStringLiteral("|carton")), 2.0);
    // A third carton would take 36 of 30.
    scan(QStringLiteral("7012"));
    drain();
    EXPECT_EQ(quantityOf(water->id + QStringLiteral("|carton")), 2.0);
    EXPECT_TRUE(waitForText([&] { return snack(); }, QStringLiteral("لا يمكن إضافة Water. الكمية المتاحة ") +
                                                         ltrIsolated(QStringLiteral("30")) +
                                                         QStringLiteral(" فقط")));
    // Single bottles still fit: 24 + 6.
    for (int i = 0; i < 6; ++i)
        scan(QStringLiteral("7001"));
    drain();
    EXPECT_EQ(quantityOf(water->id + u'|'), 6.0);
    scan(QStringLiteral("7001"));
    drain();
    EXPECT_EQ(quantityOf(water->id + u'|'), 6.0);
    // The card shows the cart's count and nothing left; it ignores a click.
    const int index = 0;
    ASSERT_EQ(products()->visibleProduct(index)->id, water->id);
    clickCard(index);
    EXPECT_EQ(quantityOf(water->id + u'|'), 6.0);
    // The carton line is at its limit: its plus does nothing.
    ASSERT_EQ(lines()->lineAt(0).key(), water->id + QStringLiteral("|carton"));
    clickControl(0, pos::CartLineList::Control::plus);
    EXPECT_EQ(quantityOf(water->id + QStringLiteral("|carton")), 2.0);
}

} // namespace pos_counter_products_tests
} // namespace tamvoria::test
