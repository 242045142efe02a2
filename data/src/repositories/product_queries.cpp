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

bool ProductListRow::operator==(const ProductListRow& other) const {
    return rowid == other.rowid &&
           (kept == other.kept || (kept && other.kept && *kept == other.kept->product()));
}

std::vector<ProductListRow> ProductRepository::getProductListRows(const QString& tenantId,
                                                                  const std::vector<qint64>* rowids,
                                                                  std::optional<int> limit) {
    // Whole rows, streamed one at a time into the shared rows: a list of
    // 50,000 products never holds the statement's rows beside its own.
    const QString base = QStringLiteral("SELECT rowid AS list_rowid, * FROM products WHERE tenant_id = ? AND "
                                        "deleted_at IS NULL AND is_active = 1");
    std::vector<ProductListRow> out;
    const auto readAll = [&](const QString& sql, const SqlArgs& args) {
        std::vector<int> columns;
        _db.withConnection([&](SqliteConnection& connection) {
            connection.selectEach(sql, args, [&](ResultRow& r) {
                if (columns.empty())
                    columns = Product::schema().resultIndices(r.names(), {});
                Product product;
                Product::schema().readInto(&product, r, columns);
                const qint64 rowid = r.at(0).toInt();
                out.push_back({rowid, _listRows->share(rowid, std::move(product))});
                return true;
            });
        });
    };
    if (!rowids && limit) {
        readAll(base + QStringLiteral(" ORDER BY name, rowid LIMIT ?"), {tenantId, qint64(*limit)});
        return out;
    }
    if (!rowids) {
        // Room for every row at once (off the list's index): growing the vector would copy them.
        out.reserve(size_t(_db.select(QStringLiteral("SELECT COUNT(*) FROM products WHERE tenant_id = ? "
                                                     "AND deleted_at IS NULL AND is_active = 1"),
                                      {tenantId})
                               .at(0)
                               .at(0)
                               .toInt()));
        readAll(base + QStringLiteral(" ORDER BY name, rowid"), {tenantId});
        return out;
    }
    // The rows asked for, a few hundred bound values at a time.
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < rowids->size(); from += kChunk) {
        const size_t to = std::min(rowids->size(), from + kChunk);
        SqlArgs args{tenantId};
        QStringList marks;
        for (size_t i = from; i < to; ++i) {
            args.emplace_back((*rowids)[i]);
            marks << QStringLiteral("?");
        }
        readAll(base + QStringLiteral(" AND rowid IN (") + marks.join(u',') + u')', args);
    }
    return out;
}

std::vector<qint64> ProductRepository::getProductListOrder(const QString& tenantId) {
    const auto rows =
        _db.select(QStringLiteral("SELECT rowid FROM products WHERE tenant_id = ? "
                                  "AND deleted_at IS NULL AND is_active = 1 ORDER BY name, rowid"),
                   {tenantId});
    std::vector<qint64> out;
    out.reserve(rows.size());
    for (const auto& row : rows)
        out.push_back(row.at(0).toInt());
    return out;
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
    // One statement, one snapshot; each half is read off its own index.
    const auto rows = _db.select(
        QStringLiteral("SELECT COUNT(CASE WHEN product_type = 'product' THEN 1 END), "
                       "COUNT(CASE WHEN product_type = 'service' THEN 1 END), "
                       "COUNT(CASE WHEN is_active = 1 THEN 1 END), "
                       "(SELECT COUNT(*) FROM products WHERE tenant_id = ?1 AND deleted_at IS NULL "
                       "AND reorder_level IS NOT NULL AND product_type = 'product' AND track_inventory = 1 "
                       "AND stock_quantity <= reorder_level) "
                       "FROM products WHERE tenant_id = ?1 AND deleted_at IS NULL"),
        {tenantId});
    const auto& r = rows.at(0);
    return {.productCount = static_cast<int>(r.at(0).toInt()),
            .serviceCount = static_cast<int>(r.at(1).toInt()),
            .activeCount = static_cast<int>(r.at(2).toInt()),
            .lowStockCount = static_cast<int>(r.at(3).toInt())};
}

} // namespace tamvoria
