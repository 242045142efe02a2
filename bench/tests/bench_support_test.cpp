// What the benchmarks stand on: where they write their working copies, and a
// generated shop holding only what the program itself writes.
#include "bench_shop.h"
#include "pos_bench_support.h"
#include "scratch_folder.h"
#include "screen_bench_support.h"
#include "shop_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamvoria::bench {
namespace {

// Sets an environment variable for the life of the object, or unsets it (a null value).
class EnvironmentSetting {
  public:
    EnvironmentSetting(const char* name, const QByteArray& value) : _name(name), _was(qgetenv(name)) {
        _had = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentSetting() {
        if (_had)
            qputenv(_name, _was);
        else
            qunsetenv(_name);
    }

  private:
    const char* _name;
    QByteArray _was;
    bool _had = false;
};

TEST(BenchScratchFolder, IsTheFolderNamedElseTheBenchmarksOwn) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString own = root.filePath(QStringLiteral("build/bench-data"));
    const QString named = root.filePath(QStringLiteral("scratch/runs"));
    struct Case {
        const char* what;
        QByteArray setting;
        QString expected;
    };
    const Case cases[] = {
        {"not set", QByteArray(), own},
        {"set empty", QByteArray(""), own},
        {"set to blanks", QByteArray("  "), own},
        {"a folder not made yet", named.toUtf8(), named},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentSetting scratch("TAMVORIA_SCRATCH_DIR", c.setting);
        EXPECT_EQ(scratchFolder(own).toStdString(), c.expected.toStdString());
        EXPECT_TRUE(QDir(c.expected).exists());
        EXPECT_EQ(scratchFile(own, QStringLiteral("copy.db")).toStdString(),
                  (c.expected + QStringLiteral("/copy.db")).toStdString());
    }
}

// The copies of the set the screen benchmarks and the counter's write into go
// where TAMVORIA_SCRATCH_DIR says, never into the build folder.
TEST(BenchScratchFolder, TakesTheCopiesOfTheSet) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString set = root.filePath(QStringLiteral("set.db"));
    {
        QFile file(set);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString scratch = root.filePath(QStringLiteral("scratch"));
    const EnvironmentSetting shop("TAMVORIA_SHOP_FILE", set.toUtf8());
    const EnvironmentSetting folder("TAMVORIA_SCRATCH_DIR", scratch.toUtf8());
    {
        const ShopCopy copy(QStringLiteral("screen-copy.db"));
        EXPECT_EQ(copy.path.toStdString(), (scratch + QStringLiteral("/screen-copy.db")).toStdString());
        EXPECT_EQ(QFileInfo(copy.path).size(), 4096);
    }
    EXPECT_FALSE(QFile::exists(scratch + QStringLiteral("/screen-copy.db"))); // removed with the run
    const QString counter = pos_bench_support::copyPathNamed(QStringLiteral("counter-copy.db"));
    EXPECT_EQ(counter.toStdString(), (scratch + QStringLiteral("/counter-copy.db")).toStdString());
    EXPECT_FALSE(QDir(QStringLiteral(TAMVORIA_BENCH_DATA_DIR)).exists());
    EXPECT_FALSE(QDir(QStringLiteral(TAMVORIA_POS_BENCH_DIR)).exists());
}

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
