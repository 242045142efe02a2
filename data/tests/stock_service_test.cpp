// Manual stock in and out with their inventory entries and audit rows, opening
// stock, the once-only bootstrap of stock older than the ledger, a forced
// ledger refusal that leaves nothing behind, the reason labels, and the stock
// card of a month worked out by hand.
#include "catalogue_fixture.h"

#include <QThread>

#include <thread>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// The helpers go through the same services the tests check, so a product they hand over has its
// item, movements and entries written the usual way. Services, clock and tenant come from
// CatalogueTest.
class StockServiceTest : public CatalogueTest {
  protected:
    // A tracked good at `cost` with its item and `quantity` on hand, all booked.
    Product ready(const QString& name, double cost, double quantity = 0) {
        // The item has to exist before a test adjusts the product, hence the sync straight after
        // creation.
        const Product p = createGood(name, cost);
        inventory->syncProductInventoryItem(p);
        // Without a quantity nothing is booked, so a test that counts entries starts from an empty
        // ledger.
        if (quantity > 0)
            stock->recordOpeningStock(p, quantity, cost);
        // p was filled before the opening stock was booked, so the product is read again to give
        // the caller its present quantity.
        return *products->getProduct(p.id);
    }
    InventoryMovement adjust(const Product& p, const char* direction, double quantity, const char* reason,
                             std::optional<QString> note = std::nullopt) {
        // Unit cost is not part of the input; the service works it out itself, as the 2.0 seen on
        // the first test's movement shows.
        return stock->adjustStock({.productId = p.id,
                                   .direction = QString::fromLatin1(direction),
                                   .note = std::move(note),
                                   .reason = QString::fromLatin1(reason),
                                   .tenantId = tenant,
                                   .quantity = quantity});
    }
    std::optional<QString> linkOf(const InventoryMovement& m) {
        // The movement handed back by adjustStock carries no entry id yet, so the link is looked
        // up in the stored row. The row must exist, because the result is dereferenced unchecked.
        return db->inventoryMovements().selectOne(QStringLiteral("WHERE id = ?"), {m.id})->transactionId;
    }
    using Lines = std::vector<std::tuple<QString, double, double, QString>>;
};

TEST_F(StockServiceTest, StockInAsOpeningIsBookedAgainstOpeningEquityWithItsAuditRow) {
    // No quantity is given, so the five below are the first stock and their entry is the only one.
    const Product p = ready(QStringLiteral("Rice"), 2.0);
    const auto m = adjust(p, "in", 5, "opening", QStringLiteral("found in store"));
    EXPECT_EQ(m.movementType, QStringLiteral("in"));
    EXPECT_EQ(m.reason, QStringLiteral("opening"));
    EXPECT_EQ(m.quantity, 5.0);
    EXPECT_EQ(m.unitCost, 2.0);
    EXPECT_EQ(m.notes, QStringLiteral("found in store"));
    EXPECT_EQ(m.transactionId, std::nullopt); // as recorded, before the link

    const auto entries = inventoryEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The stored row is compared here, since the returned copy still has an empty transactionId.
    EXPECT_EQ(linkOf(m), entries[0].id);
    EXPECT_EQ(entries[0].description, QStringLiteral("رصيد افتتاحي للصنف Rice"));
    EXPECT_EQ(entries[0].reference, QStringLiteral("found in store"));
    EXPECT_EQ(entries[0].status, QStringLiteral("posted"));
    EXPECT_EQ(entries[0].transactionDate, clock.now());
    // 5 pieces at 2.0 make 10.0, once on each side. Each tuple starts with account code, debit and
    // credit.
    EXPECT_EQ(linesOf(entries[0].id), (Lines{{"1400", 10.0, 0.0, ""}, {"3900", 0.0, 10.0, ""}}));

    const auto audits = auditRows(QStringLiteral("stock_in"));
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].entityDescription, QStringLiteral("Rice: +5.0 (رصيد افتتاحي)"));
    EXPECT_EQ(audits[0].entityId, p.id);
    // The JSON is compared as one string, so the order of the keys and the form of the numbers
    // (5.0, not 5) are fixed as well.
    EXPECT_EQ(
        audits[0].newValue,
        QStringLiteral(
            R"({"quantity":5.0,"unitCost":2.0,"value":10.0,"reason":"opening","notes":"found in store"})"));
    // The product row is read afresh, because p still shows the quantity from before the movement.
    EXPECT_EQ(products->getProduct(p.id)->stockQuantity, 5.0);
}

TEST_F(StockServiceTest, AdjustmentWithItsInventoryEntryAndAStockOutOfDamagedGoods) {
    // With nameAr set, descriptions and audit rows below show the Arabic name, where the test
    // above shows "Rice".
    auto input = good(QStringLiteral("Milk"), 1.25);
    input.nameAr = QStringLiteral("حليب");
    const Product p = products->createProduct(input);
    inventory->syncProductInventoryItem(p);

    // 4 pieces at 1.25 give an entry of 5.0.
    const auto gift = adjust(p, "in", 4, "adjustment");
    // 1.5 pieces at 1.25 give 1.875. Quantities need not be whole numbers.
    const auto damaged = adjust(p, "out", 1.5, "damaged", QStringLiteral("broken"));
    const auto entries = inventoryEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, QStringLiteral("زيادة مخزون - حليب"));
    // No note was given, so the reference stays null and does not become an empty text.
    EXPECT_EQ(entries[0].reference, std::nullopt);
    EXPECT_EQ(linesOf(entries[0].id), (Lines{{"1400", 5.0, 0.0, ""}, {"5150", 0.0, 5.0, ""}}));
    EXPECT_EQ(entries[1].description, QStringLiteral("نقص مخزون - حليب"));
    // A decrease uses the same two accounts as the increase with the sides swapped.
    EXPECT_EQ(linesOf(entries[1].id), (Lines{{"5150", 1.875, 0.0, ""}, {"1400", 0.0, 1.875, ""}}));
    EXPECT_EQ(linkOf(gift), entries[0].id);
    EXPECT_EQ(linkOf(damaged), entries[1].id);
    // Debits less credits: 5.0 - 1.875 = 3.125 on 1400, and the same amount with the opposite sign
    // on 5150.
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("1400")), 3.125);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("5150")), -3.125);
    // Using at(0) makes an absent audit row fail the test with an exception, where an index would
    // read past the end.
    EXPECT_EQ(auditRows(QStringLiteral("stock_out")).at(0).entityDescription,
              QStringLiteral("حليب: -1.5 (تالف)"));
    EXPECT_EQ(auditRows(QStringLiteral("stock_in")).at(0).entityDescription,
              QStringLiteral("حليب: +4.0 (زيادة جرد أو هدية)"));
}

TEST_F(StockServiceTest, ChangesWithoutValueOrTrackingWriteMovementAndAuditButNoEntry) {
    // At cost 0.0 the movements are worth 3 x 0 and 1 x 0, and an entry of zero would say nothing.
    const Product free = ready(QStringLiteral("Sample"), 0.0, 0);
    adjust(free, "in", 3, "adjustment");
    const auto out = adjust(free, "out", 1, "damaged");
    // With no entry there is nothing to link, so the stored movement keeps its null as well.
    EXPECT_EQ(linkOf(out), std::nullopt);

    // This product does have a cost, so the absence of an entry comes from the tracking flag and
    // not from a zero value.
    auto input = good(QStringLiteral("Loose"), 2.0);
    input.trackInventory = false;
    const Product loose = products->createProduct(input);
    inventory->syncProductInventoryItem(loose);
    inventory->syncProductInventoryItem(loose); // the second sync copies "not tracked" onto the item
    // Nothing was on hand, so the balance goes from 0 to -2. For a tracked product the same
    // request is refused, as the next test shows.
    EXPECT_EQ(adjust(loose, "out", 2, "personal_use").balanceAfter, -2.0);

    EXPECT_TRUE(inventoryEntries().empty());
    // One row for the sample and one for the loose good. The three movements are the sample's in
    // and out and the loose good's out.
    EXPECT_EQ(auditRows(QStringLiteral("stock_out")).size(), 2u);
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), 3);
}

TEST_F(StockServiceTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    const Product p = ready(QStringLiteral("Rice"), 2.0, 3);
    // The opening stock has already written a movement, so the count is compared with this figure
    // and not with zero.
    const auto movementsBefore = rowCount(QStringLiteral("inventory_movements"));
    // Each row has one thing wrong with it. Zero and negative quantities share a message, a note
    // of blanks counts as no note, 4 is one more than the 3 on hand, and 51 characters are one
    // more than the limit of 50.
    const struct {
        const char* direction;
        double quantity;
        const char* reason;
        std::optional<QString> note;
        QString message;
    } cases[] = {
        {"transfer", 1, "damaged", std::nullopt, QStringLiteral("نوع حركة غير صحيح: transfer")},
        {"in", 0, "adjustment", std::nullopt, QStringLiteral("الكمية يجب أن تكون أكبر من صفر")},
        {"out", -1, "damaged", std::nullopt, QStringLiteral("الكمية يجب أن تكون أكبر من صفر")},
        {"out", 1, "other", QStringLiteral("   "), QStringLiteral("اكتب سبب الحركة في الملاحظات")},
        {"out", 1, "other", std::nullopt, QStringLiteral("اكتب سبب الحركة في الملاحظات")},
        {"out", 4, "damaged", std::nullopt, QStringLiteral("الكمية في المخزون غير كافية")},
        {"out", 1, "other", QString(51, u'n'),
         QStringLiteral("الملاحظة أطول من 50 حرفاً، وهي مرجع قيد المخزون. اختصرها ثم أعد المحاولة.")},
    };
    // A refused case leaves the stock at 3, which the row asking for 4 relies on.
    for (const auto& c : cases)
        EXPECT_EQ(messageOf<AppException>([&] { adjust(p, c.direction, c.quantity, c.reason, c.note); }),
                  c.message);
    // The helper takes its id from a real product, so an unknown id has to be passed to the
    // service directly.
    EXPECT_EQ(messageOf<AppException>([&] {
                  stock->adjustStock({.productId = QStringLiteral("nope"),
                                      .direction = QStringLiteral("in"),
                                      .reason = QStringLiteral("opening"),
                                      .tenantId = tenant,
                                      .quantity = 1});
              }),
              QStringLiteral("الصنف غير موجود في المخزون"));
    // These two checks cover all the refusals above at once: no movement was added and the 3
    // pieces are still there.
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), movementsBefore);
    EXPECT_EQ(products->getProduct(p.id)->stockQuantity, 3.0);

    // With a note the reason "other" passes, and the note is the entry's reference.
    adjust(p, "out", 1, "other", QStringLiteral("given to a neighbour"));
    // The opening stock's entry comes first in the list, so back() is the one just booked.
    EXPECT_EQ(inventoryEntries().back().reference, QStringLiteral("given to a neighbour"));
}

TEST_F(StockServiceTest, OpeningStockOfANewProduct) {
    auto input = good(QStringLiteral("Oil"), 2.5);
    input.nameAr = QStringLiteral("زيت");
    const Product p = products->createProduct(input);
    // A quantity of zero returns before anything is written, and the three checks below cover
    // movement, marker and item.
    stock->recordOpeningStock(p, 0, 2.5);
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), 0);
    EXPECT_FALSE(db->getSetting(inventoryLedgerMarkerKey(tenant))); // not even the bootstrap ran
    EXPECT_FALSE(inventory->getItem(p.id));

    // The item was never synced here, and the check above shows there was none, so this call has
    // to bring it into being before it can record the movement.
    stock->recordOpeningStock(p, 4, 2.5);
    const auto movements = inventory->getMovements(p.id);
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].reason, QStringLiteral("opening"));
    // Nobody types a note for opening stock, so the product's code serves as reference on the
    // movement and on the entry.
    EXPECT_EQ(movements[0].reference, p.code);
    EXPECT_EQ(movements[0].balanceAfter, 4.0);
    const auto entries = inventoryEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The movement is read from the database after the call, so here the link is already filled
    // in.
    EXPECT_EQ(movements[0].transactionId, entries[0].id);
    EXPECT_EQ(entries[0].description, QStringLiteral("رصيد افتتاحي للصنف زيت"));
    EXPECT_EQ(entries[0].reference, p.code);
    // 4 x 2.5 = 10.0, on the same accounts as a manual movement with the reason "opening".
    EXPECT_EQ(linesOf(entries[0].id), (Lines{{"1400", 10.0, 0.0, ""}, {"3900", 0.0, 10.0, ""}}));
    // A manual "in" writes a stock_in audit row; this path does not.
    EXPECT_TRUE(auditRows(QStringLiteral("stock_in")).empty());
}

TEST_F(StockServiceTest, BootstrapBooksStockOlderThanTheLedgerOnceEvenWhenCalledTwice) {
    // Stock from before the ledger: 3 at 1.25 and 2 at 0.5 count; the rest does not.
    const auto legacy = [&](const char* name, double quantity, double cost) {
        // updateStockQuantity changes the count without booking it, which is just the state of
        // stock from before the ledger. The single entry found further down proves it.
        const Product p = createGood(QString::fromLatin1(name), cost);
        return products->updateStockQuantity(p.id, quantity);
    };
    // A brings 3 x 1.25 = 3.75 and B brings 2 x 0.5 = 1.0, together 4.75.
    legacy("A", 3, 1.25);
    legacy("B", 2, 0.5);
    // Counted in, this product would take 4.0 off and leave 0.75.
    legacy("Negative", -4, 1.0);
    // The quantity is set after the deletion, so the deleted product does hold 7 x 9.0 = 63.0 and
    // only its deletion keeps that out of the sum.
    const Product deleted = legacy("Deleted", 0, 9.0);
    products->deleteProduct(deleted.id);
    products->updateStockQuantity(deleted.id, 7);
    // The last two hold stock worth 5.0 each and are left out by tracking flag and by product
    // type.
    const Product untracked = legacy("Untracked", 5, 1.0);
    products->updateProduct(untracked.id, {.trackInventory = false});
    const Product service = legacy("Service", 5, 1.0);
    products->updateProduct(service.id, {.productType = QStringLiteral("service")});

    EXPECT_EQ(stock->initializeInventoryLedger(tenant), 4.75);
    // The marker written by the first call stops the second one, which reports 0.0 booked.
    EXPECT_EQ(stock->initializeInventoryLedger(tenant), 0.0);
    const auto entries = inventoryEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].reference, QStringLiteral("INV-OPENING"));
    EXPECT_EQ(entries[0].description, QStringLiteral("رصيد افتتاحي للمخزون عند تفعيل محاسبة المخزون"));
    EXPECT_EQ(linesOf(entries[0].id), (Lines{{"1400", 4.75, 0.0, ""}, {"3900", 0.0, 4.75, ""}}));
    // The marker holds the time of the bootstrap, taken from the test clock.
    EXPECT_EQ(db->getSetting(inventoryLedgerMarkerKey(tenant)), clock.now().toString(Qt::ISODateWithMs));

    // Later stock changes book only themselves.
    const Product a = *products->getProducts(tenant).begin();
    // The products of this test were made without an item, and the adjustment needs one.
    inventory->syncProductInventoryItem(a);
    adjust(a, "in", 1, "adjustment");
    EXPECT_EQ(inventoryEntries().size(), 2u);
    // 4.75 + 1 x 1.25 = 6.0. This relies on the first product listed being A; B would give 5.25.
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("1400")), 6.0);
}

TEST_F(StockServiceTest, BootstrapReadsTheMarkerAgainOnceItHoldsTheWriteLock) {
    const Product p = createGood(QStringLiteral("Rice"), 1.25);
    products->updateStockQuantity(p.id, 3);
    // Another connection is booking the company right now: its marker is written but not committed.
    SqliteConnection other(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
    // IMMEDIATE takes the write lock at once, while others may still read the last committed
    // state, in which there is no marker.
    other.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    // The odd value shows at the end whose marker survived.
    other.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, ?)"),
                  {inventoryLedgerMarkerKey(tenant), QStringLiteral("elsewhere")});

    // Starting at -1 means that a 0.0 later can only have come from the call.
    double booked = -1;
    // The call has to wait for the lock this thread holds. Made on this thread, it could not get
    // past that wait, as the COMMIT below would never be reached.
    std::thread caller([&] { booked = stock->initializeInventoryLedger(tenant); });
    // The caller found no marker and now waits for the write lock.
    QThread::msleep(300);
    other.executeScript(QStringLiteral("COMMIT"));
    // The join also makes it sound to read booked here, which the other thread wrote.
    caller.join();
    // Had the caller trusted its first look, it would have booked 3 x 1.25 = 3.75 on top of the
    // other connection's work.
    EXPECT_EQ(booked, 0.0);
    EXPECT_TRUE(inventoryEntries().empty());
    EXPECT_EQ(db->getSetting(inventoryLedgerMarkerKey(tenant)), QStringLiteral("elsewhere"));
}

TEST_F(StockServiceTest, BootstrapWithoutStockOnlySetsTheMarker) {
    createGood(QStringLiteral("Empty"), 3.0);
    EXPECT_EQ(stock->initializeInventoryLedger(tenant), 0.0);
    // The marker is set even though nothing was booked, so stock arriving later is not mistaken
    // for stock older than the ledger.
    EXPECT_TRUE(db->getSetting(inventoryLedgerMarkerKey(tenant)));
    EXPECT_TRUE(inventoryEntries().empty());
    // The key contains the tenant, so a company's bootstrap does not mark any other.
    EXPECT_FALSE(db->getSetting(inventoryLedgerMarkerKey(QStringLiteral("t2"))));
}

TEST_F(StockServiceTest, ALedgerRefusalLeavesNoMovementStockEntryAuditRowOrMarker) {
    const Product p = createGood(QStringLiteral("Rice"), 2.0);
    products->updateStockQuantity(p.id, 3); // stock the bootstrap would book
    // The product is read again because p was made before the quantity was set.
    inventory->syncProductInventoryItem(*products->getProduct(p.id));
    // Everything needed is set up before the month is closed, since after this the ledger refuses
    // entries dated in it.
    closeMarch();
    const auto snapshot = [&] {
        // Stock is held on the product and on the item, so both are compared. The marker is
        // included because a bootstrap rolled back without it would never run again.
        return std::tuple{
            rowCount(QStringLiteral("inventory_movements")), rowCount(QStringLiteral("transactions")),
            rowCount(QStringLiteral("transaction_lines")),   rowCount(QStringLiteral("audit_logs")),
            products->getProduct(p.id)->stockQuantity,       inventory->getItem(p.id)->quantity,
            db->getSetting(inventoryLedgerMarkerKey(tenant))};
    };
    const auto before = snapshot();

    EXPECT_THROW(adjust(p, "in", 2, "adjustment"), TransactionValidationException);
    EXPECT_EQ(snapshot(), before);
    // All three ways into the ledger are tried in turn, each against the same first snapshot, so a
    // trace left by one would also show in the next.
    EXPECT_THROW(stock->recordOpeningStock(*products->getProduct(p.id), 2, 2.0),
                 TransactionValidationException);
    EXPECT_EQ(snapshot(), before);
    EXPECT_THROW(stock->initializeInventoryLedger(tenant), TransactionValidationException);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StockServiceTest, ReasonLabels) {
    // "adjustment" is the reason here whose label is shown in both directions. A reason the list
    // does not know gets the label of a plain decrease.
    const struct {
        const char* reason;
        bool increase;
        QString label;
    } cases[] = {
        {"opening", true, QStringLiteral("رصيد افتتاحي")},
        {"damaged", false, QStringLiteral("تالف")},
        {"expired", false, QStringLiteral("منتهي الصلاحية")},
        {"personal_use", false, QStringLiteral("استهلاك شخصي")},
        {"count_difference", false, QStringLiteral("فرق جرد")},
        {"other", false, QStringLiteral("سبب آخر")},
        {"stocktake", true, QStringLiteral("جرد")},
        {"adjustment", true, QStringLiteral("زيادة جرد أو هدية")},
        {"adjustment", false, QStringLiteral("نقص مخزون")},
        {"anything", false, QStringLiteral("نقص مخزون")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StockReasons::labelAr(QString::fromLatin1(c.reason), c.increase), c.label) << c.reason;
}

TEST_F(StockServiceTest, StockCardOfAMonthWorkedOutByHand) {
    // February: 10 in at 2.0. March: 4 out, 6 in at 3.0, 2 out, 3 in at 4.0 (two on the 20th).
    // April: 5 out, outside the card.
    clock.set(at(2025, 2, 10, 9));
    // Booked on 10 February, so it has to appear in the card's opening figures and not among its
    // lines.
    const Product p = ready(QStringLiteral("Beans"), 2.0, 10);
    // The input of adjustStock has no date, so the clock must be set before each step.
    const auto step = [&](const QDateTime& when, const char* direction, double quantity, const char* reason) {
        clock.set(when);
        adjust(p, direction, quantity, reason);
    };
    // A purchase as an invoice posting records it.
    const auto purchase = [&](const QDateTime& when, double quantity, double cost,
                              std::optional<QString> reference) {
        clock.set(when);
        // adjustStock takes no unit cost, so purchases at 3.0 and 4.0 are recorded on the
        // inventory service directly.
        inventory->recordMovement({.itemId = p.id,
                                   .date = when,
                                   .type = QStringLiteral("in"),
                                   .reason = QStringLiteral("purchase"),
                                   .quantity = quantity,
                                   .unitCost = cost,
                                   .reference = std::move(reference)});
    };
    step(at(2025, 3, 5, 9), "out", 4, "damaged");
    purchase(at(2025, 3, 12, 9), 6, 3.0, QStringLiteral("PUR-1"));
    // This and the purchase below carry the same time, so the order of recording decides. With the
    // purchase first the average would be (12 x 2.5 + 3 x 4)/15 = 2.8 instead of 2.846154.
    step(at(2025, 3, 20, 9), "out", 2, "expired");
    purchase(at(2025, 3, 20, 9), 3, 4.0, std::nullopt);
    step(at(2025, 4, 2, 9), "out", 5, "damaged");

    // The end is the last millisecond of 31 March, so that whole day belongs to the card.
    const StockCard card = stock->getStockCard(p.id, at(2025, 3, 1), at(2025, 3, 31, 23, 59, 59, 999));
    EXPECT_EQ(card.openingQuantity, 10.0);
    EXPECT_EQ(card.openingAverageCost, 2.0);
    EXPECT_EQ(card.openingValue(), 20.0);
    // balance after / average after:  6 @ 2.0;  12 @ (6x2 + 6x3)/12 = 2.5;  10 @ 2.5 (out at cost 2.5);
    // 13 @ (10x2.5 + 3x4)/13 = 2.846154
    const struct {
        // Averages are kept to six decimals: 37/13 = 2.84615384... becomes 2.846154, and the
        // comparison below is exact.
        double in, out, unitCost, balance, average;
    } expected[] = {
        {0, 4, 2.0, 6, 2.0}, {6, 0, 3.0, 12, 2.5}, {0, 2, 2.5, 10, 2.5}, {3, 0, 4.0, 13, 2.846154}};
    // Must be an ASSERT, as the loop indexes four lines.
    ASSERT_EQ(card.lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card.lines[i].quantityIn, expected[i].in);
        EXPECT_EQ(card.lines[i].quantityOut, expected[i].out);
        EXPECT_EQ(card.lines[i].unitCost, expected[i].unitCost);
        EXPECT_EQ(card.lines[i].balanceAfter, expected[i].balance);
        EXPECT_EQ(card.lines[i].averageCostAfter, expected[i].average);
    }
    EXPECT_EQ(card.lines[1].reference, QStringLiteral("PUR-1"));
    EXPECT_EQ(card.totalIn(), 9.0);
    EXPECT_EQ(card.totalOut(), 6.0);
    // 10 at the opening + 9 in - 6 out = 13.
    EXPECT_EQ(card.closingQuantity(), 13.0);
    EXPECT_EQ(card.closingValue(), 37.0); // 13 x 2.846154 = 37.000002
    // The product's own average agrees with the card's.
    clock.set(at(2025, 4, 2, 9));
    // The 5 pieces that left in April do not move the average, because goods go out at the average
    // itself.
    EXPECT_EQ(products->getProduct(p.id)->costPrice, 2.846154);
}

TEST_F(StockServiceTest, StockCardOfAnyPeriodEqualsTheReplayOfTheWholeHistory) {
    // Ins and outs at varying costs, several in one second, over ten days.
    clock.set(at(2025, 3, 1, 8));
    const Product p = ready(QStringLiteral("Mixed"), 2.0, 20);
    // Four ins and four outs in a mixed order, so that averages change between the outs.
    const char* types[] = {"in", "out", "out", "in", "in", "out", "in", "out"};
    for (int i = 0; i < 40; ++i) {
        clock.set(at(2025, 3, 1 + i / 4, 9 + (i % 4) / 2)); // two movements per second-stamp
        inventory->recordMovement({.itemId = p.id,
                                   .date = clock.now(),
                                   .type = QString::fromLatin1(types[i % 8]),
                                   .reason = QStringLiteral("test"),
                                   .quantity = 1.0 + i % 3,
                                   .unitCost = 1.0 + (i % 5) * 0.75,
                                   .reference = QString::number(i)});
    }
    // The replay needs the complete history in order of time, since each average depends on all
    // the movements before it.
    std::vector<StockMovementRecord> all;
    for (const auto& m : inventory->getMovementsChronological(p.id))
        all.push_back(stockMovementRecordOf(m));

    // Null leaves a side open. The others lie before the first movement, exactly on a time shared
    // by two movements, half a second after it, and beyond the last one. As every pair is tried,
    // some periods end before they start.
    const std::optional<QDateTime> bounds[] = {
        std::nullopt,       at(2025, 3, 1),     at(2025, 3, 3, 9), at(2025, 3, 3, 9, 0, 0, 500),
        at(2025, 3, 5, 10), at(2025, 3, 7, 23), at(2025, 3, 20)};
    for (const auto& from : bounds)
        for (const auto& to : bounds) {
            SCOPED_TRACE((from ? from->toString() : QStringLiteral("-")).toStdString() + " .. " +
                         (to ? to->toString() : QStringLiteral("-")).toStdString());
            // The service reads the card for the period, while the replay is worked out from the
            // full list in memory.
            const StockCard read = stock->getStockCard(p.id, from, to);
            const StockCard replayed = buildStockCard(all, from, to);
            // Compared without tolerance: the opening figures may not differ even in their
            // rounding, or every line after them would drift.
            EXPECT_EQ(read.openingQuantity, replayed.openingQuantity);
            EXPECT_EQ(read.openingAverageCost, replayed.openingAverageCost);
            EXPECT_EQ(read.lines, replayed.lines);
        }
}

} // namespace
