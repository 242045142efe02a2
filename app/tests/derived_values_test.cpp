// The small rules of the list and report providers: day bounds (also across a
// daylight-saving change), the pending transfers and the inventory value.
#include "providers/derived_values.h"
#include "tables/inventory_items.h"
#include "test_support.h"

namespace tamvoria::test {
namespace derived_values_tests {

TEST(DerivedValues, DayBoundsKeepTheCalendarDay) {
    EXPECT_EQ(startOfDay(at(2025, 3, 5, 17, 30)), at(2025, 3, 5));
    EXPECT_EQ(endOfDay(at(2025, 3, 5, 0, 0)), at(2025, 3, 5, 23, 59, 59, 999));
    ScopedTimeZone zone("Europe/Berlin");
    // The day the clocks go forward is 23 hours long; its end is still 23:59:59.999.
    EXPECT_EQ(endOfDay(at(2025, 3, 30, 1)).time(), QTime(23, 59, 59, 999));
    EXPECT_EQ(startOfDay(at(2025, 3, 30, 12)).msecsTo(endOfDay(at(2025, 3, 30, 12))), 23 * 3600 * 1000 - 1);
}

TEST(DerivedValues, OnlyExactlyPendingTransfersArePending) {
    std::vector<BankTransaction> rows(4);
    const char* statuses[] = {"pending", "Pending", "verified", "pending"};
    for (int i = 0; i < 4; ++i) {
        rows[i].id = QString::number(i);
        rows[i].status = QString::fromLatin1(statuses[i]);
    }
    const auto pending = pendingBankTransactions(rows);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, QStringLiteral("0"));
    EXPECT_EQ(pending[1].id, QStringLiteral("3"));
}

TEST(DerivedValues, InventoryValueOfOneWarehouseOrAll) {
    std::vector<InventoryItem> items(3);
    const std::tuple<const char*, double, double> data[] = {{"w1", 2, 1.5}, {"w2", 4, 10}, {"w1", 1, 0.25}};
    for (int i = 0; i < 3; ++i) {
        items[i].warehouseId = QString::fromLatin1(std::get<0>(data[i]));
        items[i].quantity = std::get<1>(data[i]);
        items[i].unitCost = std::get<2>(data[i]);
    }
    const auto itself = [](const InventoryItem& item) -> const InventoryItem& { return item; };
    EXPECT_DOUBLE_EQ(inventoryValue(items, QStringLiteral("w1"), itself), 3.25);
    EXPECT_DOUBLE_EQ(inventoryValue(items, std::nullopt, itself), 43.25);
    EXPECT_DOUBLE_EQ(inventoryValue(items, QStringLiteral("empty"), itself), 0);
}

} // namespace derived_values_tests
} // namespace tamvoria::test
