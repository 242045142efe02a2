// The shop generator. Writes are batched in outer transactions of a few
// hundred documents (each service call is then a savepoint inside), so
// building the large year costs the services' work and not one disk flush
// per invoice; the figures of single postings come from the benchmarks.
#include "shop_generator.h"

#include "bench_shop.h"
#include "connection/native/sqlite_connection.h"
#include "tables/contact_rules.h"
#include "tables/tenants.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <random>

namespace tamvoria::bench {

namespace {

// Bump when the generated documents or the indexes a writing handle makes change,
// so an older cached file is not reused.
constexpr int kShopFileVersion = 4;
// The number of products or invoices written in one outer transaction. The progress conditions
// below count batches, so a new value also changes how often they print.
constexpr int kBatch = 500;

// Product n takes word n % 16, so product 16 starts the list again. The running number added in
// writeProducts keeps the full names distinct.
const char16_t* const kGoods[] = {u"حليب",  u"أرز",     u"سكر", u"شاي", u"قهوة", u"زيت",    u"دقيق", u"عدس",
                                  u"صابون", u"معكرونة", u"تمر", u"جبن", u"عصير", u"بسكويت", u"ملح",  u"فول"};

// The one source of chance for a whole build. The standard fixes the output of mt19937_64 but not
// that of its distributions, so taking the remainder here gives the same choices with any standard
// library. An added, dropped or reordered draw changes everything drawn after it.
class ShopDice {
  public:
    explicit ShopDice(std::uint64_t seed) : _rng(seed) {}
    // Gives 0 to n - 1. n must be above zero, as the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(_rng() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::mt19937_64 _rng;
};

// What the invoices draw from. Contacts are kept as ids only, but products whole, because the
// lines copy their name, prices and tax rate. Products stand in the order of their number, so
// position n is product n.
struct ShopParties {
    std::vector<QString> customers, suppliers;
    std::vector<Product> products;
};

// The company as the setup wizard leaves it: its record and its default
// warehouse, which every stock item then stands in.
void writeTenant(BenchShop& shop, const QDateTime& when) {
    shop.db->saveTenant(TenantsCompanion()
                            .set(&Tenant::id, kShopTenant)
                            .set(&Tenant::companyName, QStringLiteral(u"سوبرماركت النيل"))
                            .set(&Tenant::currency, QStringLiteral("SDG"))
                            .set(&Tenant::createdAt, when)
                            .set(&Tenant::updatedAt, when));
    shop.inventory.createWarehouse({.code = QStringLiteral("WH-01"),
                                    .isDefault = true,
                                    .name = QStringLiteral("Main Warehouse"),
                                    .nameAr = QStringLiteral(u"المستودع الرئيسي"),
                                    .tenantId = kShopTenant});
}

// Takes one draw per product, for its price. The number of products therefore decides where in the
// sequence the invoices begin, and two sizes with the same seed do not share their invoices.
void writeProducts(BenchShop& shop, ShopDice& dice, const ShopSize& size, ShopParties& parties) {
    for (int start = 0; start < size.products; start += kBatch) {
        shop.db->transaction([&] {
            for (int n = start; n < std::min(size.products, start + kBatch); ++n) {
                const QString good = QString::fromUtf16(kGoods[n % std::size(kGoods)]);
                // Prices in piastres, so every amount the invoices carry is exact in fils.
                const double price = (200 + dice.below(20000)) / 100.0;
                // Cost is 70 percent of the price, rounded to two decimals: a price of 10.50 gives
                // 735 / 100 = 7.35.
                const double cost = std::round(price * 70) / 100.0;
                const Product created = shop.products.createProduct(
                    {.barcode = productBarcode(n),
                     .category = QStringLiteral(u"قسم %1").arg(n % 40 + 1),
                     // Typed in, as a shop importing its list does: the code
                     // the form proposes is worked out over every code held.
                     .code = QStringLiteral("PRD%1").arg(n + 1, 5, 10, QChar(u'0')),
                     .name = QStringLiteral("Item %1").arg(n + 1),
                     .nameAr = QStringLiteral(u"%1 صنف %2").arg(good).arg(n + 1),
                     .tenantId = kShopTenant,
                     .costPrice = cost,
                     .taxRate = n % 4 == 0 ? 5.0 : 0.0,
                     .unitPrice = price});
                shop.products.saveUnitsAndBarcodes(
                    created, {{.barcode = cartonBarcode(n), .unitName = QStringLiteral("carton")}},
                    {{.unitName = QStringLiteral("carton"), .factor = 12}});
                shop.stock.recordOpeningStock(created, kShopOpeningQuantity, cost);
                // Read again after the unit and stock calls, so the list holds the product as
                // stored by then and not as createProduct returned it. The result is dereferenced
                // unchecked, so the product must be found.
                parties.products.push_back(*shop.products.getProduct(created.id));
            }
        });
        // One line every 20 batches, that is every 10,000 products; the small set prints none
        // here.
        if ((start / kBatch) % 20 == 19)
            std::fprintf(stderr, "  %d of %d products\n", start + kBatch, size.products);
    }
}

// Uses no dice, so the number of contacts does not move the price draws that follow. It does
// change which contact a later draw picks.
void writeContacts(BenchShop& shop, const ShopSize& size, ShopParties& parties) {
    shop.db->transaction([&] {
        for (int n = 0; n < size.customers; ++n)
            parties.customers.push_back(shop.contacts
                                            .createContact({.tenantId = kShopTenant,
                                                            .name = QStringLiteral(u"زبون %1").arg(n + 1),
                                                            .contactType = contact_type::customer.toString()})
                                            .id);
        for (int n = 0; n < size.suppliers; ++n)
            parties.suppliers.push_back(shop.contacts
                                            .createContact({.tenantId = kShopTenant,
                                                            .name = QStringLiteral(u"مورد %1").arg(n + 1),
                                                            .contactType = contact_type::vendor.toString()})
                                            .id);
    });
}

// Most products sell a little all year; one in fifty is a best seller.
const Product& pickProduct(ShopDice& dice, const ShopParties& parties) {
    // The list must not be empty, since both draws below divide by a number taken from it.
    const int count = static_cast<int>(parties.products.size());
    // One pick in five goes to a best seller, a product whose position is a multiple of 50. With
    // 50,000 products the draw gives 0 to 999, so positions 0 to 49,950. Below 50 products the max
    // leaves one choice, position 0.
    if (dice.chance(20))
        return parties.products[static_cast<std::size_t>(dice.below(std::max(1, count / 50)) * 50 % count)];
    // The other picks run over the whole list, best sellers included.
    return parties.products[static_cast<std::size_t>(dice.below(count))];
}

// Draws in a fixed order: the number of lines, then product and quantity for each line, then the
// customer, then the payment. Picks are independent, so one product can stand on two lines of the
// same sale.
void writeSale(BenchShop& shop, ShopDice& dice, const ShopParties& parties) {
    std::vector<InvoiceLineInput> lines;
    const int count = 3 + dice.below(5); // five on average
    for (int i = 0; i < count; ++i) {
        const Product& p = pickProduct(dice, parties);
        lines.push_back({.productId = p.id,
                         .description = p.nameAr.value_or(p.name),
                         .quantity = double(1 + dice.below(3)),
                         .unitPrice = p.unitPrice,
                         .taxPercent = p.taxRate});
    }
    const Invoice sale = shop.service.createSalesInvoice(
        {.customerId = parties.customers[static_cast<std::size_t>(dice.below(int(parties.customers.size())))],
         .currency = QStringLiteral("SDG"),
         .invoiceDate = shop.clock.now(),
         .lines = std::move(lines),
         .tenantId = kShopTenant});
    // One draw decides the payment: 0 to 69 pays in full, 70 to 84 pays half, and 85 to 99 leaves
    // the sale unpaid. Half is rounded to two decimals: a total of 20.50 gives 1025 / 100 = 10.25.
    const int paid = dice.below(100);
    if (paid < 70)
        shop.service.recordPayment(sale.id, QStringLiteral("cash"), kShopTenant, sale.totalAmount);
    else if (paid < 85)
        shop.service.recordPayment(sale.id, QStringLiteral("cash"), kShopTenant,
                                   std::round(sale.totalAmount * 50) / 100.0);
}

// Has 2 to 9 lines at cost price. Quantities are 12, 24, 36 or 48, whole cartons by the factor
// writeProducts saves.
void writePurchase(BenchShop& shop, ShopDice& dice, const ShopParties& parties) {
    std::vector<InvoiceLineInput> lines;
    const int count = 2 + dice.below(8);
    for (int i = 0; i < count; ++i) {
        const Product& p = pickProduct(dice, parties);
        lines.push_back({.productId = p.id,
                         .description = p.nameAr.value_or(p.name),
                         .quantity = double(12 * (1 + dice.below(4))),
                         .unitPrice = p.costPrice});
    }
    const Invoice bought = shop.service.createPurchaseInvoice(
        {.supplierId = parties.suppliers[static_cast<std::size_t>(dice.below(int(parties.suppliers.size())))],
         .currency = QStringLiteral("SDG"),
         .invoiceDate = shop.clock.now(),
         .lines = std::move(lines),
         .tenantId = kShopTenant});
    // The remaining fifth or so stays unpaid, leaving balances owed to suppliers.
    if (dice.chance(80))
        shop.service.recordPayment(bought.id, QStringLiteral("bank"), kShopTenant, bought.totalAmount);
}

} // namespace

void generateShop(const QString& path, const ShopSize& size, std::uint64_t seed) {
    const QDateTime first = shopStart(size);
    BenchShop shop(path, first);
    // Building the set is not what is measured: a large page cache, and the
    // undo journal in memory with no flushes, on this handle only (none of
    // it stays in the file, whose journal mode remains the default).
    shop.db->withConnection([](SqliteConnection& connection) {
        // A negative cache_size counts KiB, so this is 512 MiB. The script has to run before the
        // first batch, because SQLite does not change the journal mode or synchronous setting
        // inside a transaction.
        connection.executeScript(QStringLiteral("PRAGMA cache_size = -524288; PRAGMA temp_store = MEMORY; "
                                                "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF"));
    });
    // The same dice go by reference through the products and then the invoices, so the order of
    // these calls is part of what a seed means.
    ShopDice dice(seed);
    ShopParties parties;
    writeTenant(shop, first);
    writeContacts(shop, size, parties);
    writeProducts(shop, dice, size, parties);
    std::fprintf(stderr, "  %d products and their opening stock written\n", size.products);
    // Invoices spread evenly over the years, one in ten a purchase.
    const qint64 span = first.secsTo(shopYearEnd()) - 3600;
    for (int start = 0; start < size.invoices; start += kBatch) {
        shop.db->transaction([&] {
            for (int n = start; n < std::min(size.invoices, start + kBatch); ++n) {
                // Set before the invoice is written, as both writers date it with
                // shop.clock.now(). Multiplying before dividing, in 64 bits, keeps the spacing
                // even. Over one year the span is 31,496,400 seconds, so invoice 1 of 1,000 falls
                // 31,496 + 60 seconds after the start. The last one stays at least 59 minutes
                // before the year's end.
                shop.clock.set(first.addSecs(span * n / size.invoices + 60));
                if (dice.chance(10))
                    writePurchase(shop, dice, parties);
                else
                    writeSale(shop, dice, parties);
            }
        });
        if ((start / kBatch) % 40 == 39)
            std::fprintf(stderr, "  %d of %d invoices\n", start + kBatch, size.invoices);
    }
}

// Names match exactly, case included. The years3 set has three times the invoices and customers of
// the large one, so each year is as busy.
ShopSize shopSizeNamed(const QString& name) {
    if (name == u"small")
        return {.name = name, .invoices = 1000, .products = 2000, .customers = 50, .suppliers = 10};
    if (name == u"large")
        return {.name = name, .invoices = 200000, .products = 50000, .customers = 2000, .suppliers = 60};
    if (name == u"years3")
        return {.name = name, .invoices = 600000, .products = 50000, .customers = 6000, .suppliers = 60, .years = 3};
    if (name == u"crash")
        return {.name = name, .invoices = 0, .products = 200, .customers = 5, .suppliers = 1};
    return {};
}

// Pads n to ten digits, 13 in all: 42 gives 6210000000042. The different prefix of cartonBarcode
// keeps the two series from meeting.
QString productBarcode(int n) {
    return QStringLiteral("621%1").arg(n, 10, 10, QChar(u'0'));
}
QString cartonBarcode(int n) {
    return QStringLiteral("631%1").arg(n, 10, 10, QChar(u'0'));
}

QDateTime shopYearStart() {
    return {QDate(2025, 1, 1), QTime(8, 0), Qt::LocalTime};
}
// Counts back from the fixed year: 3 years give 1 - 3 = -2, so 1 January 2023 at 8:00. Zero or
// less counts as one year.
QDateTime shopStart(const ShopSize& size) {
    return shopYearStart().addYears(1 - std::max(1, size.years));
}
QDateTime shopYearEnd() {
    return {QDate(2025, 12, 31), QTime(22, 0), Qt::LocalTime};
}

QString ensureShopFile(const QString& folder, const ShopSize& size, std::uint64_t seed) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(
        QStringLiteral("shop-%1-seed%2-v%3.db").arg(size.name).arg(seed).arg(kShopFileVersion));
    // A file already there is returned unopened; size name, seed and version in its name are all
    // that tell it apart.
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".partial");
    // generateShop needs a new file, so what a broken run left goes first. SQLite finds a rollback
    // journal by the database's name and could take an old one for the new file's.
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    std::fprintf(stderr, "building %s (%d invoices, seed %llu) through the services...\n", qPrintable(path),
                 size.invoices, static_cast<unsigned long long>(seed));
    generateShop(partial, size, seed);
    // The shop is local to generateShop, so it is destroyed before the rename. QFile::rename does
    // not replace an existing file; it fails, and this throws.
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot rename the generated file");
    return path;
}

} // namespace tamvoria::bench
