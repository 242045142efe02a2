// Builds a year of a shop through the real services: products with a carton
// unit and two barcodes and their opening stock, customers and suppliers,
// then sales and purchase invoices posted at once with their payments. The
// choices come from a seeded generator, so two builds with one seed hold the
// same invoices, amounts and balances (only the random row ids differ).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tamvoria::bench {

// The one company of every generated file.
inline const QString kShopTenant = QStringLiteral("bench-shop");

struct ShopSize {
    QString name;
    int invoices = 0;
    int products = 0;
    int customers = 0;
    int suppliers = 0;
    // How many years the invoices spread over, ending with the year below.
    int years = 1;
};

// "small" (1,000 invoices), "large" (200,000), "years3" (the large shop
// over three years: 600,000 invoices, the same catalogue), or "crash" (the
// catalogue of the crash test, no invoices); an empty name for anything else.
ShopSize shopSizeNamed(const QString& name);

// What every product has on hand after its opening stock.
constexpr double kShopOpeningQuantity = 400;

// The barcode of product n (0-based) and of its carton, as the generator gives them.
QString productBarcode(int n);
QString cartonBarcode(int n);

// The cached file of this size and seed under `folder`, built first when
// missing (into a side file renamed at the end, so a broken run leaves no
// half-built set behind). Progress goes to stderr.
QString ensureShopFile(const QString& folder, const ShopSize& size, std::uint64_t seed);

// Builds the set into `path` (a new file), with no cache.
void generateShop(const QString& path, const ShopSize& size, std::uint64_t seed);

// The first moment of the generated year, and the last. A set of several
// years ends with this year too, and begins with shopStart.
QDateTime shopYearStart();
QDateTime shopYearEnd();
QDateTime shopStart(const ShopSize& size);

} // namespace tamvoria::bench
