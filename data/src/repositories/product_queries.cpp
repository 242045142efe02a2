// The read side of the product catalogue: lists and their watches, the single
// product watch, the near-expiry list and the counts above the product list.
// Each is one statement; the counts are aggregated by SQLite, not in memory.
#include "repositories/product_repository.h"

#include "database/app_database.h"

#include <algorithm>

namespace tamvoria {

namespace {

const QString kProductsTable = QStringLiteral("products");

std::vector<Product> productList(AppDatabase& db, const QString& tenantId, bool includeInactive,
                                 const std::optional<QString>& productType) {
    QString where = QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL");
    SqlArgs args{tenantId};
    if (!includeInactive)
        where += QStringLiteral(" AND is_active = 1");
    if (productType && *productType != u"all") {
        where += QStringLiteral(" AND product_type = ?");
        args.emplace_back(*productType);
    }
    return db.products().select(where + QStringLiteral(" ORDER BY name, rowid"), args);
}

} // namespace

std::vector<Product> ProductRepository::getProducts(const QString& tenantId, bool includeInactive,
                                                    const std::optional<QString>& productType) {
    return productList(_db, tenantId, includeInactive, productType);
}

std::unique_ptr<ProductRepository::ProductsWatch>
ProductRepository::watchProducts(const QString& tenantId, const std::optional<QString>& productType) {
    AppDatabase* db = &_db;
    return std::make_unique<ProductsWatch>(_db, QSet<QString>{kProductsTable}, [db, tenantId, productType] {
        return productList(*db, tenantId, false, productType);
    });
}

std::unique_ptr<ProductRepository::ProductWatch> ProductRepository::watchProduct(const QString& productId) {
    AppDatabase* db = &_db;
    return std::make_unique<ProductWatch>(_db, QSet<QString>{kProductsTable}, [db, productId] {
        return db->products().selectOne(QStringLiteral("WHERE id = ?"), {productId});
    });
}

std::vector<Product> ProductRepository::getNearExpiryProducts(const QString& tenantId, int days) {
    const QDateTime limit = _clock.now().addMSecs(qint64(days) * 24 * 3600 * 1000);
    // The active stock goods of the product list, narrowed to those with a date.
    // Dates are whole seconds: the bound keeps every row the exact check below
    // takes, and the dated rows' own index finds them without reading the others
    // (the dashboard asks after every write).
    const qint64 bound = (limit.toMSecsSinceEpoch() + 999) / 1000;
    auto products = _db.products().select(
        QStringLiteral(
            "WHERE tenant_id = ? AND expiry_date IS NOT NULL AND expiry_date <= ? AND deleted_at IS NULL "
            "AND is_active = 1 AND product_type = 'product' ORDER BY name, rowid"),
        {tenantId, bound});
    std::erase_if(products, [&](const Product& p) { return !(*p.expiryDate < limit); });
    std::stable_sort(products.begin(), products.end(),
                     [](const Product& a, const Product& b) { return *a.expiryDate < *b.expiryDate; });
    return products;
}

QStringList ProductRepository::getCategories(const QString& tenantId) {
    // SQLite hands over each distinct stored text once; blanks (any Unicode
    // space) and the order of UTF-16 code units are Qt's to judge. The names
    // are walked on the category index one seek per distinct name (the next
    // name above the last), not one step per product: the counter asks again
    // after every sale, with 50,000 products and a few dozen categories.
    const auto rows = _db.select(
        QStringLiteral("WITH RECURSIVE next_category(category) AS ("
                       " SELECT (SELECT category FROM products WHERE tenant_id = ?1 AND category IS NOT NULL"
                       " AND deleted_at IS NULL AND is_active = 1 ORDER BY category LIMIT 1)"
                       " UNION ALL"
                       " SELECT (SELECT p.category FROM products p WHERE p.tenant_id = ?1"
                       " AND p.category > n.category AND p.deleted_at IS NULL AND p.is_active = 1"
                       " ORDER BY p.category LIMIT 1)"
                       " FROM next_category n WHERE n.category IS NOT NULL)"
                       " SELECT category FROM next_category WHERE category IS NOT NULL"),
        {tenantId});
    QStringList categories;
    categories.reserve(qsizetype(rows.size()));
    for (const auto& row : rows) {
        QString category = row.at(0).toText();
        if (!category.trimmed().isEmpty())
            categories.push_back(std::move(category));
    }
    std::sort(categories.begin(), categories.end()); // QString's < compares UTF-16 code units
    return categories;
}

ProductStats ProductRepository::getProductStats(const QString& tenantId) {
    const auto rows = _db.select(
        QStringLiteral("SELECT COUNT(CASE WHEN product_type = 'product' THEN 1 END), "
                       "COUNT(CASE WHEN product_type = 'service' THEN 1 END), "
                       "COUNT(CASE WHEN is_active = 1 THEN 1 END), "
                       "COUNT(CASE WHEN product_type = 'product' AND track_inventory = 1 "
                       "AND reorder_level IS NOT NULL AND stock_quantity <= reorder_level THEN 1 END) "
                       "FROM products WHERE tenant_id = ? AND deleted_at IS NULL"),
        {tenantId});
    const auto& r = rows.at(0);
    return {.productCount = static_cast<int>(r.at(0).toInt()),
            .serviceCount = static_cast<int>(r.at(1).toInt()),
            .activeCount = static_cast<int>(r.at(2).toInt()),
            .lowStockCount = static_cast<int>(r.at(3).toInt())};
}

} // namespace tamvoria
