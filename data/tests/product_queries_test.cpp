// The read side of the catalogue (lists, watches, near expiry, counts) and the
// bulk edit of the product list with its audit rows.
#include "catalogue_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

class ProductQueries : public CatalogueTest {
  protected:
    // Keeps the order of the list, so comparing the names also checks the sorting.
    static QStringList namesOf(const std::vector<Product>& list) {
        QStringList names;
        for (const auto& p : list)
            names << p.name;
        return names;
    }
    // Differs from a good just in productType, so a test that tells the two apart depends on the
    // type alone.
    Product service(const QString& name) {
        auto input = good(name);
        input.productType = QStringLiteral("service");
        return products->createProduct(input);
    }
};

TEST_F(ProductQueries, TheProductListRowsByRowidAndTheirOrderOffTheIndex) {
    const Product cola = createGood(QStringLiteral("Cola"));
    const Product bread = createGood(QStringLiteral("Bread"));
    const Product apple = createGood(QStringLiteral("Apple"));
    service(QStringLiteral("Delivery"));
    auto other = good(QStringLiteral("Other company"));
    // A product of a second tenant, which must stay out of every result for the fixture's tenant.
    other.tenantId = QStringLiteral("t2");
    products->createProduct(other);
    const auto all = products->getProductListRows(tenant);
    QStringList names;
    for (const auto& r : all)
        names << r.name();
    // The names were created in another order, so this shows that the list is sorted by name and
    // that services are part of it.
    EXPECT_EQ(names, (QStringList{"Apple", "Bread", "Cola", "Delivery"}));
    std::vector<qint64> order;
    for (const auto& r : all)
        order.push_back(r.rowid);
    // The order query has to return the same rowids in the same sequence as the full rows. A
    // caller can then take the order first and fetch the rows it needs by rowid.
    EXPECT_EQ(products->getProductListOrder(tenant), order);

    // Rows asked for by rowid: those that left the list (inactive, deleted) are absent.
    products->toggleActive(bread.id);
    products->deleteProduct(apple.id);
    // These are Apple, Bread and Cola in list order. Apple is now deleted and Bread inactive, so
    // one of the three rowids still gives a row.
    const std::vector<qint64> asked = {all[0].rowid, all[1].rowid, all[2].rowid};
    const auto some = products->getProductListRows(tenant, &asked);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].id(), cola.id);
    // Cola was asked for third but comes back at position 0. Results must be matched by rowid, not
    // by their place in the request.
    EXPECT_EQ(some[0].rowid, all[2].rowid);

    // The fourth column of EXPLAIN QUERY PLAN holds the readable step, hence at(3). The statement
    // is spelled out here, so a change to the list's filter or sorting has to be repeated in this
    // text for the check to keep its meaning.
    QString plan;
    for (const auto& row :
         db->select(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM products WHERE tenant_id = 't1' "
                                   "AND deleted_at IS NULL AND is_active = 1 ORDER BY name, rowid")))
        plan += row.at(3).toText() + u'\n';
    // A covering index answers the query from the index alone, without visiting the table rows.
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX idx_products_tenant_list_order")))
        << plan.toStdString();
    // SQLite reports a temporary B-tree when it must sort the result itself. Its absence means the
    // index already delivers the rows by name and then rowid.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

// Two lists of the same products (the counter's catalogue and the products
// list) hold one object per row while the row stays as it was.
TEST_F(ProductQueries, AListRowReadAgainIsTheObjectAnotherListHoldsUntilItChanges) {
    const Product cola = createGood(QStringLiteral("Cola"));
    createGood(QStringLiteral("Bread"));
    const auto first = products->getProductListRows(tenant);
    const auto again = products->getProductListRows(tenant);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    // The pointers are compared, not the contents: an equal copy would fail here. Sharing spares a
    // second list its own copy of each unchanged product.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].kept.get(), again[i].kept.get()) << i;

    // Only Cola is edited. In name order Bread is row 0 and Cola row 1, which the indexes below
    // rely on.
    products->updateProduct(cola.id, {.nameAr = QStringLiteral("كولا")});
    const auto changed = products->getProductListRows(tenant);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].kept.get(), first[0].kept.get()) << "Bread did not change";
    // The edited row must arrive as a new object. Writing into the old one would alter the rows
    // that the first list still holds.
    EXPECT_NE(changed[1].kept.get(), first[1].kept.get());
    EXPECT_EQ(changed[1].product().nameAr, QStringLiteral("كولا"));
    EXPECT_EQ(first[1].product().nameAr, std::nullopt) << "a row handed out is never changed";
    // Row equality has to notice the edit as well, so that comparing an old list with a new one
    // finds the rows that changed.
    EXPECT_FALSE(changed[1] == first[1]);
    EXPECT_TRUE(changed[0] == first[0]);
}

TEST_F(ProductQueries, ListsLeaveOutDeletedAndByDefaultInactiveProducts) {
    createGood(QStringLiteral("Cola"));
    const Product inactive = createGood(QStringLiteral("Bread"));
    // The flag is toggled rather than set, so this relies on new products starting out active.
    products->toggleActive(inactive.id);
    const Product gone = createGood(QStringLiteral("Apple"));
    products->deleteProduct(gone.id);
    service(QStringLiteral("Delivery"));
    auto other = good(QStringLiteral("Other company"));
    other.tenantId = QStringLiteral("t2");
    products->createProduct(other);

    // Three calls separate the filters: by default Bread is left out as inactive, passing true
    // brings it back, and the type then drops Delivery. Apple is deleted and the last product
    // belongs to t2, so neither shows up in any of them.
    EXPECT_EQ(namesOf(products->getProducts(tenant)), (QStringList{"Cola", "Delivery"}));
    EXPECT_EQ(namesOf(products->getProducts(tenant, true)), (QStringList{"Bread", "Cola", "Delivery"}));
    EXPECT_EQ(namesOf(products->getProducts(tenant, true, QStringLiteral("product"))),
              (QStringList{"Bread", "Cola"}));
    // The type "all" means no type filter, the same as leaving the argument out. It is not looked
    // up as a product type.
    EXPECT_EQ(namesOf(products->getProducts(tenant, false, QStringLiteral("all"))),
              namesOf(products->getProducts(tenant)));
    EXPECT_EQ(namesOf(products->getProducts(tenant, false, QStringLiteral("service"))),
              (QStringList{"Delivery"}));
}

TEST_F(ProductQueries, WatchesFollowCommitsToProductsOnly) {
    const Product cola = createGood(QStringLiteral("Cola"));
    // Both watches are opened before the edits, so the later checks see them react to commits
    // rather than read a finished state.
    const auto list = products->watchProducts(tenant);
    const auto one = products->watchProduct(cola.id);
    // The returned predicate outlives this call, so it captures the expected names by value. A
    // reference to the parameter would dangle.
    const auto names = [](QStringList expected) {
        return [expected](const std::vector<Product>& l) { return namesOf(l) == expected; };
    };
    EXPECT_TRUE(settles(*list, names({"Cola"})));

    createGood(QStringLiteral("Bread"));
    EXPECT_TRUE(settles(*list, names({"Bread", "Cola"})));
    products->toggleActive(cola.id); // inactive: out of the list, still watched by id
    EXPECT_TRUE(settles(*list, names({"Bread"})));
    EXPECT_TRUE(settles(*one, [](const std::optional<Product>& p) { return p && !p->isActive; }));
    // Active again before the deletion, so the next result differs from the last one in both flag
    // and deletion date. The watch by id still delivers the deleted row, with deletedAt set,
    // instead of going empty.
    products->toggleActive(cola.id);
    products->deleteProduct(cola.id);
    EXPECT_TRUE(settles(*one, [](const std::optional<Product>& p) { return p && p->deletedAt; }));

    // A commit to another table wakes neither; one to products wakes both.
    const auto writeCategory = [&] {
        inventory->createCategory(QStringLiteral("Drinks"), std::nullopt, tenant);
    };
    EXPECT_TRUE(staysAfter(*list, writeCategory));
    EXPECT_TRUE(staysAfter(*one, writeCategory));
    EXPECT_TRUE(rerunsAfter(*list, [&] { createGood(QStringLiteral("Tea")); }));

    // An unknown id is not an error: the watch delivers an empty optional, which a screen can tell
    // apart from a deleted product.
    const auto missing = products->watchProduct(QStringLiteral("nope"));
    EXPECT_TRUE(settles(*missing, [](const std::optional<Product>& p) { return !p; }));
}

TEST_F(ProductQueries, NearExpiryListsStockGoodsBeforeTheLimitSoonestFirst) {
    // Type and date are the two things that vary here, so each product below stands for one reason
    // to be listed or left out.
    const auto withExpiry = [&](const char* name, const QDateTime& when, const char* type = "product") {
        auto input = good(QString::fromLatin1(name));
        input.productType = QString::fromLatin1(type);
        input.expiryDate = when;
        return products->createProduct(input);
    };
    withExpiry("Expired", clock.now().addMonths(-1));
    withExpiry("In five days", clock.now().addDays(5));
    // Exactly ten days ahead. The clock has not moved when the query runs, so this date equals the
    // limit and tests whether the limit itself counts.
    withExpiry("At the limit", clock.now().addDays(10));
    withExpiry("Tomorrow", clock.now().addDays(1));
    withExpiry("A service", clock.now().addDays(1), "service");
    const Product inactive = withExpiry("Inactive", clock.now().addDays(1));
    products->toggleActive(inactive.id);
    createGood(QStringLiteral("No date"));

    // The limit is exclusive, so the product that expires in exactly ten days is missing. Goods
    // already expired are included and come first, since the order runs by expiry date. The
    // service, the inactive product and the one without a date are left out.
    EXPECT_EQ(namesOf(products->getNearExpiryProducts(tenant, 10)),
              (QStringList{"Expired", "Tomorrow", "In five days"}));
    // With 0 days the limit is the present moment, which leaves just what has already expired.
    EXPECT_EQ(namesOf(products->getNearExpiryProducts(tenant, 0)), (QStringList{"Expired"}));
}

TEST_F(ProductQueries, StatsCountEveryUndeletedProductWithLowStockAtTheReorderLevel) {
    EXPECT_EQ(products->getProductStats(tenant), ProductStats{});
    // Stock is set in a second step because a new product starts with a stock of zero.
    const auto withLevel = [&](const char* name, double stockQuantity, std::optional<double> level) {
        auto input = good(QString::fromLatin1(name));
        input.reorderLevel = level;
        const Product p = products->createProduct(input);
        products->updateStockQuantity(p.id, stockQuantity);
        return p;
    };
    withLevel("At level", 5, 5);
    // There is no tolerance here: 5.0001 against a level of 5 is enough not to count as low.
    withLevel("Above level", 5.0001, 5);
    // Empty stock alone is not low stock; without a reorder level there is nothing to compare
    // with.
    withLevel("No level", 0, std::nullopt);
    const Product inactive = withLevel("Inactive low", 1, 5);
    products->toggleActive(inactive.id);
    // Its stock is 0 so that the deletion is not refused. It would count as low if deleted rows
    // were not left out.
    const Product deleted = withLevel("Deleted", 0, 5);
    products->deleteProduct(deleted.id);
    service(QStringLiteral("Service"));

    // Goods are counted apart from services: the four are At level, Above level, No level and the
    // inactive one. Active are three of these plus the service. Low are At level (5 of 5) and
    // Inactive low (1 of 5), so being inactive does not take a product out of the low stock count.
    EXPECT_EQ(products->getProductStats(tenant),
              (ProductStats{.productCount = 4, .serviceCount = 1, .activeCount = 4, .lowStockCount = 2}));
}

TEST_F(ProductQueries, BulkEditChangesEachDistinctLiveProductOnceAndAuditsIt) {
    auto input = good(QStringLiteral("A"), 1.0, 37.0);
    input.category = QStringLiteral("Old");
    const Product a = products->createProduct(input);
    const Product b = createGood(QStringLiteral("B"), 1.0, 100.0);
    // Inactive but not deleted, so the bulk edit still has to reach it.
    products->toggleActive(b.id);
    const Product gone = createGood(QStringLiteral("Gone"), 1.0, 10.0);
    products->deleteProduct(gone.id);
    // Toggling b has already written an update row. Counting first lets the checks below address
    // just the rows of the bulk edit.
    const auto auditBefore = auditRows(QStringLiteral("update")).size();
    // Moves the clock away from the creation time; otherwise updatedAt would match even if the
    // edit never wrote it.
    clock.advanceSecs(300);

    const int changed = products->bulkUpdateProducts(
        {.productIds = {a.id, b.id, a.id, gone.id, QStringLiteral("unknown")},
         .category = QStringLiteral("  Drinks "),
         .reorderLevel = 3,
         .priceChange =
             BulkPriceChange{.mode = BulkPriceMode::increasePercent, .value = 10, .roundingStep = 1}});
    // Five ids were passed, but a is listed twice, one product is deleted and one id is unknown.
    // The count covers products changed, not ids given.
    EXPECT_EQ(changed, 2);
    const Product a2 = *products->getProduct(a.id);
    // 37 plus 10 percent is 40.7, which rounds to 41 at a step of 1. Applying the repeated id
    // twice would give 41 x 1.1 = 45.1, rounded to 45.
    EXPECT_EQ(a2.unitPrice, 41.0);
    EXPECT_EQ(a2.costPrice, 1.0);
    EXPECT_EQ(a2.category, QStringLiteral("Drinks"));
    EXPECT_EQ(a2.reorderLevel, 3.0);
    EXPECT_EQ(a2.updatedAt, clock.now());
    EXPECT_EQ(products->getProduct(b.id)->unitPrice, 110.0);
    EXPECT_FALSE(products->getProduct(b.id)->isActive);
    // The deleted product keeps its 10; with the increase it would be 11.
    EXPECT_EQ(products->getProduct(gone.id)->unitPrice, 10.0);

    const auto audits = auditRows(QStringLiteral("update"));
    // One row for each changed product, in the order of the ids, so the first new row belongs to
    // a.
    ASSERT_EQ(audits.size(), auditBefore + 2);
    EXPECT_EQ(audits[auditBefore].entityId, a.id);
    // The values are compared as text, so key order and number format matter. The old value holds
    // the same fields that the edit writes, with null for a level that was not set, and the new
    // value adds bulkEdit to mark where the change came from.
    EXPECT_EQ(audits[auditBefore].oldValue,
              QStringLiteral(R"({"category":"Old","unitPrice":37.0,"reorderLevel":null})"));
    EXPECT_EQ(audits[auditBefore].newValue,
              QStringLiteral(R"({"bulkEdit":true,"category":"Drinks","unitPrice":41.0,"reorderLevel":3.0})"));

    // Only a category of blanks: cleared everywhere, no price written or audited.
    EXPECT_EQ(products->bulkUpdateProducts({.productIds = {a.id, b.id}, .category = QStringLiteral("   ")}),
              2);
    EXPECT_EQ(products->getProduct(a.id)->category, std::nullopt);
    EXPECT_EQ(products->getProduct(a.id)->unitPrice, 41.0);
    // The last row is enough whichever product it belongs to, since the first edit gave both the
    // category Drinks.
    EXPECT_EQ(auditRows(QStringLiteral("update")).back().oldValue,
              QStringLiteral(R"({"category":"Drinks"})"));
    EXPECT_EQ(auditRows(QStringLiteral("update")).back().newValue,
              QStringLiteral(R"({"bulkEdit":true,"category":null})"));

    // An empty selection changes nothing and returns 0; it must never be read as all products.
    EXPECT_EQ(products->bulkUpdateProducts({.productIds = {}, .isActive = false}), 0);
}

TEST_F(ProductQueries, ARefusedBulkEditChangesNoProduct) {
    const Product a = createGood(QStringLiteral("A"), 1.0, 5.0);
    const Product b = createGood(QStringLiteral("B"), 1.0, 5.0);
    // The second product's write fails after the first one's went through.
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse_b BEFORE UPDATE ON products WHEN old.id = '%1' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(b.id));
    // Counted after the setup, because creating the products writes audit rows too.
    const auto auditBefore = rowCount(QStringLiteral("audit_logs"));
    // RAISE(ABORT) undoes just the statement that failed, not earlier ones in the same
    // transaction. The write to a survives it, so restoring a depends on the bulk edit rolling
    // back as a whole.
    EXPECT_THROW(products->bulkUpdateProducts(
                     {.productIds = {a.id, b.id},
                      .priceChange = BulkPriceChange{.mode = BulkPriceMode::set, .value = 9}}),
                 DatabaseError);
    // Product a had already been set to 9 when b was refused, so a price of 5 here shows the
    // rollback.
    EXPECT_EQ(products->getProduct(a.id)->unitPrice, 5.0);
    EXPECT_EQ(products->getProduct(b.id)->unitPrice, 5.0);
    // Audit rows have to disappear together with the edit, or the log would report a price change
    // that never took effect.
    EXPECT_EQ(rowCount(QStringLiteral("audit_logs")), auditBefore);
}

} // namespace
