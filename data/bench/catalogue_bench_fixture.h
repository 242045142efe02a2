// A supermarket's catalogue: 50,000 products, each with a main barcode, a
// carton unit with a barcode of its own and an inventory item, and a year of
// 1,000,000 stock movements, one product in twenty of them on a best seller.
// Rows are generated inside SQLite; built once per run.
#pragma once

#include "database/app_database.h"

#include <QTemporaryDir>
#include "../../bench/shared_fixture.h"

namespace tamvoria::bench {

// Fills a temporary SQLite file with products, units, barcodes, stock items and movements, all
// derived from a row number, and hands out the one instance. The same number gives a product its
// id and barcodes in every table, so benchmarks can compute a key instead of querying for it. The
// static helpers must therefore format exactly as the printf calls in the constructor's SQL do.
struct BusyCatalogue {
    // Read from the environment at program start. It must be positive: the SQL divides by it, and
    // random picks go up to one less.
    static inline const int kProducts = qEnvironmentVariableIsSet("TAMVORIA_BENCH_PRODUCTS")
                                            ? qEnvironmentVariableIntValue("TAMVORIA_BENCH_PRODUCTS")
                                            : 50000;
    static inline const int kMovements = qEnvironmentVariableIsSet("TAMVORIA_BENCH_MOVEMENTS")
                                             ? qEnvironmentVariableIntValue("TAMVORIA_BENCH_MOVEMENTS")
                                             : 1000000;
    // The last of a million movements falls 30,999,969 seconds after the start, just under 359
    // days, so a one-year card covers them all.
    static constexpr int kSecondsBetweenMovements = 31; // a million of them span a year
    // Declared before the database so that it is destroyed after it: the file is let go before its
    // folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QString tenant = QStringLiteral("bench-tenant");
    // Must stay equal to the id written literally in the movements statement.
    QString bestSeller = QStringLiteral("p000000");
    QDateTime start{QDate(2024, 1, 1), QTime(8, 0), Qt::LocalTime};

    static BusyCatalogue& instance() {
        static BusyCatalogue* const catalogue = tamvoria::bench::keepForTheRun(new BusyCatalogue);
        return *catalogue;
    }
    static QString productId(int i) { return QStringLiteral("p%1").arg(i, 6, 10, QChar(u'0')); }
    // Two digits of prefix and eleven of number: product 7 gives 6200000000007, and its carton
    // 6300000000007.
    static QString mainBarcode(int i) { return QStringLiteral("62%1").arg(i, 11, 10, QChar(u'0')); }
    static QString cartonBarcode(int i) { return QStringLiteral("63%1").arg(i, 11, 10, QChar(u'0')); }

  private:
    BusyCatalogue() {
        db = AppDatabase::forPath(dir.filePath(QStringLiteral("catalogue.db")));
        const qint64 t0 = start.toSecsSinceEpoch();
        // Yields 0 to n - 1: series(3) stops at i < 2 and gives 0, 1, 2. The limit is filled in
        // before the INSERT text is appended, so arg() does not touch printf's percent signs.
        const auto series = [](int n) {
            return QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                .arg(n - 1);
        };
        // One transaction for all five loads, so SQLite commits once.
        db->transaction([&] {
            // Multiplying by 7919, which shares no factor with 50,000, puts the names in another
            // order than the ids without repeating one: product 1 is named Product 007919.
            db->execute(
                series(kProducts) +
                    QStringLiteral(
                        "INSERT INTO products (id, tenant_id, product_type, code, name, name_ar, "
                        "category, unit_price, cost_price, barcode, stock_quantity, created_at, updated_at) "
                        "SELECT printf('p%06d', i), ?, 'product', printf('PRD%05d', i + 1), "
                        "printf('Product %06d', (i * 7919) % ?), printf('صنف %06d', i), "
                        "printf('Aisle %d', i % 40), 10.0 + i % 50, 5.0, printf('62%011d', i), 100, ?, ? "
                        "FROM n"),
                {tenant, kProducts, t0, t0});
            db->execute(series(kProducts) +
                            QStringLiteral("INSERT INTO product_units (id, product_id, unit_name, factor, "
                                           "sale_price, sort_order, created_at) "
                                           "SELECT printf('u%06d', i), printf('p%06d', i), 'carton', 24, "
                                           "200.0, 0, ? FROM n"),
                        {t0});
            // The carton's code is stored here, while the main barcode sits in the product's own
            // row.
            db->execute(
                series(kProducts) +
                    QStringLiteral("INSERT INTO product_barcodes (id, tenant_id, product_id, barcode, "
                                   "unit_name, created_at) "
                                   "SELECT printf('b%06d', i), ?, printf('p%06d', i), "
                                   "printf('63%011d', i), 'carton', ? FROM n"),
                {tenant, t0});
            // The item takes the product's id, which is how movements, keyed by item, belong to a
            // product.
            db->execute(series(kProducts) +
                            QStringLiteral("INSERT INTO inventory_items (id, tenant_id, sku, name, quantity, "
                                           "unit_cost, created_at, updated_at) "
                                           "SELECT printf('p%06d', i), ?, printf('PRD%05d', i + 1), "
                                           "printf('Product %06d', i), 100, 5.0, ?, ? FROM n"),
                        {tenant, t0, t0});
            // Every twentieth movement goes to the best seller and the rest are spread by the same
            // multiplier. Movement 1 takes 2 units out of p007919, 31 seconds after the start.
            db->execute(
                series(kMovements) +
                    QStringLiteral(
                        "INSERT INTO inventory_movements (id, item_id, movement_type, quantity, "
                        "unit_cost, balance_after, reason, reference, movement_date, created_at) "
                        "SELECT printf('m%07d', i), "
                        "CASE WHEN i % 20 = 0 THEN 'p000000' ELSE printf('p%06d', (i * 7919) % ?) END, "
                        "CASE WHEN i % 3 = 0 THEN 'in' ELSE 'out' END, 1 + i % 5, 5.0, 100, "
                        "CASE WHEN i % 3 = 0 THEN 'purchase' ELSE 'sale' END, printf('INV-%07d', i), "
                        "? + i * ?, ? + i * ? FROM n"),
                {kProducts, t0, kSecondsBetweenMovements, t0, kSecondsBetweenMovements});
        });
        // Run after the load, so the query planner's statistics describe the full tables.
        db->execute(QStringLiteral("ANALYZE"));
    }
};

} // namespace tamvoria::bench
