// The stock ledger: balances and moving-average cost through purchases at
// different prices and a sale (worked out by hand), the zero floor of tracked
// stock, items without a product, and the order movements are read back in.
#include "catalogue_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Records stock movements through the inventory service and checks the balance and average cost
// they leave on the item and, where there is one, on its product. The helpers create a product,
// sync its item and then send a movement stamped with the test clock. Movements build on one
// another, so the order of calls within a test decides the expected numbers. Product and item are
// read again after a movement, because the structs held by a test are copies from before it.
class InventoryMovements : public CatalogueTest {
  protected:
    // A tracked good with its item and no stock yet.
    Product itemised(const QString& name, double cost = 0.0) {
        // The sync must follow the creation: a movement names an item, and one for an unknown item
        // is refused.
        const Product p = createGood(name, cost);
        inventory->syncProductInventoryItem(p);
        return p;
    }
    // The type alone decides which way the stock moves. The default reason stays "purchase" even
    // when a test passes an outgoing type.
    InventoryMovement move(const QString& itemId, const QString& type, double quantity, double unitCost,
                           const QString& reason = QStringLiteral("purchase")) {
        return inventory->recordMovement({.itemId = itemId,
                                          .date = clock.now(),
                                          .type = type,
                                          .reason = reason,
                                          .quantity = quantity,
                                          .unitCost = unitCost});
    }
};

// The steps form a chain: each starts from the balance and cost the previous one left, so a row
// cannot be moved or removed without working out the later ones again.
TEST_F(InventoryMovements, AverageCostAcrossPurchasesAtDifferentPricesAndASale) {
    const Product p = itemised(QStringLiteral("Rice"));
    // (type, quantity, unit cost) -> (balance after, average cost after)
    const struct {
        // The first three values go into the movement; balance and cost are what must be stored
        // afterwards.
        const char* type;
        double quantity, unitCost, balance, cost;
    } steps[] = {
        {"in", 10, 2.0, 10, 2.0},    // from nothing: the purchase cost
        {"in", 5, 3.5, 15, 2.5},     // (10 x 2.0 + 5 x 3.5) / 15
        {"out", 15, 2.5, 0, 2.5},    // a sale leaves the cost as it was
        {"in", 4, 3.0, 4, 3.0},      // from zero stock again: the purchase cost
        {"in", 2, 1.0, 6, 2.333333}, // (4 x 3 + 2 x 1) / 6 kept to 6 decimals
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.type);
        const auto m = move(p.id, QString::fromLatin1(s.type), s.quantity, s.unitCost);
        EXPECT_EQ(m.balanceAfter, s.balance);
        EXPECT_EQ(m.unitCost, s.unitCost); // as passed, not the average
        EXPECT_EQ(m.transactionId, std::nullopt);
        const Product stored = *products->getProduct(p.id);
        const InventoryItem item = *inventory->getItem(p.id);
        EXPECT_EQ(stored.stockQuantity, s.balance);
        // Exact comparison works for 14 / 6 because the stored average is rounded to 6 decimals,
        // giving 2.333333.
        EXPECT_EQ(stored.costPrice, s.cost);
        EXPECT_EQ(item.quantity, s.balance);
        EXPECT_EQ(item.unitCost, s.cost);
        // A movement leaves the product marked as not yet synced.
        EXPECT_FALSE(stored.isSynced);
    }
}

TEST_F(InventoryMovements, TrackedStockNeverGoesBelowZeroAndExactlyZeroIsAllowed) {
    const Product p = itemised(QStringLiteral("Oil"));
    move(p.id, movement_type::in, 3, 2.0);
    EXPECT_EQ(move(p.id, movement_type::out, 3, 2.0, QStringLiteral("sale")).balanceAfter, 0.0);
    // Leaves exactly 1 in stock, so the next sale of 1.001 would end at -0.001.
    move(p.id, movement_type::in, 1, 2.0);

    const auto movementsBefore = rowCount(QStringLiteral("inventory_movements"));
    EXPECT_EQ(
        messageOf<AppException>([&] { move(p.id, movement_type::out, 1.001, 2.0, QStringLiteral("sale")); }),
        QStringLiteral("الكمية في المخزون غير كافية"));
    // The refusal must leave no trace: no ledger row, and the same quantity on both product and
    // item.
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), movementsBefore);
    EXPECT_EQ(products->getProduct(p.id)->stockQuantity, 1.0);
    EXPECT_EQ(inventory->getItem(p.id)->quantity, 1.0);

    // Ten receipts of 0.1 kg add up to a whole kilogram that can be sold.
    const Product sugar = itemised(QStringLiteral("Sugar"));
    // Added up as plain doubles, ten times 0.1 gives slightly less than 1, and the sale of 1.0
    // would be refused as short. The balance therefore has to be rounded as it accumulates.
    for (int i = 0; i < 10; ++i)
        move(sugar.id, movement_type::in, 0.1, 1.0);
    EXPECT_EQ(move(sugar.id, movement_type::out, 1.0, 1.0, QStringLiteral("sale")).balanceAfter, 0.0);
}

// Stock goes 1 - 4 = -3, then -3 + 2 = -1. Averaging over a balance that is still negative would
// give (-3 x 2 + 2 x 5) / -1 = -4, a meaningless cost, so the receipt's own 5 is taken.
TEST_F(InventoryMovements, UntrackedItemMayGoNegativeAndAReceiptThatDoesNotLiftItTakesItsOwnCost) {
    bareItem(QStringLiteral("loose"), {.quantity = 1, .unitCost = 2.0, .trackStock = false});
    EXPECT_EQ(move(QStringLiteral("loose"), movement_type::out, 4, 2.0).balanceAfter, -3.0);
    move(QStringLiteral("loose"), movement_type::in, 2, 5.0);
    const InventoryItem item = *inventory->getItem(QStringLiteral("loose"));
    EXPECT_EQ(item.quantity, -1.0);
    EXPECT_EQ(item.unitCost, 5.0);
}

TEST_F(InventoryMovements, TheProductsCostIsTheAverageOfRecordAndAnItemAloneKeepsItsOwn) {
    const Product p = itemised(QStringLiteral("Tea"), 2.0);
    move(p.id, movement_type::in, 10, 2.0);
    // The item's stored cost drifts from the product's; the product's counts.
    db->inventoryItems().update(InventoryItemsCompanion().set(&InventoryItem::unitCost, 9.0),
                                QStringLiteral("id = ?"), {p.id});
    move(p.id, movement_type::in, 10, 4.0);
    // From the product's cost: (10 x 2 + 10 x 4) / 20 = 3. Starting from the item's drifted 9
    // would have given 6.5.
    EXPECT_EQ(products->getProduct(p.id)->costPrice, 3.0);

    bareItem(QStringLiteral("bare"), {.quantity = 2, .unitCost = 1.0});
    // An item without a product must not touch the product table, so all its rows are compared
    // before and after.
    const auto productsBefore = db->products().select();
    move(QStringLiteral("bare"), movement_type::in, 2, 3.0);
    // The item's own figures are used here: (2 x 1 + 2 x 3) / 4 = 2.
    EXPECT_EQ(inventory->getItem(QStringLiteral("bare"))->unitCost, 2.0);
    EXPECT_EQ(inventory->getItem(QStringLiteral("bare"))->quantity, 4.0);
    EXPECT_EQ(db->products().select(), productsBefore);
}

TEST_F(InventoryMovements, AdjustmentSetsTheBalanceAndKeepsTheCost) {
    const Product p = itemised(QStringLiteral("Salt"));
    move(p.id, movement_type::in, 3, 2.0);
    // For an adjustment the quantity is the counted stock, not a difference: 3 becomes 7, not 10.
    // The 9.0 passed as unit cost has no effect on the average, which stays at 2.
    const auto m = move(p.id, movement_type::adjustment, 7, 9.0, QStringLiteral("stocktake"));
    EXPECT_EQ(m.quantity, 7.0);
    EXPECT_EQ(m.balanceAfter, 7.0);
    EXPECT_EQ(products->getProduct(p.id)->stockQuantity, 7.0);
    EXPECT_EQ(products->getProduct(p.id)->costPrice, 2.0);
}

TEST_F(InventoryMovements, UnknownItemsAndTypesAreRefused) {
    EXPECT_EQ(messageOf<AppException>([&] { move(QStringLiteral("nope"), movement_type::in, 1, 1); }),
              QStringLiteral("الصنف غير موجود في المخزون"));
    const Product p = itemised(QStringLiteral("Salt"));
    EXPECT_EQ(messageOf<AppException>([&] { move(p.id, QStringLiteral("transfer"), 1, 1); }),
              QStringLiteral("نوع حركة غير صحيح"));
    // Neither refused call left a row, and creating the item does not write a movement either.
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), 0);
}

TEST_F(InventoryMovements, MovementsOfOneMomentComeBackInTheOrderWritten) {
    const Product p = itemised(QStringLiteral("Flour"));
    // Written late on the 15th, but dated the 10th: the business date orders.
    move(p.id, movement_type::in, 5, 1.0);
    const QDateTime earlier = at(2025, 3, 10, 9);
    inventory->recordMovement({.itemId = p.id,
                               .date = earlier,
                               .type = movement_type::in,
                               .reason = QStringLiteral("a"),
                               .quantity = 1,
                               .unitCost = 1});
    // These share their business date with "a", and the clock is not moved between the calls, so
    // time cannot separate them; the order of writing has to.
    for (const char* reason : {"b", "c", "d"})
        inventory->recordMovement({.itemId = p.id,
                                   .date = earlier,
                                   .type = movement_type::in,
                                   .reason = QString::fromLatin1(reason),
                                   .quantity = 1,
                                   .unitCost = 1});
    QStringList order;
    for (const auto& m : inventory->getMovementsChronological(p.id))
        order << *m.reason;
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d", "purchase"}));
    // The other listing starts with the latest business date, although that movement was written
    // first.
    EXPECT_EQ(*inventory->getMovements(p.id).front().reason, QStringLiteral("purchase"));
}

} // namespace
