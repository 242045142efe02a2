// The till's two hot paths on a supermarket's data: posting a five-line sale
// (stock out at cost, the sales entry, the debt, the status, in one
// transaction) over a year of 100,000 invoices, and a scanned barcode resolved
// to its product and default price. The file lives in TMPDIR: on a disk most
// of a posting's time is the commit's flush, TMPDIR=/dev/shm shows the rest.
#include "catalogue_bench_fixture.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/invoice_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "services/invoice_service.h"
#include "services/pricing.h"
#include "services/stock_service.h"
#include "services/system_ledger.h"

#include <benchmark/benchmark.h>

#include <random>

using tamvoria::bench::BusyCatalogue;
using namespace tamvoria;

namespace {

// The catalogue with a customer and a year of sales numbered up to
// INV-2025-100000, so that every new number is worked out over them.
struct BusyShop {
    // Also the recursion limit of the seeding query and the highest invoice number. The padding to
    // five digits is a minimum, so the last one prints as INV-2025-100000 with six.
    static constexpr int kInvoices = 100000;
    // Declared ahead of the repositories because members are built in declaration order and they
    // are handed this clock. Its date lies after the last seeded invoice: 100,000 steps of 300
    // seconds from 1 January end on 14 December.
    FixedClock clock{QDateTime(QDate(2025, 12, 30), QTime(18, 0), Qt::LocalTime)};
    ProductRepository products;
    InventoryRepository inventory;
    AccountRepository accounts;
    TransactionRepository transactions;
    ContactRepository contacts;
    InvoiceRepository invoices;
    // Must stay below the repositories, which its initializer takes as arguments. The order of the
    // initializer list does not decide this, the order of declaration does.
    InvoiceService service;
    QString customer;

    // The catalogue is built first, as the argument of the shop's constructor. Both benchmarks use
    // this one shop, so sales posted by one are still in the database when the other runs.
    static BusyShop& instance() {
        static BusyShop shop(BusyCatalogue::instance());
        return shop;
    }

  private:
    explicit BusyShop(BusyCatalogue& catalogue)
        : products(*catalogue.db, clock), inventory(*catalogue.db, clock), accounts(*catalogue.db, clock),
          transactions(*catalogue.db, clock), contacts(*catalogue.db, clock), invoices(*catalogue.db, clock),
          service(*catalogue.db, clock,
                  {.accounts = accounts,
                   .contacts = contacts,
                   .inventory = inventory,
                   .invoices = invoices,
                   .products = products,
                   .transactions = transactions}) {
        AppDatabase& db = *catalogue.db;
        // Created before the bulk insert because the seeded invoices and the timed sales all carry
        // this id as their contact.
        customer = contacts
                       .createContact({.tenantId = catalogue.tenant,
                                       .name = QStringLiteral("Walk-in account"),
                                       .contactType = QStringLiteral("customer")})
                       .id;
        const qint64 t0 = QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::LocalTime).toSecsSinceEpoch();
        db.transaction([&] {
            // The recursive query counts from 1 to the first bound value, and the other values
            // follow in the order of their question marks: tenant, customer, then t0 three times.
            // Rows are written as already paid, 50 of 50.
            db.execute(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, invoice_type, "
                    "invoice_date, subtotal, total_amount, paid_amount, status, created_at, updated_at) "
                    "SELECT printf('inv%06d', i), ?, ?, printf('INV-2025-%05d', i), 'sales', ? + i * 300, "
                    "50, 50, 50, 'paid', ? + i * 300, ? + i * 300 FROM n"),
                {kInvoices, catalogue.tenant, customer, t0, t0, t0});
            // Gives each invoice two lines of 25, which add up to its total of 50. The digits of
            // the id choose the products: inv000002 yields 2 * 31 + k, so 62 and 63, before the
            // remainder keeps them within the catalogue.
            db.execute(
                QStringLiteral(
                    "INSERT INTO invoice_lines (id, invoice_id, item_id, description, quantity, unit_price, "
                    "inventory_quantity, line_total, line_order) "
                    "SELECT id || '-l' || k, id, printf('p%06d', (CAST(substr(id, 4) AS INTEGER) * 31 + k) % "
                    "?), 'item', 1, "
                    "25, 1, 25, k FROM invoices, (SELECT 0 AS k UNION ALL SELECT 1) WHERE tenant_id = ?"),
                {BusyCatalogue::kProducts, catalogue.tenant});
        });
        // Runs after the bulk load so that the query planner's statistics describe the full
        // tables.
        db.execute(QStringLiteral("ANALYZE"));
        SystemLedger ledger(db, accounts, transactions);
        ensureInventoryLedgerInitialized(db, ledger, clock, catalogue.tenant);
    }
};

} // namespace

static void BM_PostFiveLineSale(benchmark::State& state) {
    auto& catalogue = BusyCatalogue::instance();
    auto& shop = BusyShop::instance();
    // A fixed seed replays the same picks whenever the library calls this function again to settle
    // the iteration count.
    std::mt19937 random(7);
    // Never the best seller, whose stock card another benchmark reads.
    std::uniform_int_distribution<int> pick(1, BusyCatalogue::kProducts - 1);
    // Timing starts here, so building the catalogue and the shop above is not measured. The table
    // grows by one invoice with each pass.
    for (auto _ : state) {
        // Built anew in each pass because the call below moves the vector away.
        std::vector<InvoiceLineInput> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back({.productId = BusyCatalogue::productId(pick(random)),
                             .description = QStringLiteral("item"),
                             .quantity = 1,
                             .unitPrice = 12.5,
                             .taxPercent = 5});
        const Invoice sold = shop.service.createSalesInvoice({.customerId = shop.customer,
                                                              .currency = QStringLiteral("SDG"),
                                                              .invoiceDate = shop.clock.now(),
                                                              .lines = std::move(lines),
                                                              .tenantId = catalogue.tenant});
        // No payment is passed with the sale, so it is expected to stay open, unlike the seeded
        // invoices.
        if (sold.status != u"pending")
            state.SkipWithError("the sale was not posted");
        benchmark::DoNotOptimize(sold);
    }
}
// Wall time is used because waiting for the disk at commit costs hardly any processor time and
// would otherwise go uncounted.
BENCHMARK(BM_PostFiveLineSale)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ScanBarcodeWithSalePrice(benchmark::State& state) {
    auto& catalogue = BusyCatalogue::instance();
    auto& shop = BusyShop::instance();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, BusyCatalogue::kProducts - 1);
    for (auto _ : state) {
        const int i = pick(random);
        // Parity picks the kind of code, so about half the scans take each path: product 7 is
        // looked up by its main barcode, product 8 by its carton's. The unit of the match then
        // goes into the price lookup.
        const QString code = i % 2 ? BusyCatalogue::mainBarcode(i) : BusyCatalogue::cartonBarcode(i);
        const auto match = shop.products.findByBarcode(catalogue.tenant, code);
        if (!match)
            state.SkipWithError("barcode not found");
        const double price = salePriceFor(match->product, QStringLiteral("retail"), match->unit);
        benchmark::DoNotOptimize(price);
    }
}
BENCHMARK(BM_ScanBarcodeWithSalePrice)->Unit(benchmark::kMicrosecond)->UseRealTime();
