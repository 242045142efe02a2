// The products list's rules.
#include "presentation/screens/products/product_list_rules.h"

#include "search_text/search_text.h"

namespace tamvoria {

// Answers each question about the list from the values passed in: nothing is stored and no clock
// is read, so the caller supplies the current time. An empty optional from productTypeOfTab means
// that no type is filtered out, and productInTab relies on that to let every product through. For
// searching, productListSearchText reuses the text a product already carries and folds the wider
// productSearchFields only when the shelf location has something searchable.
std::optional<QString> productTypeOfTab(ProductListTab tab) {
    switch (tab) {
    case ProductListTab::products:
        return QStringLiteral("product");
    case ProductListTab::services:
        return QStringLiteral("service");
    case ProductListTab::all:
        break;
    }
    return std::nullopt;
}

bool productInTab(const QString& productType, ProductListTab tab) {
    const auto type = productTypeOfTab(tab);
    return !type || productType == *type;
}

// The level is tested for presence before it is read. A level of 0 still counts as set: stock 0 is
// low, stock 1 is not.
bool productIsLowStock(const Product& p) {
    return p.productType == QStringLiteral("product") && p.trackInventory && p.reorderLevel &&
           p.stockQuantity <= *p.reorderLevel;
}

ExpiryTone expiryToneOf(const QDateTime& expiry, const QDateTime& now) {
    // Integer division truncates toward zero: less than a day either way is day 0.
    const qint64 days = now.secsTo(expiry) / 86400;
    // Expired 23 hours ago is -82800 / 86400 = 0, still soon; a full 24 hours ago gives -1,
    // expired. The limits must be tested in rising order.
    if (days < 0)
        return ExpiryTone::expired;
    if (days < 30)
        return ExpiryTone::soon;
    if (days < 90)
        return ExpiryTone::approaching;
    return ExpiryTone::fresh;
}

QColor expiryToneColor(ExpiryTone tone) {
    switch (tone) {
    case ExpiryTone::expired:
        return QColor(0xE5, 0x39, 0x35);
    case ExpiryTone::soon:
        return QColor(0xFB, 0x8C, 0x00);
    case ExpiryTone::approaching:
        return QColor(0xFF, 0xB3, 0x00);
    case ExpiryTone::fresh:
        break;
    }
    return QColor(0x43, 0xA0, 0x47);
}

SearchIndex::Fields productSearchFields(const Product& p) {
    SearchIndex::Fields fields = productFoundBy(p);
    fields.push_back(p.shelfLocation);
    return fields;
}

QString productListSearchText(const CompactProduct& product) {
    const std::optional<QString> shelf = product.text(&Product::shelfLocation);
    // Words fold apart, so a shelf location that folds to nothing adds nothing.
    if (!shelf || normalizeForSearch(*shelf).isEmpty())
        return product.searchText();
    // The whole record is folded again with the shelf among its fields.
    return foldSearchRecord(productSearchFields(product.product()));
}

QString productListEmptyText(ProductListTab tab, bool narrow, bool searching) {
    if (!narrow)
        return QStringLiteral("لا توجد أصناف أو خدمات");
    if (searching)
        return QStringLiteral("لا توجد نتائج");
    switch (tab) {
    case ProductListTab::products:
        return QStringLiteral("لا توجد أصناف");
    case ProductListTab::services:
        return QStringLiteral("لا توجد خدمات");
    case ProductListTab::all:
        break;
    }
    return QStringLiteral("لا توجد أصناف أو خدمات");
}

} // namespace tamvoria
