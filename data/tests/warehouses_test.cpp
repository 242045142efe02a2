// Warehouses with one default per company, kept in the same transaction as
// the write that moves it (a refused write keeps the old default), their
// watches, and inventory categories.
#include "catalogue_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Puts warehouse and category writes through the inventory object and checks what they leave by
// service lookups, by counts of table rows and by watches that must settle on an expected list.
// The helpers fill in the details a test does not care about, count a company's defaults and
// reduce a list to its codes so that its order can be compared at once. Tests that compare time
// stamps move the fixture's clock between writes, because the stamps follow that clock.
class Warehouses : public CatalogueTest {
  protected:
    Warehouse create(const char* code, bool isDefault, bool isActive = true, const char* tenantId = "t1") {
        return inventory->createWarehouse({.code = QString::fromLatin1(code),
                                           .isActive = isActive,
                                           .isDefault = isDefault,
                                           .name = QStringLiteral("Store ") + QString::fromLatin1(code),
                                           .phone = QStringLiteral("0912"),
                                           .tenantId = QString::fromLatin1(tenantId)});
    }
    // Counts the flagged rows in the table itself, because a lookup that returns a single default
    // could not show that two rows carry the flag.
    int defaults(const QString& company = QStringLiteral("t1")) {
        return static_cast<int>(
            db->select(
                  QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE tenant_id = ? AND is_default = 1"),
                  {company})
                .at(0)
                .at(0)
                .toInt());
    }
    // Static, so that the lambdas without captures passed to settles can call it.
    static QStringList codesOf(const std::vector<Warehouse>& list) {
        QStringList codes;
        for (const auto& w : list)
            codes << w.code;
        return codes;
    }
};

TEST_F(Warehouses, ANewDefaultTakesTheFlagFromTheOldOneWithoutTouchingIt) {
    const Warehouse first = create("MAIN", true);
    create("OTHER-CO", true, true, "t2");
    // Without this step an unwanted new stamp on the old default would equal its first one, and
    // the updatedAt comparison below would prove nothing.
    clock.advanceSecs(60);
    const Warehouse second = create("SHOP", true);
    EXPECT_EQ(defaults(), 1);
    EXPECT_EQ(inventory->getDefaultWarehouse(tenant)->id, second.id);
    const Warehouse old = *inventory->getWarehouse(first.id);
    EXPECT_FALSE(old.isDefault);
    EXPECT_EQ(old.updatedAt, first.updatedAt);
    // The flag moves within one company: two default writes for t1 leave the default of t2 in
    // place.
    EXPECT_EQ(defaults(QStringLiteral("t2")), 1);

    // Updating the default with the flag off leaves the company without one.
    inventory->updateWarehouse(
        {.code = second.code, .id = second.id, .isDefault = false, .name = second.name});
    EXPECT_EQ(defaults(), 0);
    EXPECT_FALSE(inventory->getDefaultWarehouse(tenant));
    // Here the flag is given to an existing row while the company has no default, so there is no
    // old holder to clear.
    inventory->updateWarehouse({.code = first.code, .id = first.id, .isDefault = true, .name = first.name});
    EXPECT_EQ(inventory->getDefaultWarehouse(tenant)->id, first.id);
}

TEST_F(Warehouses, ARefusedWriteNeverLeavesTheCompanyWithoutItsDefault) {
    const Warehouse main = create("MAIN", true);
    // The refused writes need both rows: SHOP is the code the insert collides with, and its row is
    // the one the update tries to rename to MAIN.
    const Warehouse shop = create("SHOP", false);
    // A duplicate code, then an over-long name, each refused with the default flag asked for.
    EXPECT_THROW(create("SHOP", true), DatabaseError);
    // The name has 101 characters. This error type differs from the one for duplicate codes, so
    // the two refusals are told apart.
    EXPECT_THROW(inventory->createWarehouse({.code = QStringLiteral("NEW"),
                                             .isDefault = true,
                                             .name = QString(101, u'x'),
                                             .tenantId = tenant}),
                 InvalidDataError);
    // The same rule on the update path: SHOP asks for the flag and for a code that the current
    // default already holds, so neither change may stick.
    EXPECT_THROW(inventory->updateWarehouse({.code = QStringLiteral("MAIN"),
                                             .id = shop.id,
                                             .isDefault = true,
                                             .name = shop.name,
                                             .tenantId = tenant}),
                 DatabaseError);
    EXPECT_EQ(inventory->getDefaultWarehouse(tenant)->id, main.id);
    EXPECT_EQ(defaults(), 1);
    // Still only MAIN and SHOP: neither refused insert left a row behind.
    EXPECT_EQ(rowCount(QStringLiteral("warehouses")), 2);
}

TEST_F(Warehouses, UpdateKeepsWhatIsNotGivenAndChecksTheCompany) {
    const Warehouse w = create("MAIN", false);
    clock.advanceSecs(60);
    // Neither a phone nor a company is given. The phone must stay as create wrote it, and the
    // update goes through without a company to check against.
    inventory->updateWarehouse({.code = QStringLiteral("MAIN-2"),
                                .id = w.id,
                                .isActive = false,
                                .name = QStringLiteral("Main store"),
                                .nameAr = QStringLiteral("المخزن الرئيسي")});
    const Warehouse u = *inventory->getWarehouse(w.id, tenant);
    EXPECT_EQ(u.code, QStringLiteral("MAIN-2"));
    EXPECT_EQ(u.phone, QStringLiteral("0912"));
    EXPECT_EQ(u.nameAr, QStringLiteral("المخزن الرئيسي"));
    EXPECT_FALSE(u.isActive);
    // The clock stands 60 seconds after the creation, so this shows a new stamp, while createdAt
    // below must keep the old one.
    EXPECT_EQ(u.updatedAt, clock.now());
    EXPECT_EQ(u.createdAt, w.createdAt);

    const QString missing = QStringLiteral("المخزن غير موجود");
    EXPECT_EQ(messageOf<AppException>([&] {
                  inventory->updateWarehouse({.code = QStringLiteral("X"),
                                              .id = QStringLiteral("nope"),
                                              .name = QStringLiteral("X")});
              }),
              missing);
    // The id exists but belongs to t1. The answer is the same message as for an unknown id, so a
    // caller cannot tell the two cases apart.
    EXPECT_EQ(messageOf<AppException>([&] {
                  inventory->updateWarehouse({.code = QStringLiteral("X"),
                                              .id = w.id,
                                              .name = QStringLiteral("X"),
                                              .tenantId = QStringLiteral("t2")});
              }),
              missing);
    EXPECT_FALSE(inventory->getWarehouse(w.id, QStringLiteral("t2")));
}

// Rows are created as B, C, A, so the expected A, B, C cannot come from the order of writing.
TEST_F(Warehouses, WatchesShowActiveWarehousesDefaultFirst) {
    create("B", false);
    create("C", false);
    const Warehouse a = create("A", false);
    const Warehouse hidden = create("Z", true, false); // an inactive default
    // The default lookup does not filter on isActive, whereas the list watch below leaves this
    // same warehouse out.
    EXPECT_EQ(inventory->getDefaultWarehouse(tenant)->id, hidden.id);

    const auto list = inventory->watchWarehouses(tenant);
    EXPECT_TRUE(settles(*list, [](const auto& l) { return codesOf(l) == QStringList{"A", "B", "C"}; }));
    // The update does not mention isActive, and C must still be listed afterwards. Taking the flag
    // moves it from last to first, while A and B keep their order.
    inventory->updateWarehouse({.code = QStringLiteral("C"),
                                .id = db->warehouses().selectOne(QStringLiteral("WHERE code = 'C'"))->id,
                                .isDefault = true,
                                .name = QStringLiteral("Store C")});
    EXPECT_TRUE(settles(*list, [](const auto& l) { return codesOf(l) == QStringList{"C", "A", "B"}; }));

    const auto one = inventory->watchWarehouse(a.id);
    EXPECT_TRUE(settles(*one, [](const auto& w) { return w && w->isActive; }));
    // The watch on a single warehouse goes on delivering the row once it is inactive, unlike the
    // list, which shows active ones only.
    inventory->updateWarehouse({.code = a.code, .id = a.id, .isActive = false, .name = a.name});
    EXPECT_TRUE(settles(*one, [](const auto& w) { return w && !w->isActive; }));
    // Creating a good is not a warehouse change, so the list watch is expected to stay as it is.
    EXPECT_TRUE(staysAfter(*list, [&] { createGood(QStringLiteral("Cola")); }));
}

// Unlike a warehouse code, a category name may be repeated within a company: both calls succeed
// and give rows with ids of their own.
TEST_F(Warehouses, CategoriesMayShareAName) {
    const auto first = inventory->createCategory(QStringLiteral("أدوية"), QStringLiteral("أدوية"), tenant);
    const auto second = inventory->createCategory(QStringLiteral("أدوية"), QStringLiteral("أدوية"), tenant);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(second.parentId, std::nullopt);
    EXPECT_EQ(second.createdAt, clock.now());
    EXPECT_EQ(rowCount(QStringLiteral("inventory_categories")), 2);
}

} // namespace
