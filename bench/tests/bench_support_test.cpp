// What the benchmarks stand on: a generated shop holding only what the
// program itself writes.
#include "bench_shop.h"
#include "shop_generator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamvoria::bench {
namespace {

// Contacts of the types the program's forms and imports write (suppliers are
// vendors, counted and listed as such), and the company's stock in the
// default warehouse its setup makes.
TEST(GeneratedShop, HoldsWhatTheProgramWrites) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ShopSize size = shopSizeNamed(QStringLiteral("crash"));
    const QString path = root.filePath(QStringLiteral("shop.db"));
    generateShop(path, size, 1);
    BenchShop shop(path, shopYearEnd());

    const ContactStats stats = shop.contacts.getContactStats(kShopTenant);
    EXPECT_EQ(stats.customers, size.customers);
    EXPECT_EQ(stats.vendors, size.suppliers);
    const auto types = shop.db->select(QStringLiteral("SELECT DISTINCT contact_type FROM contacts ORDER BY 1"));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].at(0).toText().toStdString(), "customer");
    EXPECT_EQ(types[1].at(0).toText().toStdString(), "vendor");

    const std::optional<Warehouse> warehouse = shop.inventory.getDefaultWarehouse(kShopTenant);
    ASSERT_TRUE(warehouse.has_value());
    const auto outside = shop.db->select(
        QStringLiteral("SELECT count(*) FROM inventory_items WHERE warehouse_id IS NOT ?"), {warehouse->id});
    EXPECT_EQ(outside.at(0).at(0).toInt(), 0);
}

} // namespace
} // namespace tamvoria::bench
