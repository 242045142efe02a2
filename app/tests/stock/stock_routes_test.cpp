// Every stock route builds its own screen rather than the pending page, and
// the warehouse form keeps one default warehouse through each change, a
// refused write (a duplicate code) keeping the old one.
#include "presentation/screens/stock/expiry_report_screen.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "presentation/screens/stock/stock_counts_screen.h"
#include "presentation/screens/stock/warehouse_screens.h"
#include "repositories/stock_count_repository.h"
#include "stock_test_support.h"

#include <QCheckBox>

namespace tamvoria::test {
namespace stock_routes_tests {

// Checks that each stock route leads to its screen class, and that saving warehouses through the
// form leaves exactly one default. The route test first creates a product, a warehouse and a
// count, because several paths carry a real id. The form test is a chain in which each save builds
// on the rows left by the one before, so its steps cannot be reordered. defaults() reads the table
// directly, so the result does not rest on what the form or the repository reports.
class StockRoutesTest : public StockScreensTest {
  protected:
    QStringList defaults() {
        // All default codes are returned and not just the first, so that two defaults, or none,
        // fail the comparison with a one-item list.
        QStringList out;
        for (const auto& r : database().select(
                 QStringLiteral("SELECT code FROM warehouses WHERE tenant_id = 't1' AND is_default = 1")))
            out << r.at(0).toText();
        return out;
    }
};

TEST_F(StockRoutesTest, EveryStockRouteBuildsItsScreen) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 3);
    const Warehouse main = inventory().createWarehouse({.code = QStringLiteral("MAIN"),
                                                        .isDefault = true,
                                                        .name = QStringLiteral("Main"),
                                                        .tenantId = QStringLiteral("t1")});
    const StockCount count =
        c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")});
    const struct {
        QString location;
        const char* className;
    } routes[] = {
        {QStringLiteral("/products/") + rice.id, "tamvoria::ProductDetailScreen"},
        {QStringLiteral("/stock-counts"), "tamvoria::StockCountsScreen"},
        {QStringLiteral("/stock-counts/") + count.id, "tamvoria::StockCountDetailScreen"},
        {QStringLiteral("/warehouses"), "tamvoria::WarehousesScreen"},
        {QStringLiteral("/warehouses/new"), "tamvoria::WarehouseFormScreen"},
        {QStringLiteral("/warehouses/") + main.id, "tamvoria::WarehouseDetailScreen"},
        {QStringLiteral("/warehouses/") + main.id + QStringLiteral("/edit"), "tamvoria::WarehouseFormScreen"},
        {QStringLiteral("/expiry-report"), "tamvoria::ExpiryReportScreen"},
    };
    for (const auto& r : routes) {
        QWidget* screen = openAt(r.location);
        ASSERT_TRUE(screen) << r.location.toStdString();
        // The full class name with its namespace must match. This also catches "/warehouses/new"
        // being taken for a warehouse whose id is "new", since that path has the same shape as the
        // detail path.
        EXPECT_STREQ(screen->metaObject()->className(), r.className) << r.location.toStdString();
        window.reset();
        settle();
    }
}

TEST_F(StockRoutesTest, TheWarehouseFormKeepsOneDefaultAndARefusedWriteKeepsIt) {
    inventory().createWarehouse({.code = QStringLiteral("MAIN"),
                                 .isDefault = true,
                                 .name = QStringLiteral("Main"),
                                 .tenantId = QStringLiteral("t1")});
    // Fills in and saves a new warehouse on a freshly opened form, and tells whether it was
    // stored. The window is closed on both ways out, so the next call starts from an empty form.
    const auto saveNew = [&](const QString& code, bool isDefault) {
        auto* form = qobject_cast<WarehouseFormScreen*>(openAt(QStringLiteral("/warehouses/new")));
        EXPECT_TRUE(form);
        type(QStringLiteral("warehouseCode"), code);
        type(QStringLiteral("warehouseName"), QStringLiteral("Store ") + code);
        named<QCheckBox>(QStringLiteral("warehouseIsDefault"))->setChecked(isDefault);
        // Attached before save(), so that a signal sent while save() is still running is not
        // missed.
        QSignalSpy ended(form, &WarehouseFormScreen::saveEnded);
        form->save();
        // The form's own rules refuse without a write (and without this signal).
        if (!form->isSaving() && ended.isEmpty()) {
            window.reset();
            settle();
            return false;
        }
        EXPECT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
        // The signal's first argument tells whether the write succeeded. It is copied out before
        // the window and the form are destroyed.
        const bool saved = !ended.isEmpty() && ended.first().first().toBool();
        window.reset();
        settle();
        return saved;
    };
    EXPECT_TRUE(saveNew(QStringLiteral("SIDE"), false));
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("MAIN")});
    // Saving BACK as the default must also take the mark off MAIN, which the one-item list below
    // checks.
    EXPECT_TRUE(saveNew(QStringLiteral("BACK"), true));
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("BACK")});
    // A duplicate code is refused: the default stays where it was.
    EXPECT_FALSE(saveNew(QStringLiteral("SIDE"), true));
    // The refused form had the default box ticked. Had the old mark been cleared and the change
    // kept although the insert failed, this list would be empty.
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("BACK")});
    // A code of spaces never reaches the database.
    EXPECT_FALSE(saveNew(QStringLiteral("   "), true));
    // MAIN, SIDE and BACK: neither the duplicate code nor the blank one added a row.
    EXPECT_EQ(count(QStringLiteral("warehouses WHERE tenant_id = 't1'")), 3);
}

} // namespace stock_routes_tests
} // namespace tamvoria::test
