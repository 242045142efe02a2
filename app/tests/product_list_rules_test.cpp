// The products list's rules as tables: low stock at the reorder level and not
// without one, expiry tones with whole days truncated toward zero, the tab of
// each type and the empty texts of each layout; and the data table's hidden
// columns, second lines and cleared check boxes.
#include "core/widgets/model_data_table.h"
#include "presentation/screens/products/product_list_rules.h"
#include "search_text/search_text.h"

#include <QSignalSpy>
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
    EXPECT_TRUE(productInTab(service.productType, ProductListTab::all));
    EXPECT_FALSE(productInTab(service.productType, ProductListTab::products));
    EXPECT_TRUE(productInTab(service.productType, ProductListTab::services));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, false, true),
              QStringLiteral("لا توجد أصناف أو خدمات"));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, true, true), QStringLiteral("لا توجد نتائج"));
    EXPECT_EQ(productListEmptyText(ProductListTab::services, true, false), QStringLiteral("لا توجد خدمات"));
    EXPECT_EQ(productListEmptyText(ProductListTab::products, true, false), QStringLiteral("لا توجد أصناف"));
    EXPECT_EQ(productListEmptyText(ProductListTab::all, true, false),
              QStringLiteral("لا توجد أصناف أو خدمات"));
}

struct Item {
    QString key;
    QString text;
    bool operator==(const Item&) const = default;
};

TEST(DataTableColumns, AHiddenColumnGivesItsWidthAwayAndStaysHiddenAfterAReset) {
    KeyedListModel<Item, QString> rows([](const Item& i) { return i.key; }, {});
    rows.resetRows(
        {{QStringLiteral("a"), QStringLiteral("Apple")}, {QStringLiteral("b"), QStringLiteral("Bread")}});
    ModelDataTable<Item, QString> table(
        {.columns = {{QStringLiteral("Name"),
                      [](const Item& i) { return AdaptiveCell{.text = i.text, .subtitle = i.key}; }, 2},
                     {QStringLiteral("Upper"),
                      [](const Item& i) { return AdaptiveCell{.text = i.text.toUpper()}; }, 1}},
         .selectable = true},
        &rows);
    table.resize(600, 400);
    table.show();
    QAbstractItemModel* shown = table.view()->model();
    EXPECT_EQ(shown->index(0, 1).data(DataTableView::kSubtitleRole).toString(), QStringLiteral("a"));
    EXPECT_FALSE(shown->index(0, 2).data(DataTableView::kSubtitleRole).isValid());
    // The check column keeps its own width, whatever the style's minimum.
    EXPECT_EQ(table.view()->columnWidth(0), DataTableView::kCheckColumnWidth);

    table.setColumnShown(1, false);
    EXPECT_TRUE(table.view()->isColumnHidden(2));
    const int wide = table.view()->columnWidth(1);
    EXPECT_GE(wide, 600 - DataTableView::kCheckColumnWidth - 20);
    rows.resetRows({{QStringLiteral("c"), QStringLiteral("Cola")}});
    EXPECT_TRUE(table.view()->isColumnHidden(2));
    EXPECT_EQ(table.view()->columnWidth(1), wide);

    table.view()->clicked(shown->index(0, 0));
    ASSERT_EQ(table.selectedCount(), 1);
    table.clearSelection();
    EXPECT_EQ(table.selectedCount(), 0);
}

// The products list takes the kept row's folded text as it is (one text for
// both lists that show the row) unless the shelf location adds words: either
// way it is the fold of every field the list searches.
TEST(ProductListRules, TheSearchTextIsEveryFieldFoldedAndSharedWhenTheShelfAddsNothing) {
    struct Case {
        std::optional<QString> shelf;
        bool addsWords;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("\u0640\u064B"), false}, // a tatweel and a tanween: nothing a search looks at
        {QStringLiteral("A3"), true},
        {QStringLiteral(" رفّ 2 "), true},
    };
    for (const Case& c : cases) {
        Product p;
        p.id = QStringLiteral("548fb711-9375-4eae-901a-f4889a983653");
        p.name = QStringLiteral("Item 1");
        p.nameAr = QStringLiteral("حليب صنف 1");
        p.genericName = QStringLiteral("Paracetamol");
        p.code = QStringLiteral("PRD00001");
        p.barcode = QStringLiteral("6210000000000");
        p.category = QStringLiteral("قسم 1");
        p.shelfLocation = c.shelf;
        const CompactProduct kept(p);
        const QString text = productListSearchText(kept);
        EXPECT_EQ(text, foldSearchRecord(productSearchFields(p))) << c.shelf.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(text.isSharedWith(kept.searchText()), !c.addsWords) << c.shelf.value_or(QStringLiteral("(none)")).toStdString();
        if (c.addsWords)
            EXPECT_EQ(kept.searchText(), foldSearchRecord(productFoundBy(p)));
    }
}

} // namespace product_list_rules_tests
} // namespace tamvoria::test
