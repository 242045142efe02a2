// Product records: codes generated and checked (deleted rows included), edits
// with their three-state prices, the stock shortcut, activation, soft deletion
// with its stock guard, and the audit rows that never fail an edit.
#include "catalogue_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

using ProductRecords = CatalogueTest;

TEST_F(ProductRecords, GeneratedCodesContinueFromTheHighestNumberDeletedRowsIncluded) {
    // The first code of a company is 1, padded to four digits.
    EXPECT_EQ(createGood(QStringLiteral("A")).code, QStringLiteral("PRD0001"));
    NewProduct service = good(QStringLiteral("Repair"));
    service.productType = QStringLiteral("service");
    // Services count under their own prefix, so the good created before does not push this one to
    // 2.
    EXPECT_EQ(products->createProduct(service).code, QStringLiteral("SRV0001"));

    // Codes typed by hand share the numbering with generated ones. The highest typed number below
    // therefore decides what the next generated code will be.
    auto typed = good(QStringLiteral("B"));
    typed.code = QStringLiteral("PRD0009");
    products->createProduct(typed);
    typed.code = QStringLiteral("PRD0012");
    const Product twelve = products->createProduct(typed);
    // Number 12 now exists just on a deleted row. If such rows were skipped, the count would go on
    // from 9, give out 10 and later run into 12.
    products->deleteProduct(twelve.id);
    typed.code = QStringLiteral("PRDX7"); // not a number after the prefix: ignored
    products->createProduct(typed);
    EXPECT_EQ(createGood(QStringLiteral("C")).code, QStringLiteral("PRD0013"));

    // Four digits are a minimum width, not a limit: 9999 is followed by 10000 rather than wrapping
    // around or failing.
    typed.code = QStringLiteral("PRD9999");
    products->createProduct(typed);
    EXPECT_EQ(createGood(QStringLiteral("D")).code, QStringLiteral("PRD10000"));
    // Another company starts again.
    auto other = good(QStringLiteral("E"));
    // Numbers are counted per tenant, so the high codes of the first company have no effect here.
    other.tenantId = QStringLiteral("t2");
    EXPECT_EQ(products->createProduct(other).code, QStringLiteral("PRD0001"));
}

TEST_F(ProductRecords, TypedCodesAreTrimmedAndNeverUsedTwiceInACompany) {
    auto typed = good(QStringLiteral("A"));
    // The blanks stay in typed for the calls that follow, so each of them must trim before it
    // compares.
    typed.code = QStringLiteral("  ABC-7 ");
    const Product first = products->createProduct(typed);
    EXPECT_EQ(first.code, QStringLiteral("ABC-7"));

    // The message quotes the trimmed code, which is the one stored, not the text as it was typed.
    const QString inUse = QStringLiteral("رمز الصنف مستخدم بالفعل: ABC-7");
    EXPECT_EQ(messageOf<AppException>([&] { products->createProduct(typed); }), inUse);
    // Deletion does not free a code. The row stays in the table and still holds it, so the second
    // attempt has to fail with the same message.
    products->deleteProduct(first.id);
    EXPECT_EQ(messageOf<AppException>([&] { products->createProduct(typed); }), inUse);
    typed.tenantId = QStringLiteral("t2");
    EXPECT_EQ(products->createProduct(typed).code, QStringLiteral("ABC-7"));

    const Product second = createGood(QStringLiteral("B"));
    // Saving a product with its own unchanged code must pass, so the duplicate check has to leave
    // out the row being edited.
    EXPECT_EQ(products->updateProduct(second.id, {.code = second.code}).code, second.code);
    // The leading blank must not get a used code past the check: the text is trimmed to ABC-7
    // first and then found on the deleted first product.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { products->updateProduct(second.id, {.code = QStringLiteral(" ABC-7")}); }),
              inUse);
    // A blank code keeps the stored one rather than a second empty code under the key.
    EXPECT_EQ(products->updateProduct(second.id, {.code = QStringLiteral("  ")}).code, second.code);
    // Read again from the database, since the returned object alone would not show what was
    // stored.
    EXPECT_EQ(products->getProduct(second.id)->code, second.code);
}

TEST_F(ProductRecords, CreationStoresWhatWasGivenWithStockZero) {
    auto input = good(QStringLiteral("Panadol"), 1.25, 2.5);
    input.nameAr = QStringLiteral("بنادول");
    // A text of blanks is stored as no value, so an empty shelf location has one form and not two.
    input.shelfLocation = QStringLiteral("   ");
    input.reorderLevel = 5;
    input.wholesalePrice = 2.0;
    input.unit = QStringLiteral("box");
    const Product p = products->createProduct(input);
    EXPECT_EQ(p.tenantId, tenant);
    EXPECT_EQ(p.nameAr, QStringLiteral("بنادول"));
    EXPECT_EQ(p.shelfLocation, std::nullopt);
    // NewProduct gives no quantity here; stock enters through later steps such as
    // updateStockQuantity.
    EXPECT_EQ(p.stockQuantity, 0.0);
    EXPECT_EQ(p.costPrice, 1.25);
    EXPECT_EQ(p.wholesalePrice, 2.0);
    EXPECT_EQ(p.unit, QStringLiteral("box"));
    EXPECT_TRUE(p.isActive);
    EXPECT_EQ(p.imageUrl, std::nullopt);
    // The clock does not move by itself, so exact equality works for both times.
    EXPECT_EQ(p.createdAt, clock.now());
    EXPECT_EQ(p.updatedAt, clock.now());

    const auto created = auditRows(QStringLiteral("create"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].entityId, p.id);
    EXPECT_EQ(created[0].entityType, QStringLiteral("product"));
    EXPECT_EQ(created[0].entityDescription, QStringLiteral("Panadol"));
    // The create row records a short set of fields and leaves out others that were given, such as
    // the Arabic name and the wholesale price. It is compared as text, so adding or reordering
    // keys breaks this check.
    EXPECT_EQ(created[0].newValue,
              QStringLiteral(R"({"name":"Panadol","productType":"product","code":"PRD0001",)"
                             R"("unitPrice":2.5,"costPrice":1.25})"));
}

TEST_F(ProductRecords, UpdateWritesOnlyWhatIsGivenAndClearsTheThreeStateFields) {
    auto input = good(QStringLiteral("A"), 1.0, 3.0);
    input.wholesalePrice = 2.5;
    input.minSalePrice = 2.0;
    input.shelfLocation = QStringLiteral("A-1");
    const Product p = products->createProduct(input);
    // Separates the time of the edit from the creation time, which the checks on updatedAt and
    // createdAt need.
    clock.advanceSecs(60);

    // Fields left out of the update keep their stored values, as the prices and the shelf location
    // below confirm.
    Product u = products->updateProduct(p.id, {.name = QStringLiteral("A2")});
    EXPECT_EQ(u.name, QStringLiteral("A2"));
    EXPECT_EQ(u.wholesalePrice, 2.5);
    EXPECT_EQ(u.minSalePrice, 2.0);
    EXPECT_EQ(u.shelfLocation, QStringLiteral("A-1"));
    EXPECT_EQ(u.updatedAt, clock.now());
    // An edit also marks the row as not synced.
    EXPECT_FALSE(u.isSynced);

    // The prices have three states: left out keeps the value, a number replaces it, and an empty
    // std::optional<double> given explicitly clears it. Here one call sets the minimum and clears
    // the wholesale price.
    u = products->updateProduct(p.id, {.minSalePrice = 1.5, .wholesalePrice = std::optional<double>{}});
    EXPECT_EQ(u.wholesalePrice, std::nullopt);
    EXPECT_EQ(u.minSalePrice, 1.5);
    // The shelf location has no explicit empty form here; a text of blanks clears it, just as it
    // does on creation.
    u = products->updateProduct(
        p.id, {.minSalePrice = std::optional<double>{}, .shelfLocation = QStringLiteral(" ")});
    EXPECT_EQ(u.minSalePrice, std::nullopt);
    EXPECT_EQ(u.shelfLocation, std::nullopt);
    EXPECT_EQ(u.createdAt, p.createdAt);

    EXPECT_EQ(products->updateStockQuantity(p.id, 7.5).stockQuantity, 7.5);
    // Three product updates and one stock change. The stock shortcut writes an update row like the
    // others.
    EXPECT_EQ(auditRows(QStringLiteral("update")).size(), 4u);

    const QString missing = QStringLiteral("الصنف غير موجود");
    // The id is checked even when the update holds no fields, so an empty edit of an unknown
    // product still fails.
    EXPECT_EQ(messageOf<AppException>([&] { products->updateProduct(QStringLiteral("nope"), {}); }), missing);
    EXPECT_EQ(messageOf<AppException>([&] { products->updateStockQuantity(QStringLiteral("nope"), 1); }),
              missing);
    EXPECT_EQ(messageOf<AppException>([&] { products->toggleActive(QStringLiteral("nope")); }), missing);
}

TEST_F(ProductRecords, ToggleActiveTwiceRestoresTheFlag) {
    const Product p = createGood(QStringLiteral("A"));
    EXPECT_FALSE(products->toggleActive(p.id).isActive);
    EXPECT_TRUE(products->toggleActive(p.id).isActive);
    // Each toggle is logged by itself, although the two together leave the flag where it started.
    EXPECT_EQ(auditRows(QStringLiteral("update")).size(), 2u);
}

TEST_F(ProductRecords, DeletionIsSoftAndRefusesTrackedStockLeft) {
    const Product almostEmpty = createGood(QStringLiteral("A"));
    // A remainder this small counts as empty, so leftovers of calculations do not block a
    // deletion.
    products->updateStockQuantity(almostEmpty.id, 0.0004);
    const Product negative = createGood(QStringLiteral("B"));
    // Negative stock is still stock to be settled and must block the deletion, so testing for
    // quantities above zero would not be enough.
    products->updateStockQuantity(negative.id, -2);
    NewProduct serviceInput = good(QStringLiteral("S"));
    serviceInput.productType = QStringLiteral("service");
    const Product service = products->createProduct(serviceInput);
    // A quantity on a service is stored but does not count as tracked stock, so these 9 do not
    // prevent the deletion.
    products->updateStockQuantity(service.id, 9);
    NewProduct untrackedInput = good(QStringLiteral("U"));
    // With tracking off the quantity of 3 is ignored in the same way, though the product is an
    // ordinary good.
    untrackedInput.trackInventory = false;
    const Product untracked = products->createProduct(untrackedInput);
    products->updateStockQuantity(untracked.id, 3);

    // Taken after the stock change, which is itself an update, so that updatedAt is compared with
    // its last value before the deletion.
    const Product before = *products->getProduct(almostEmpty.id);
    clock.advanceSecs(60);
    products->deleteProduct(almostEmpty.id);
    const Product deleted = *products->getProduct(almostEmpty.id);
    EXPECT_EQ(deleted.deletedAt, clock.now());
    // The deletion sets deletedAt and leaves updatedAt at the time of the last edit. The minute
    // added above makes the two differ.
    EXPECT_EQ(deleted.updatedAt, before.updatedAt);

    EXPECT_EQ(messageOf<AppException>([&] { products->deleteProduct(negative.id); }),
              QStringLiteral("لا يمكن حذف صنف عليه مخزون. اسحب الكمية أولاً، أو عطّل الصنف."));
    // The refusal leaves the row untouched, with no deletion date.
    EXPECT_FALSE(products->getProduct(negative.id)->deletedAt);
    products->deleteProduct(service.id);
    products->deleteProduct(untracked.id);
    EXPECT_TRUE(products->getProduct(service.id)->deletedAt);
    EXPECT_TRUE(products->getProduct(untracked.id)->deletedAt);

    const auto auditBefore = rowCount(QStringLiteral("audit_logs"));
    // Deleting an unknown id does nothing and logs nothing, whereas updating or toggling one
    // throws.
    products->deleteProduct(QStringLiteral("unknown"));
    EXPECT_EQ(rowCount(QStringLiteral("audit_logs")), auditBefore);
    // The three are the almost empty good, the service and the untracked good; the refused
    // deletion left no row.
    EXPECT_EQ(auditRows(QStringLiteral("delete")).size(), 3u);
}

TEST_F(ProductRecords, AFailingAuditRowDoesNotFailTheEdit) {
    // An actor id too long for the audit log makes every audit write fail.
    AuditService broken(*db, clock, QString(40, u'u'));
    // The repository gets the address of a local audit service, so that service must be declared
    // first and stay alive as long as repo is used.
    ProductRepository repo(*db, clock, &broken);
    const Product p = repo.createProduct(good(QStringLiteral("A")));
    // The new price is returned and no exception comes out, although the audit write for this edit
    // fails.
    EXPECT_EQ(repo.updateProduct(p.id, {.unitPrice = 4.0}).unitPrice, 4.0);
    repo.deleteProduct(p.id);
    EXPECT_TRUE(repo.getProduct(p.id)->deletedAt);
    // Creation, update and deletion each went through without leaving a row, so a missing audit
    // row does not prove that nothing was changed.
    EXPECT_EQ(rowCount(QStringLiteral("audit_logs")), 0);

    // Without an audit service nothing is logged either.
    ProductRepository silent(*db, clock);
    silent.createProduct(good(QStringLiteral("B")));
    EXPECT_EQ(rowCount(QStringLiteral("audit_logs")), 0);
}

} // namespace
