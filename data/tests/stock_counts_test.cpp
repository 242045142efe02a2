// Stock counts: numbering per year, what a new count holds, the draft rules,
// and posting: differences against the stock at posting, gains and losses in
// one entry (worked out by hand), every movement linked to it, and a ledger
// refusal that leaves the count a draft with nothing moved.
#include "catalogue_fixture.h"

#include <algorithm>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Follows a stock count from goods to ledger. The helpers create a product with opening stock,
// open a count over it and find its line; the tests then enter counted quantities through the
// counts service and post through the stock service. Results are read back from the ledger
// entries, the movements, the products and the count itself. The order matters: goods must exist
// before a count is opened to be listed on it, and quantities are entered before posting, which
// ends the draft.
class StockCounts : public CatalogueTest {
  protected:
    Product counted(const char* name, double quantity, double cost, std::optional<QString> category = {},
                    std::optional<QString> shelf = {}) {
        auto input = good(QString::fromLatin1(name), cost);
        input.category = std::move(category);
        input.shelfLocation = std::move(shelf);
        const Product p = products->createProduct(input);
        stock->recordOpeningStock(p, quantity, cost);
        // Read again because p was returned before the opening stock was recorded. The result is a
        // snapshot and does not follow later movements.
        return *products->getProduct(p.id);
    }
    // With neither argument the count covers all goods that qualify; a category or a list of ids
    // narrows it.
    StockCount open(std::optional<QString> category = {}, std::optional<std::vector<QString>> ids = {}) {
        return counts->createCount({.tenantId = tenant,
                                    .notes = QStringLiteral("monthly"),
                                    .category = std::move(category),
                                    .productIds = std::move(ids)});
    }
    // The result is dereferenced unchecked, so the product must be on the count.
    QString lineOf(const StockCount& count, const Product& p) {
        return db->stockCountLines()
            .selectOne(QStringLiteral("WHERE count_id = ? AND product_id = ?"), {count.id, p.id})
            ->id;
    }
    // Keeps the order the service returned, so a comparison checks the sorting as well as the
    // contents.
    static QStringList namesOf(const StockCountWithLines& c) {
        QStringList names;
        for (const auto& l : c.lines)
            names << l.product.name;
        return names;
    }
    using Lines = std::vector<std::tuple<QString, double, double, QString>>;
};

// The next number is the highest of the clock's year plus one, not the number of counts plus one.
TEST_F(StockCounts, NumbersFollowTheHighestOfTheYear) {
    clock.set(at(2026, 1, 5, 9));
    EXPECT_EQ(open().countNumber, QStringLiteral("CNT-2026-0001"));
    StockCount typed = open();
    // Leaves a gap from 1 to 41: the third count becomes 0042, where counting rows would give
    // 0003.
    db->stockCounts().update(
        StockCountsCompanion().set(&StockCount::countNumber, QStringLiteral("CNT-2026-0041")),
        QStringLiteral("id = ?"), {typed.id});
    EXPECT_EQ(open().countNumber, QStringLiteral("CNT-2026-0042"));
    // The new year starts again at 0001, whatever the year before reached.
    clock.set(at(2027, 1, 2, 9));
    EXPECT_EQ(open().countNumber, QStringLiteral("CNT-2027-0001"));
    // Moves the year to the last four-digit number, to see what follows it.
    db->stockCounts().update(
        StockCountsCompanion().set(&StockCount::countNumber, QStringLiteral("CNT-2027-9999")),
        QStringLiteral("count_number = 'CNT-2027-0001'"));
    EXPECT_EQ(open().countNumber, QStringLiteral("CNT-2027-10000"));
    // The highest is found by value. Compared as text, 10000 sorts below 9999, and this count
    // would have got 10000 a second time.
    EXPECT_EQ(open().countNumber, QStringLiteral("CNT-2027-10001"));
}

TEST_F(StockCounts, ANewCountListsTheTrackedActiveGoodsAsked) {
    const Product cola = counted("Cola", 4, 1.0, QStringLiteral("Drinks"), QStringLiteral("B-2"));
    const Product bread = counted("Bread", 2, 1.0, QStringLiteral("Bakery"));
    counted("Apple", 7, 1.0, QStringLiteral("Drinks"), QStringLiteral("A-1"));
    counted("Off", 1, 1.0);
    // Relies on "Off" being last in the returned list; goods added above this line could change
    // which one is switched off.
    products->toggleActive(products->getProducts(tenant, true).back().id); // "Off" is inactive
    auto serviceInput = good(QStringLiteral("Delivery"));
    serviceInput.productType = QStringLiteral("service");
    products->createProduct(serviceInput);

    const StockCount all = open(QStringLiteral(""));
    EXPECT_EQ(all.status, QStringLiteral("draft"));
    EXPECT_EQ(all.countDate, clock.now());
    EXPECT_EQ(all.notes, QStringLiteral("monthly"));
    const auto withLines = *counts->getCountWithLines(all.id);
    // Products with a shelf location first, by location; then by name.
    EXPECT_EQ(namesOf(withLines), (QStringList{"Apple", "Cola", "Bread"}));
    // The first line is Apple, on shelf A-1, with its stock of 7 at the time the count was opened.
    EXPECT_EQ(withLines.lines[0].line.systemQuantity, 7.0);
    // The system quantity does not stand in for a count: lines start out uncounted.
    EXPECT_EQ(withLines.countedLines(), 0);

    EXPECT_EQ(namesOf(*counts->getCountWithLines(open(QStringLiteral("Drinks")).id)),
              (QStringList{"Apple", "Cola"}));
    // A category without goods gives an empty count and no refusal.
    EXPECT_TRUE(counts->getCountWithLines(open(QStringLiteral("Nothing")).id)->lines.empty());
    // The ids are given with bread first, but the sheet keeps its own order: Cola has a shelf,
    // Bread has none.
    EXPECT_EQ(namesOf(*counts->getCountWithLines(open(std::nullopt, std::vector{bread.id, cola.id}).id)),
              (QStringList{"Cola", "Bread"}));
    EXPECT_FALSE(counts->getCountWithLines(QStringLiteral("nope")));
}

// Goes through what a draft allows, then posts the count and tries the same changes again.
TEST_F(StockCounts, DraftsAreCountedChangedAndDeletedPostedOnesAreNot) {
    const Product cola = counted("Cola", 4, 1.0);
    const StockCount count = open();
    const QString line = lineOf(count, cola);

    EXPECT_EQ(messageOf<AppException>([&] { counts->setCounted(line, -1); }),
              QStringLiteral("الكمية المعدودة لا يمكن أن تكون سالبة"));
    counts->setCounted(line, 0); // the whole stock is missing
    // Zero is a real count and differs from no count: this line would be posted as a loss of all
    // 4.
    EXPECT_EQ(counts->getCountWithLines(count.id)->countedLines(), 1);
    // An empty value takes the count back, and the line is uncounted again.
    counts->setCounted(line, std::nullopt);
    EXPECT_EQ(counts->getCountWithLines(count.id)->countedLines(), 0);

    // Adding a product that is already listed returns its existing line and creates no second one.
    const auto again = counts->addProduct(count.id, cola);
    EXPECT_EQ(again.id, line);
    // Created after the count was opened, so it is not on the sheet until it is added, with its
    // stock at that moment.
    const Product late = counted("Late", 3, 1.0);
    EXPECT_EQ(counts->addProduct(count.id, late).systemQuantity, 3.0);
    EXPECT_EQ(counts->getCountWithLines(count.id)->lines.size(), 2u);

    const StockCount other = open();
    counts->deleteDraft(other.id);
    EXPECT_FALSE(counts->getCountWithLines(other.id));
    // The lines go with the draft; none stay behind without a count.
    EXPECT_EQ(db->stockCountLines().select(QStringLiteral("WHERE count_id = ?"), {other.id}).size(), 0u);

    // Equal to the stock, so posting finds no difference, yet the count is posted and locked.
    // "Late" is still uncounted and does not stand in the way.
    counts->setCounted(line, 4);
    stock->postStockCount(count.id);
    const QString posted = QStringLiteral("الجرد مرحّل ولا يمكن تعديله");
    EXPECT_EQ(messageOf<AppException>([&] { counts->setCounted(line, 1); }), posted);
    EXPECT_EQ(messageOf<AppException>([&] { counts->addProduct(count.id, late); }), posted);
    EXPECT_EQ(messageOf<AppException>([&] { counts->deleteDraft(count.id); }), posted);
    // Posting twice has its own message, apart from the one for editing a posted count.
    EXPECT_EQ(messageOf<AppException>([&] { stock->postStockCount(count.id); }),
              QStringLiteral("الجرد مرحّل بالفعل"));
    EXPECT_EQ(messageOf<AppException>([&] { stock->postStockCount(QStringLiteral("nope")); }),
              QStringLiteral("الجرد غير موجود"));
    EXPECT_EQ(messageOf<AppException>([&] { counts->setCounted(QStringLiteral("nope"), 1); }),
              QStringLiteral("بند الجرد غير موجود"));
}

// A is 2 short at 1.5, a loss of 3.00; B is 2 over at 2.25, a gain of 4.50. C matches its stock
// and D is never counted.
TEST_F(StockCounts, PostingBooksAGainAndALossInOneEntry) {
    const Product a = counted("A", 11, 1.5);
    const Product b = counted("B", 10, 2.25);
    const Product c = counted("C", 5, 3.0);
    const Product d = counted("D", 2, 1.0);
    const StockCount count = open();
    counts->setCounted(lineOf(count, a), 8);
    counts->setCounted(lineOf(count, b), 12);
    counts->setCounted(lineOf(count, c), 5);
    // A sells one after the count opened: its difference is measured against 10, not 11.
    inventory->recordMovement({.itemId = a.id,
                               .date = clock.now(),
                               .type = QStringLiteral("out"),
                               .reason = QStringLiteral("sale"),
                               .quantity = 1,
                               .unitCost = 1.5});
    // Taken after the sale, so the change measured below comes from the posting alone.
    const double inventoryBefore = balanceOf(QStringLiteral("1400"));
    // Sets the posting an hour after the opening, so the dates checked below must be the time of
    // posting.
    clock.advanceSecs(3600);

    const StockCountResult result = stock->postStockCount(count.id);
    // A and B. C was counted but has no difference, and D has no count.
    EXPECT_EQ(result.adjustedLines, 2);

    const auto entries = inventoryEntries();
    const Transaction& entry = entries.back();
    EXPECT_EQ(entry.description, QStringLiteral("جرد المخزون ") + count.countNumber);
    EXPECT_EQ(entry.reference, count.countNumber);
    EXPECT_EQ(entry.transactionDate, clock.now());
    // Gain and loss each keep their own pair of lines; they are not netted into one of 1.5.
    EXPECT_EQ(linesOf(entry.id), (Lines{{"1400", 4.5, 0.0, QStringLiteral("زيادة جرد")},
                                        {"5150", 0.0, 4.5, QStringLiteral("زيادة جرد")},
                                        {"5150", 3.0, 0.0, QStringLiteral("عجز جرد")},
                                        {"1400", 0.0, 3.0, QStringLiteral("عجز جرد")}}));
    // 4.5 gained less 3.0 lost.
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("1400")) - inventoryBefore, 1.5);

    const auto stocktakes =
        db->inventoryMovements().select(QStringLiteral("WHERE reason = 'stocktake' ORDER BY rowid"));
    // Two movements, in the order they were inserted: a line without a difference moves nothing.
    ASSERT_EQ(stocktakes.size(), 2u);
    EXPECT_EQ(stocktakes[0].itemId, a.id);
    EXPECT_EQ(stocktakes[0].movementType, QStringLiteral("out"));
    // 10 in stock at posting less 8 counted. Measured against the 11 at opening it would be 3, and
    // the sold piece would be taken out twice.
    EXPECT_EQ(stocktakes[0].quantity, 2.0);
    EXPECT_EQ(stocktakes[0].unitCost, 1.5);
    EXPECT_EQ(stocktakes[1].movementType, QStringLiteral("in"));
    EXPECT_EQ(stocktakes[1].reference, count.countNumber);
    for (const auto& m : stocktakes)
        EXPECT_EQ(m.transactionId, entry.id);
    // Stock ends at the counted figure: 11 - 1 sold - 2 short.
    EXPECT_EQ(products->getProduct(a.id)->stockQuantity, 8.0);
    EXPECT_EQ(products->getProduct(b.id)->stockQuantity, 12.0);

    const auto after = *counts->getCountWithLines(count.id);
    EXPECT_EQ(after.count.status, QStringLiteral("posted"));
    EXPECT_EQ(after.count.transactionId, entry.id);
    EXPECT_EQ(after.count.postedAt, clock.now());
    // Quantity and cost at posting are stored on each counted line, C included, although it moved
    // nothing.
    for (const auto& l : after.lines) {
        if (l.product.id == d.id) {
            EXPECT_EQ(l.line.quantityAtPosting, std::nullopt); // not counted: left alone
            continue;
        }
        EXPECT_TRUE(l.line.quantityAtPosting);
        EXPECT_TRUE(l.line.unitCost);
    }
    const auto cLine = db->stockCountLines().selectOne(QStringLiteral("WHERE id = ?"), {lineOf(count, c)});
    EXPECT_EQ(cLine->quantityAtPosting, 5.0);
    EXPECT_EQ(cLine->unitCost, 3.0);
    // The local copy still holds the figure from when it was made, which is why the stock above is
    // read through getProduct.
    EXPECT_EQ(a.stockQuantity, 11.0);
}

// Stock and value part ways here: 3 pieces at a cost of 0 are worth 0, and an entry of zero is not
// posted.
TEST_F(StockCounts, DifferencesWithoutValueMoveStockButPostNoEntry) {
    const Product free = counted("Sample", 0, 0.0);
    inventory->syncProductInventoryItem(free);
    const StockCount count = open();
    counts->setCounted(lineOf(count, free), 3);
    const auto entriesBefore = inventoryEntries().size();
    // The line counts as adjusted because its quantity changed, even without a value.
    EXPECT_EQ(stock->postStockCount(count.id).adjustedLines, 1);
    EXPECT_EQ(inventoryEntries().size(), entriesBefore);
    const auto posted = *db->stockCounts().selectOne(QStringLiteral("WHERE id = ?"), {count.id});
    EXPECT_EQ(posted.status, QStringLiteral("posted"));
    // A posted count may have no transaction, so readers must allow for an empty id.
    EXPECT_EQ(posted.transactionId, std::nullopt);
    EXPECT_EQ(products->getProduct(free.id)->stockQuantity, 3.0);
}

TEST_F(StockCounts, ALedgerRefusalKeepsTheDraftAndMovesNothing) {
    const Product a = counted("A", 10, 1.5);
    const StockCount count = open();
    counts->setCounted(lineOf(count, a), 7);
    // Taken after the opening stock was recorded, so any further row would come from the refused
    // posting.
    const auto movementsBefore = rowCount(QStringLiteral("inventory_movements"));
    // Closed once the count is ready, so that posting itself is what fails.
    closeMarch();
    EXPECT_THROW(stock->postStockCount(count.id), TransactionValidationException);
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), movementsBefore);
    EXPECT_EQ(products->getProduct(a.id)->stockQuantity, 10.0);
    // The count is read afresh: its status and the quantity at posting must both be as before, not
    // half written.
    const auto kept = *counts->getCountWithLines(count.id);
    EXPECT_EQ(kept.count.status, QStringLiteral("draft"));
    EXPECT_EQ(kept.lines[0].line.quantityAtPosting, std::nullopt);
}

TEST_F(StockCounts, TheFirstLinesOfALongCountAreTheSheetsOwnFirstLines) {
    // 2,400 goods, a few names shared (ties go by line), every 80th on a shelf
    // (some shelves shared), and another company's goods of the same names.
    db->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2400) "
        "INSERT INTO products (id, tenant_id, product_type, name, shelf_location, created_at, updated_at) "
        "SELECT 'p' || i, ?, 'product', 'Item ' || (i % 700), "
        "CASE WHEN i % 80 = 0 THEN 'S-' || (i % 7) END, 0, 0 FROM n ORDER BY random()"),
        {tenant});
    // Copies the goods under another tenant with the same names, so a query that forgets the
    // tenant would mix them into the sheet.
    db->execute(QStringLiteral("INSERT INTO products (id, tenant_id, product_type, name, created_at, updated_at) "
                               "SELECT 'o' || substr(id, 2), 'other', product_type, name, 0, 0 FROM products"));
    const StockCount all = open();
    // p5 and p705 are both named "Item 5", so their order rests on the tie rule; p160 is on a
    // shelf and comes first.
    const StockCount short_ = open(std::nullopt, std::vector<QString>{"p5", "p160", "p7", "p705"});
    for (const StockCount& count : {all, short_}) {
        // The sheet without a limit is the reference the shortened ones are held against.
        const auto sheet = counts->getSheetRows(count.id);
        // The full count has 2400 / 80 = 30 goods on a shelf. The limits end inside that group,
        // exactly at its end, one past it, well into the rest, and beyond the whole sheet.
        for (const int limit : {1, 29, 30, 31, 60, 5000}) {
            const auto window = counts->getSheetRows(count.id, nullptr, limit);
            // A limit larger than the sheet gives the whole sheet.
            const size_t n = std::min(sheet.size(), size_t(limit));
            ASSERT_EQ(window.size(), n) << limit;
            // Rows are compared in full and in order, so a tie resolved differently under a limit
            // shows up.
            EXPECT_TRUE(std::equal(window.begin(), window.end(), sheet.begin())) << limit;
        }
    }
    EXPECT_EQ(counts->getSheetRows(all.id).size(), 2400u);
    // Index 29 is the last of the 30 shelved goods, on the highest shelf, S-6; the next row is the
    // first without one.
    EXPECT_EQ(counts->getSheetRows(all.id, nullptr, 40)[29].shelfLocation, QStringLiteral("S-6"));
    EXPECT_EQ(counts->getSheetRows(all.id, nullptr, 40)[30].shelfLocation, std::nullopt);
}

TEST_F(StockCounts, CountListFollowsItsTableNewestFirst) {
    const auto list = counts->watchCounts(tenant);
    // The watch gives an empty list at first, before a count exists.
    EXPECT_TRUE(settles(*list, [](const auto& l) { return l.empty(); }));
    const StockCount first = open();
    // A minute apart, so that newest first has a clear answer.
    clock.advanceSecs(60);
    const StockCount second = open();
    EXPECT_TRUE(settles(*list, [&](const auto& l) { return l.size() == 2 && l[0].id == second.id; }));
    // A new product leaves the list alone, as it depends on the counts and not on the goods.
    EXPECT_TRUE(staysAfter(*list, [&] { createGood(QStringLiteral("Cola")); }));
    EXPECT_TRUE(rerunsAfter(*list, [&] { counts->deleteDraft(first.id); }));
    // The later count is the one left.
    EXPECT_EQ(list->latest()->size(), 1u);
}

} // namespace
