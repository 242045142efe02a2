// What the product screens write: the next generated code read off the index
// (the same codes as reading every code of the prefix), edits that empty a
// column, and a product's save and a multi-row entry as one unit that a
// failure leaves wholly unwritten.
#include "catalogue_fixture.h"
#include "services/product_saving.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// The service under test is built over the same database and services the tests use directly, so a
// row made through products or inventory is at once visible to saving, and the other way round.
class ProductSavingTest : public CatalogueTest {
  protected:
    // The base SetUp has to run first, because the next line dereferences the database and
    // services that the fixture provides.
    void SetUp() override {
        CatalogueTest::SetUp();
        saving = std::make_unique<ProductSaving>(*db, *products, *inventory, *stock);
    }

    // Rows of every table a product save writes.
    std::vector<qint64> writtenRows() {
        // The counts come out in a fixed table order, so two results can be compared as whole
        // vectors. They show rows added or removed, not a row whose contents changed.
        std::vector<qint64> out;
        for (const char* table : {"products", "product_units", "product_barcodes", "inventory_items",
                                  "inventory_movements", "transactions", "transaction_lines"})
            out.push_back(rowCount(QString::fromLatin1(table)));
        return out;
    }

    using Lines = std::vector<std::tuple<QString, double, double, QString>>;
    std::unique_ptr<ProductSaving> saving;
};

// The rule the codes followed before they were read off the index: every code
// of the prefix read, the prefix removed, the rest taken as a number.
QString codeByReadingEveryCode(const std::vector<QString>& stored, const QString& prefix) {
    // Starting at 1 gives an empty list, or one without a usable code, the number 0001.
    qint64 next = 1;
    for (const QString& code : stored) {
        // The match is case-sensitive, so prd0050 is passed over when the prefix is PRD.
        if (!code.startsWith(prefix))
            continue;
        QString rest = code;
        rest.remove(prefix);
        bool ok = false;
        // The whole rest must be a number: "12A" and an empty rest leave ok false, while "-9"
        // parses but is too small to raise next.
        const qint64 value = rest.toLongLong(&ok, 10);
        // This keeps the highest number plus one whatever the order of the list: 9999 sets next to
        // 10000, and a later 0010 does not lower it.
        if (ok && value >= next)
            next = value + 1;
    }
    // The padding fills up to four digits and never cuts, so 10 becomes 0010 and 10000 keeps its
    // five digits.
    return prefix + QString::number(next).rightJustified(4, u'0');
}

// Each case is checked twice against a code written by hand, once through the reading function
// above and once through the real service, so the two cannot drift apart together unnoticed.
TEST_F(ProductSavingTest, GeneratedCodesAreTheCodesOfReadingEveryCodeOfThePrefix) {
    // Several rows defeat a plain text maximum. As text PRD9999 sorts above PRD10000, yet 10000 is
    // the larger number. PRD00099 is longer than PRD0100 but counts only 99, so 0101 follows. The
    // eighteen-digit code still fits in a qint64, and so does its successor.
    const struct {
        std::vector<QString> stored;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("PRD0001")},
        {{QStringLiteral("PRD0009")}, QStringLiteral("PRD0010")},
        {{QStringLiteral("PRD0009"), QStringLiteral("PRD0010")}, QStringLiteral("PRD0011")},
        {{QStringLiteral("PRD9999"), QStringLiteral("PRD0010")}, QStringLiteral("PRD10000")},
        {{QStringLiteral("PRD10000"), QStringLiteral("PRD9999")}, QStringLiteral("PRD10001")},
        {{QStringLiteral("PRD12A")}, QStringLiteral("PRD0001")},
        {{QStringLiteral("PRD12A"), QStringLiteral("PRD0003")}, QStringLiteral("PRD0004")},
        // More leading zeros do not make a larger number.
        {{QStringLiteral("PRD00099"), QStringLiteral("PRD0100")}, QStringLiteral("PRD0101")},
        {{QStringLiteral("PRD7"), QStringLiteral("PRD-9"), QStringLiteral("prd0050")},
         QStringLiteral("PRD0008")},
        {{QStringLiteral("SRV0040"), QStringLiteral("ABC123"), QStringLiteral("PRD")},
         QStringLiteral("PRD0001")},
        {{QStringLiteral("PRD999999999999999998")}, QStringLiteral("PRD999999999999999999")},
    };
    for (const auto& c : cases) {
        // The rows are removed outright, not through deleteProduct, because a product deleted that
        // way still counts towards the next code and would carry one case's numbers into the next.
        db->execute(QStringLiteral("DELETE FROM products"), {}, {QStringLiteral("products")});
        for (const QString& code : c.stored) {
            auto typed = good(code);
            // A code that is set is stored as typed; the code is generated when this field is left
            // alone, as in the "next" product below.
            typed.code = code;
            products->createProduct(typed);
        }
        EXPECT_EQ(codeByReadingEveryCode(c.stored, QStringLiteral("PRD")), c.expected)
            << c.expected.toStdString();
        EXPECT_EQ(createGood(QStringLiteral("next")).code, c.expected) << c.expected.toStdString();
    }
}

TEST_F(ProductSavingTest, GeneratedCodesCountDeletedProductsAndStayWithinTheCompanyAndType) {
    auto typed = good(QStringLiteral("A"));
    typed.code = QStringLiteral("PRD0012");
    // deleteProduct leaves the row with its code in place, so number 12 stays taken and the next
    // good gets 13.
    products->deleteProduct(products->createProduct(typed).id);
    // The same input is reused for another tenant with a far higher number; if the search crossed
    // tenants, the next code below would be 0501.
    typed.tenantId = QStringLiteral("t2");
    typed.code = QStringLiteral("PRD0500");
    products->createProduct(typed);
    EXPECT_EQ(createGood(QStringLiteral("B")).code, QStringLiteral("PRD0013"));

    auto service = good(QStringLiteral("Repair"));
    service.productType = QStringLiteral("service");
    // Services take their own prefix and start their own count at 1, although goods have already
    // reached 13.
    EXPECT_EQ(products->createProduct(service).code, QStringLiteral("SRV0001"));
    EXPECT_EQ(products->createProduct(service).code, QStringLiteral("SRV0002"));
    // The two services made in between do not advance the goods: 13 is followed by 14.
    EXPECT_EQ(createGood(QStringLiteral("C")).code, QStringLiteral("PRD0014"));
}

TEST_F(ProductSavingTest, TheNextCodeIsReadOffTheCodeLengthIndex) {
    QString plan;
    // Length 7 is PRD plus four digits. The colon is the character right after 9, so the range
    // from PRD0 up to PRD: holds the codes with a digit after the prefix. The statement is written
    // out here, so a change to the service's own query has to be repeated in it. Column 3 of each
    // plan row is the readable detail.
    for (const auto& row : db->select(QStringLiteral(
             "EXPLAIN QUERY PLAN SELECT code FROM products WHERE tenant_id = 't1' AND length(code) = 7 "
             "AND code >= 'PRD0' AND code < 'PRD:' ORDER BY code DESC LIMIT 1")))
        plan += row.at(3).toText() + u'\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("idx_products_tenant_code_length"))) << plan.toStdString();
    // SQLite names a temporary B-tree when it must sort for ORDER BY. Without one the index
    // already delivers the codes in descending order, and LIMIT 1 can stop at the first.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

TEST_F(ProductSavingTest, AnEditEmptiesTheColumnsItClearsAndKeepsThoseItLeavesOut) {
    auto input = good(QStringLiteral("Tea"), 1, 2);
    input.description = QStringLiteral("Green");
    input.category = QStringLiteral("Drinks");
    input.notes = QStringLiteral("Top shelf");
    input.revenueAccountId = QStringLiteral("sales-account");
    input.reorderLevel = 4;
    input.expiryDate = at(2026, 1, 1);
    input.batchNumber = QStringLiteral("B1");
    const Product p = products->createProduct(input);

    // An empty optional of the column's own type counts as a given value, namely none, and clears
    // the column. A field that is not named at all is left untouched, which the checks on
    // category, notes and batch number prove.
    const Product cleared = products->updateProduct(p.id, {.description = std::optional<QString>(),
                                                           .expiryDate = std::optional<QDateTime>(),
                                                           .reorderLevel = std::optional<double>(),
                                                           .revenueAccountId = std::optional<QString>()});
    EXPECT_EQ(cleared.description, std::nullopt);
    EXPECT_EQ(cleared.revenueAccountId, std::nullopt);
    EXPECT_EQ(cleared.reorderLevel, std::nullopt);
    EXPECT_EQ(cleared.expiryDate, std::nullopt);
    // Left out: kept.
    EXPECT_EQ(cleared.category, QStringLiteral("Drinks"));
    EXPECT_EQ(cleared.notes, QStringLiteral("Top shelf"));
    EXPECT_EQ(cleared.batchNumber, QStringLiteral("B1"));

    // A value that keeps the column when none (an empty spreadsheet cell).
    const Product kept = products->updateProduct(
        p.id, {.category = keepWhenNone(std::optional<QString>()),
               .notes = keepWhenNone(std::optional<QString>(QStringLiteral("Back")))});
    // Passed bare, the same empty optional would have cleared the category, as it did the
    // description above; keepWhenNone turns it into a field left out.
    EXPECT_EQ(kept.category, QStringLiteral("Drinks"));
    EXPECT_EQ(kept.notes, QStringLiteral("Back"));
}

TEST_F(ProductSavingTest, ANewStockedProductIsSavedWithUnitsBarcodesItemAndOpeningStock) {
    // A warehouse made for this test, so that the item's place shows whether preferredWarehouseId
    // was followed.
    const Warehouse back = inventory->createWarehouse(
        {.code = QStringLiteral("W2"), .name = QStringLiteral("Back"), .tenantId = tenant});
    // A barcode points to its unit by name, and that unit is created in the same save. B2 names no
    // unit and so stands for the base unit.
    ProductSave save{.product = good(QStringLiteral("Cola"), 2.0, 3.0),
                     .units = {{.unitName = QStringLiteral("كرتون"), .factor = 12, .salePrice = 30.0}},
                     .barcodes = {{.barcode = QStringLiteral("C1"), .unitName = QStringLiteral("كرتون")},
                                  {.barcode = QStringLiteral("B2")}},
                     .preferredWarehouseId = back.id,
                     .openingQuantity = 5};
    save.product.nameAr = QStringLiteral("كولا");
    const Product saved = saving->save(save);

    // The returned product already carries the opening quantity, so it shows the state after the
    // stock was booked and not the row as first inserted.
    EXPECT_EQ(saved.stockQuantity, 5.0);
    ASSERT_EQ(products->getUnits(saved.id).size(), 1u);
    EXPECT_EQ(products->getBarcodes(saved.id).size(), 2u);
    const auto item = inventory->getItem(saved.id);
    // The item is dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->warehouseId, back.id);
    EXPECT_EQ(item->quantity, 5.0);
    const auto movements = inventory->getMovements(saved.id);
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].reason, QStringLiteral("opening"));
    const auto entries = inventoryEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The opening entry values the stock at cost: 5 pieces at 2.0 make 10.0, debited to 1400 and
    // credited to 3900. The sale price of 3.0 would have given 15.0.
    EXPECT_EQ(linesOf(entries[0].id), (Lines{{"1400", 10.0, 0.0, ""}, {"3900", 0.0, 10.0, ""}}));
}

TEST_F(ProductSavingTest, AFailureAfterTheUnitsLeavesNothingAndASecondSaveMakesOneProduct) {
    closeMarch(); // the opening entry, the last write, is refused
    const ProductSave save{.product = good(QStringLiteral("Cola"), 2.0, 3.0),
                           .units = {{.unitName = QStringLiteral("كرتون"), .factor = 12}},
                           .barcodes = {{.barcode = QStringLiteral("C1")}},
                           .openingQuantity = 5};
    // Taken just before the attempt, so the comparison after the exception covers exactly what the
    // failed save did.
    const auto before = writtenRows();
    EXPECT_THROW(saving->save(save), TransactionValidationException);
    EXPECT_EQ(writtenRows(), before);

    db->execute(QStringLiteral("UPDATE fiscal_periods SET status = 'open'"));
    // The same request is sent again unchanged, as a user would retry it.
    const Product saved = saving->save(save);
    EXPECT_EQ(rowCount(QStringLiteral("products")), 1);
    // The refused attempt used up no number, because the row that held PRD0001 was rolled back
    // with the rest.
    EXPECT_EQ(saved.code, QStringLiteral("PRD0001"));
    EXPECT_EQ(saved.stockQuantity, 5.0);
}

TEST_F(ProductSavingTest, AnEditNeverMovesStockAndAServiceLosesItsUnitsAndItem) {
    const Product stocked = stockedGood(QStringLiteral("Rice"), 3, 2.0);
    products->saveUnitsAndBarcodes(stocked,
                                   {{.barcode = QStringLiteral("R1"), .unitName = QStringLiteral("كيس")}},
                                   {{.unitName = QStringLiteral("كيس"), .factor = 10}});
    // A set productId turns the save into an edit. The opening quantity of 7 is passed on purpose:
    // the stock must stay at 3 and the single movement from the opening must stay alone.
    const Product edited = saving->save({.productId = stocked.id,
                                         .tenantId = tenant,
                                         .update = {.name = QStringLiteral("Rice 2")},
                                         .units = {{.unitName = QStringLiteral("كيس"), .factor = 25}},
                                         .openingQuantity = 7});
    EXPECT_EQ(edited.stockQuantity, 3.0);
    EXPECT_EQ(inventory->getMovements(stocked.id).size(), 1u);
    ASSERT_EQ(products->getUnits(stocked.id).size(), 1u);
    // The unit list is replaced, not merged: the unit has the same name, but its factor goes from
    // 10 to 25.
    EXPECT_EQ(products->getUnits(stocked.id)[0].factor, 25.0);
    EXPECT_EQ(inventory->getItem(stocked.id)->name, QStringLiteral("Rice 2"));

    products->updateStockQuantity(stocked.id, 0); // a service keeps no stock
    // The product exists, but under another tenant, and the answer is the same as for an unknown
    // product.
    EXPECT_EQ(messageOf<AppException>([&] {
                  saving->save({.productId = stocked.id,
                                .tenantId = QStringLiteral("t2"),
                                .update = {.name = QStringLiteral("X")}});
              }),
              QStringLiteral("الصنف غير موجود"));
    // A unit is sent along although the product becomes a service, so the empty lists below show
    // that the type decides and not the input.
    saving->save({.productId = stocked.id,
                  .tenantId = tenant,
                  .update = {.productType = QStringLiteral("service"), .trackInventory = false},
                  .units = {{.unitName = QStringLiteral("كيس"), .factor = 25}}});
    EXPECT_TRUE(products->getUnits(stocked.id).empty());
    EXPECT_TRUE(products->getBarcodes(stocked.id).empty());
    const auto item = inventory->getItem(stocked.id);
    // The item is retired and not removed: getItem still returns the row, now inactive and with a
    // deletion time.
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isActive);
    EXPECT_TRUE(item->deletedAt.has_value());
}

TEST_F(ProductSavingTest, AMultiRowEntryCreatesEveryRowOrNone) {
    auto withCode = [&](const QString& name, const QString& code, double quantity) {
        NewProductWithStock draft{.product = good(name, 2.0, 3.0), .openingQuantity = quantity};
        // An empty code must leave the field unset, so that the service generates one instead of
        // receiving an empty text.
        if (!code.isEmpty())
            draft.product.code = code;
        return draft;
    };
    auto typed = good(QStringLiteral("Old"));
    typed.code = QStringLiteral("X-1");
    products->deleteProduct(products->createProduct(typed).id); // still holds its code
    const auto before = writtenRows();
    // Row A is valid and comes first, so the clash of row B arises in an entry that also holds
    // good work. The unchanged counts show that A was not kept.
    EXPECT_EQ(messageOf<AppException>([&] {
                  saving->createAll({withCode(QStringLiteral("A"), QString(), 4),
                                     withCode(QStringLiteral("B"), QStringLiteral("X-1"), 1)},
                                    std::nullopt);
              }),
              QStringLiteral("رمز الصنف مستخدم بالفعل: X-1"));
    EXPECT_EQ(writtenRows(), before);

    EXPECT_EQ(saving->createAll({withCode(QStringLiteral("A"), QString(), 4),
                                 withCode(QStringLiteral("B"), QStringLiteral("X-2"), 0)},
                                std::nullopt),
              2);
    const auto made = products->getProducts(tenant);
    // The deleted product still blocks its code but is not listed, so only the two new ones
    // appear. The indexes below rely on A being listed before B.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].code, QStringLiteral("PRD0001"));
    EXPECT_EQ(made[0].stockQuantity, 4.0);
    EXPECT_EQ(made[1].code, QStringLiteral("X-2"));
    EXPECT_TRUE(inventory->getItem(made[1].id)); // its item, without a movement
    EXPECT_TRUE(inventory->getMovements(made[1].id).empty());
    // Only A brought stock, so only A has an entry; a quantity of 0 books nothing.
    EXPECT_EQ(inventoryEntries().size(), 1u);
}

} // namespace

TEST_F(ProductSavingTest, DeletingAProductRetiresItsItemInTheSameTransaction) {
    const Product stocked = stockedGood(QStringLiteral("Rice"), 3, 2.0);
    // Stock on hand: refused, and the item stays.
    EXPECT_THROW(saving->deleteProduct(stocked.id), AppException);
    // getProduct also returns deleted products, so the deletion time has to be checked, not merely
    // whether a row is found.
    EXPECT_FALSE(products->getProduct(stocked.id)->deletedAt);
    EXPECT_TRUE(inventory->getItem(stocked.id)->isActive);

    const Product empty = createGood(QStringLiteral("Tea"));
    // This product was created without going through saving, so its item is made here. Without an
    // item row the trigger below would have no update to refuse.
    inventory->syncProductInventoryItem(empty);
    // The item's step fails: the product is not deleted either.
    db->execute(QStringLiteral("CREATE TRIGGER refuse_items BEFORE UPDATE ON inventory_items "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(saving->deleteProduct(empty.id));
    EXPECT_FALSE(products->getProduct(empty.id)->deletedAt);
    // The trigger has to go before the second attempt, which would otherwise fail in the same way.
    db->execute(QStringLiteral("DROP TRIGGER refuse_items"));

    saving->deleteProduct(empty.id);
    EXPECT_TRUE(products->getProduct(empty.id)->deletedAt);
    EXPECT_FALSE(inventory->getItem(empty.id)->isActive);
    EXPECT_TRUE(inventory->getItem(empty.id)->deletedAt);
}

TEST_F(ProductSavingTest, TogglingActiveRetiresAndRevivesTheItemOfATrackedGoodOnly) {
    const Product stocked = stockedGood(QStringLiteral("Rice"), 3, 2.0);
    // Deactivating is allowed with 3 pieces on hand, whereas deleting such a product is refused.
    EXPECT_FALSE(saving->toggleActive(stocked.id).isActive);
    EXPECT_FALSE(inventory->getItem(stocked.id)->isActive);
    EXPECT_TRUE(saving->toggleActive(stocked.id).isActive);
    EXPECT_TRUE(inventory->getItem(stocked.id)->isActive);
    EXPECT_FALSE(inventory->getItem(stocked.id)->deletedAt);
    // Retiring and reviving touch the item's state only; the quantity comes back as it was.
    EXPECT_EQ(inventory->getItem(stocked.id)->quantity, 3.0);

    NewProduct service = good(QStringLiteral("Repair"));
    service.productType = QStringLiteral("service");
    const Product repair = products->createProduct(service);
    // This first call switches the service off and the next switches it on again, the step that
    // revives an item for a tracked good.
    saving->toggleActive(repair.id);
    EXPECT_TRUE(saving->toggleActive(repair.id).isActive);
    EXPECT_FALSE(inventory->getItem(repair.id)); // a service never gets one
    EXPECT_THROW(saving->toggleActive(QStringLiteral("missing")), AppException);
}
