// The products list's rules as tables: low stock at the reorder level and not
// without one, expiry tones with whole days truncated toward zero, the tab of
// each type and the empty texts of each layout; and the data table over a
// model of its rows, whose row changes pass through without a reset.
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/screens/products/product_list_rules.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace product_list_rules_tests {

Product good(double stock, std::optional<double> reorder, bool tracked = true,
             const QString& type = QStringLiteral("product")) {
    Product p;
    p.productType = type;
    p.stockQuantity = stock;
    p.reorderLevel = reorder;
    p.trackInventory = tracked;
    return p;
}

TEST(ProductListRules, LowStockNeedsATrackedStockGoodAtOrBelowItsReorderLevel) {
    const struct {
        Product product;
        bool low;
    } cases[] = {
        {good(5, 5), true},
        {good(6, 5), false},
        {good(0, std::nullopt), false},
        {good(-3, std::nullopt), false},
        {good(1, 5, false), false},
        {good(1, 5, true, QStringLiteral("service")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(productIsLowStock(c.product), c.low) << c.product.stockQuantity;
}

TEST(ProductListRules, ExpiryTonesCountWholeDaysTruncatedTowardZero) {
    const QDateTime now(QDate(2025, 3, 1), QTime(9, 0));
    const struct {
        qint64 secondsAhead;
        ExpiryTone tone;
    } cases[] = {
        {-86400 - 1, ExpiryTone::expired},
        {-86400, ExpiryTone::expired},
        {-86399, ExpiryTone::soon}, // less than a day ago is day 0
        {-60, ExpiryTone::soon},
        {29 * 86400 + 86399, ExpiryTone::soon},
        {30 * 86400, ExpiryTone::approaching},
        {89 * 86400 + 3600, ExpiryTone::approaching},
        {90 * 86400, ExpiryTone::fresh},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expiryToneOf(now.addSecs(c.secondsAhead), now), c.tone) << c.secondsAhead;
}

TEST(ProductListRules, TabsAndEmptyTexts) {
    const Product service = good(0, std::nullopt, false, QStringLiteral("service"));
    EXPECT_TRUE(productInTab(service, ProductListTab::all));
    EXPECT_FALSE(productInTab(service, ProductListTab::products));
    EXPECT_TRUE(productInTab(service, ProductListTab::services));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, false, true),
              QStringLiteral("لا توجد أصناف أو خدمات"));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, true, true), QStringLiteral("لا توجد نتائج"));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, true, false), QStringLiteral("لا توجد خدمات"));
    EXPECT_EQ(productListEmptyText(ProductListTab::products, true, false), QStringLiteral("لا توجد أصناف"));
    EXPECT_EQ(productListEmptyText(ProductListTab::all, true, false),
              QStringLiteral("لا توجد أصناف أو خدمات"));
}

TEST(ModelDataTable, RowChangesOfItsModelPassThroughWithoutAResetAndPruneTheChecks) {
    QStandardItemModel rows;
    for (const char* name : {"a", "b", "c"})
        rows.appendRow(new QStandardItem(QString::fromLatin1(name)));
    std::vector<QString> seen;
    const auto rowAt = [&rows, &seen](int row) -> const QString& {
        seen.push_back(rows.item(row)->text());
        return seen.back();
    };
    std::vector<std::vector<QString>> reported;
    ModelDataTable<QString> table(
        {.columns = {{QStringLiteral("Name"), [](const QString& s) { return AdaptiveCell{.text = s}; }, 2},
                     {QStringLiteral("Upper"),
                      [](const QString& s) { return AdaptiveCell{.text = s.toUpper()}; }, 1}},
         .onSelectionChanged = [&](const std::vector<QString>& s) { reported.push_back(s); },
         .selectable = true,
         .itemKey = [](const QString& s) { return s; }},
        &rows, rowAt);
    table.resize(600, 400);
    table.show();
    QAbstractItemModel* shown = table.view()->model();
    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(shown, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(shown, &QAbstractItemModel::dataChanged);

    table.view()->clicked(shown->index(1, 0)); // checks "b"
    ASSERT_EQ(table.selectedCount(), 1);
    rows.insertRow(0, new QStandardItem(QStringLiteral("z")));
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(shown->rowCount(), 4);
    EXPECT_TRUE(table.isRowSelected(2)); // "b" moved down and stays checked
    rows.item(3)->setText(QStringLiteral("c2"));
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(shown->index(3, 2).data().toString(), QStringLiteral("C2")); // after the check column
    rows.removeRow(2); // "b" leaves: its check goes and the smaller selection is reported
    EXPECT_EQ(table.selectedCount(), 0);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(reported.back().empty());
    EXPECT_EQ(resets.size(), 0);

    table.setColumnShown(1, false);
    EXPECT_TRUE(table.view()->isColumnHidden(2));
    EXPECT_GE(table.view()->columnWidth(1), 600 - DataTableView::kCheckColumnWidth - 20);
}

} // namespace product_list_rules_tests
} // namespace tamvoria::test
