// Inventory items kept in step with their products: the sku, the warehouse
// chosen for a new item, the flags of new and existing items, retirement and
// revival, the move of a legacy item onto its product (all or nothing), and the
// two low-stock rules with the item watches.
#include "catalogue_fixture.h"

#include "tables/invoice_lines.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Checks that syncing a product writes an inventory item under the product's own id and that later
// syncs keep the two aligned. Some tests pass a product row built in memory; others store one
// through the product service, change it there and hand the fresh row to the sync. The result is
// then compared with what the database holds. States such as a legacy item are written straight
// into the tables. The last two tests also read live queries, and a watch must be open and settled
// before the write it is expected to notice.
class InventoryItems : public CatalogueTest {
  protected:
    // A product row as the sync reads it; it need not be stored.
    Product productRow(const QString& id, std::optional<QString> code) {
        Product p;
        p.id = id;
        p.tenantId = tenant;
        p.productType = QStringLiteral("product");
        p.code = std::move(code);
        p.name = QStringLiteral("Item ") + id;
        p.createdAt = p.updatedAt = at(2025, 1, 1, 8);
        return p;
    }
    // The code doubles as the name. The id is what comes back, because items and the sync's
    // preferred-warehouse argument refer to a warehouse by id.
    QString warehouse(const char* code, bool isDefault) {
        return inventory
            ->createWarehouse({.code = QString::fromLatin1(code),
                               .isDefault = isDefault,
                               .name = QString::fromLatin1(code),
                               .tenantId = tenant})
            .id;
    }
    // Keeps the order of the list, so comparing the result with a literal list checks the sorting
    // of a watch as well as its content.
    static QStringList namesOf(const std::vector<InventoryItemWithCategory>& list) {
        QStringList names;
        for (const auto& e : list)
            names << e.item.name;
        return names;
    }
};

// The three rows cover a padded code, a missing code and a code of blanks. The last one trims to
// nothing, so it has to count as missing; otherwise the item would end up with an empty sku.
TEST_F(InventoryItems, SkuIsTheTrimmedCodeElseTheProductId) {
    EXPECT_EQ(
        inventory->syncProductInventoryItem(productRow(QStringLiteral("p1"), QStringLiteral(" A-1 "))).sku,
        QStringLiteral("A-1"));
    EXPECT_EQ(inventory->syncProductInventoryItem(productRow(QStringLiteral("p2"), std::nullopt)).sku,
              QStringLiteral("p2"));
    EXPECT_EQ(inventory->syncProductInventoryItem(productRow(QStringLiteral("p3"), QStringLiteral("  "))).sku,
              QStringLiteral("p3"));
}

// Walks one item through insert, update, retirement and revival. The product is made inactive and
// untracked before its first sync, so the flags show which path ran: an insert ignores them and an
// update copies them.
TEST_F(InventoryItems, ANewItemMirrorsItsProductAndStartsActiveAndTracking) {
    auto input = good(QStringLiteral("Soap"), 1.5, 3.0);
    input.trackInventory = false;
    input.reorderLevel = 4;
    input.barcode = QStringLiteral("111");
    const Product p = products->createProduct(input);
    products->toggleActive(p.id);
    // Moves the clock away from the creation time, so the checks below can tell createdAt, taken
    // from the product, from updatedAt, taken at the moment of the sync.
    clock.advanceSecs(60);
    // The returned row is the one to sync: it carries the quantity 6 and the inactive flag, while
    // p is still the copy made at creation.
    const Product stored = products->updateStockQuantity(p.id, 6);

    InventoryItem item = inventory->syncProductInventoryItem(stored);
    EXPECT_EQ(item.id, p.id);
    EXPECT_EQ(item.name, QStringLiteral("Soap"));
    EXPECT_EQ(item.quantity, 6.0);
    EXPECT_EQ(item.unitCost, 1.5);
    EXPECT_EQ(item.sellingPrice, 3.0);
    EXPECT_EQ(item.reorderLevel, 4.0);
    EXPECT_EQ(item.barcode, QStringLiteral("111"));
    EXPECT_EQ(item.createdAt, p.createdAt);
    EXPECT_EQ(item.updatedAt, clock.now());
    EXPECT_TRUE(item.isActive); // the insert leaves both flags to their defaults
    EXPECT_TRUE(item.trackStock);

    // An update hands back the row exactly as stored, stamp in whole seconds.
    clock.set(clock.now().addMSecs(1500));
    // The clock now stands on a half second. A sync that returned its in-memory stamp would differ
    // from the stored row by that fraction, and the whole-row comparison below would fail.
    item = inventory->syncProductInventoryItem(stored);
    EXPECT_FALSE(item.isActive);
    EXPECT_FALSE(item.trackStock);
    EXPECT_EQ(item, *inventory->getItem(p.id));

    // Retirement keeps the row: it can still be read by id, now with a deletion stamp and the
    // active flag off.
    inventory->deactivateProductInventoryItem(p.id);
    EXPECT_TRUE(inventory->getItem(p.id)->deletedAt);
    EXPECT_FALSE(inventory->getItem(p.id)->isActive);
    products->toggleActive(p.id);
    // The product is active again after its second toggle, and a plain sync is enough to revive
    // the item: it sets the flag and clears the deletion stamp on the same row.
    item = inventory->syncProductInventoryItem(*products->getProduct(p.id));
    EXPECT_TRUE(item.isActive);
    EXPECT_FALSE(item.deletedAt);
    EXPECT_EQ(item, *inventory->getItem(p.id));
    inventory->deactivateProductInventoryItem(QStringLiteral("unknown")); // nothing, no error
}

TEST_F(InventoryItems, WarehouseOfANewItemIsThePreferredOneElseTheDefault) {
    // This sync has to run before the first warehouse is created, since it shows that an item may
    // exist without one.
    EXPECT_EQ(inventory->syncProductInventoryItem(productRow(QStringLiteral("p1"), std::nullopt)).warehouseId,
              std::nullopt);
    const QString main = warehouse("MAIN", true);
    const QString shop = warehouse("SHOP", false);
    EXPECT_EQ(inventory->syncProductInventoryItem(productRow(QStringLiteral("p2"), std::nullopt)).warehouseId,
              main);
    // A default warehouse exists by now, so getting the shop proves that the preferred id wins
    // over it.
    EXPECT_EQ(
        inventory->syncProductInventoryItem(productRow(QStringLiteral("p3"), std::nullopt), shop).warehouseId,
        shop);
    // An existing item keeps its warehouse.
    EXPECT_EQ(
        inventory->syncProductInventoryItem(productRow(QStringLiteral("p3"), std::nullopt), main).warehouseId,
        shop);
}

// The legacy item has its own id but the sku that the product's code will produce. The sync must
// give the product's id to that stock record and carry its movement and invoice line along, so
// that history stays attached.
TEST_F(InventoryItems, ALegacyItemWithTheProductsSkuMovesOntoTheProduct) {
    // Not a default warehouse, and no default exists here, so finding it on the moved item shows
    // that it came from the legacy row.
    const QString store = warehouse("OLD", false);
    const QString category = inventory->createCategory(QStringLiteral("Drinks"), std::nullopt, tenant).id;
    InventoryItem legacy;
    legacy.id = QStringLiteral("legacy-1");
    legacy.tenantId = tenant;
    legacy.warehouseId = store;
    legacy.categoryId = category;
    legacy.sku = QStringLiteral("PRD0001");
    legacy.name = QStringLiteral("Old cola");
    // Deliberately unlike the 5 the product will hold, to show whose quantity survives the move.
    legacy.quantity = 99;
    legacy.createdAt = legacy.updatedAt = at(2020, 1, 1);
    db->inventoryItems().insert(legacy);
    InventoryMovement old;
    old.id = QStringLiteral("m-old");
    old.itemId = legacy.id;
    old.movementType = QStringLiteral("in");
    old.movementDate = old.createdAt = at(2020, 1, 2);
    db->inventoryMovements().insert(old);
    InvoiceLine line;
    line.id = QStringLiteral("line-1");
    line.invoiceId = QStringLiteral("inv-1");
    line.itemId = legacy.id;
    line.description = QStringLiteral("Old cola");
    db->invoiceLines().insert(line);

    const Product cola = createGood(QStringLiteral("Cola"), 2.0);
    // The whole test rests on the generated code matching the legacy sku typed in above, so it
    // stops here if the numbering differs.
    ASSERT_EQ(cola.code, QStringLiteral("PRD0001"));
    products->updateStockQuantity(cola.id, 5);

    // A failure late in the move takes the whole move back.
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse_repoint BEFORE UPDATE ON invoice_lines "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The product is read again because cola was copied before its stock became 5. The trigger
    // refuses the change to the invoice line, and the checks below then find the legacy item, the
    // missing product item and the movement's link as they were.
    EXPECT_THROW(inventory->syncProductInventoryItem(*products->getProduct(cola.id)), DatabaseError);
    EXPECT_EQ(inventory->getItem(legacy.id)->sku, QStringLiteral("PRD0001"));
    EXPECT_FALSE(inventory->getItem(cola.id));
    EXPECT_EQ(db->inventoryMovements().selectOne(QStringLiteral("WHERE id = 'm-old'"))->itemId, legacy.id);
    // The trigger has to go before the retry, or the same move would be refused again.
    db->execute(QStringLiteral("DROP TRIGGER refuse_repoint"));

    const InventoryItem moved = inventory->syncProductInventoryItem(*products->getProduct(cola.id));
    EXPECT_EQ(moved.id, cola.id);
    EXPECT_EQ(moved.sku, QStringLiteral("PRD0001"));
    // Warehouse, category and creation time come from the legacy row, while the id and the
    // quantity come from the product.
    EXPECT_EQ(moved.warehouseId, store);
    EXPECT_EQ(moved.categoryId, category);
    EXPECT_EQ(moved.quantity, 5.0);
    EXPECT_EQ(moved.createdAt, legacy.createdAt);
    EXPECT_FALSE(inventory->getItem(legacy.id));
    EXPECT_EQ(db->inventoryMovements().selectOne(QStringLiteral("WHERE id = 'm-old'"))->itemId, cola.id);
    EXPECT_EQ(db->invoiceLines().selectOne(QStringLiteral("WHERE id = 'line-1'"))->itemId, cola.id);
    // One row means the legacy item was replaced, not left beside a new one.
    EXPECT_EQ(rowCount(QStringLiteral("inventory_items")), 1);
}

// The two rules differ in which flag they look at: the summary skips untracked items but lists
// inactive ones, and the watch does the opposite. Both need a reorder level and count a quantity
// equal to it as low, so 5 of 5 is in and 5.0001 is out.
TEST_F(InventoryItems, LowStockRulesOfTheWatchAndOfTheSummary) {
    bareItem(QStringLiteral("at-level"), {.quantity = 5, .reorderLevel = 5});
    bareItem(QStringLiteral("above"), {.quantity = 5.0001, .reorderLevel = 5});
    // Nothing in stock, yet absent from both lists, because no reorder level was given.
    bareItem(QStringLiteral("no-level"), {.quantity = 0});
    bareItem(QStringLiteral("untracked"), {.quantity = 1, .reorderLevel = 5, .trackStock = false});
    bareItem(QStringLiteral("inactive"), {.quantity = 1, .reorderLevel = 5, .isActive = false});

    QStringList summary;
    for (const auto& i : inventory->getLowStockItems(tenant))
        summary << i.id;
    // Sorted here so that the check does not depend on the order the summary returns.
    summary.sort();
    EXPECT_EQ(summary, (QStringList{"at-level", "inactive"}));

    const auto low = inventory->watchLowStockItems(tenant);
    EXPECT_TRUE(settles(*low, [](const auto& l) {
        return namesOf(l) == QStringList{"at-level", "untracked"};
    }));
    const auto all = inventory->watchItems(tenant);
    // Five items were stored; the inactive one is left out.
    EXPECT_TRUE(settles(*all, [](const auto& l) { return l.size() == 4; }));
}

TEST_F(InventoryItems, ItemListsJoinTheirCategoryAndFollowItsTable) {
    const Product p = createGood(QStringLiteral("Cola"));
    inventory->syncProductInventoryItem(p);
    const auto all = inventory->watchItems(tenant);
    // An item without a category must still be listed, with the category empty, so the join may
    // not drop it.
    EXPECT_TRUE(settles(*all, [](const auto& l) { return l.size() == 1 && !l[0].category; }));

    const QString drinks =
        inventory->createCategory(QStringLiteral("Drinks"), QStringLiteral("مشروبات"), tenant).id;
    // Sets the one column and leaves the rest of the row alone.
    db->inventoryItems().update(InventoryItemsCompanion().set(&InventoryItem::categoryId, drinks),
                                QStringLiteral("id = ?"), {p.id});
    EXPECT_TRUE(settles(*all, [](const auto& l) { return l.size() == 1 && l[0].category; }));
    // The rename touches no item row. The list reruns because its query also reads the category
    // table.
    EXPECT_TRUE(rerunsAfter(*all, [&] {
        db->inventoryCategories().update(
            InventoryCategoriesCompanion().set(&InventoryCategory::name, QStringLiteral("Soft")),
            QStringLiteral("id = ?"), {drinks});
    }));
    EXPECT_EQ((*all->latest())[0].category->name, QStringLiteral("Soft"));
    // The counterpart: a table the list does not read must not wake it.
    EXPECT_TRUE(staysAfter(*all, [&] { warehouse("W", false); }));
}

} // namespace
