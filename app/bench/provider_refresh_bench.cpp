// How long the figures a dashboard shows take to follow a sale: a supermarket
// of 50,000 products and 200,000 invoices, the figures observed in the
// container as the screens observe them, a five-line sale committed through the
// container's invoice service, and the time from its commit until every figure
// has its new value. The history is written with bulk SQL once into a file kept
// in the build folder; each run works on a copy in /dev/shm (or TMPDIR).
#include "bench_event_loop.h"
#include "signed_in_shop.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "providers/auth_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "repositories/account_repository.h"
#include "repositories/transaction_repository.h"
#include "services/invoice_service.h"
#include "services/stock_service.h"
#include "services/system_ledger.h"
#include "tables/tenants.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace tamvoria;

namespace provider_refresh_bench {

constexpr int kProducts = 50000;
constexpr int kCustomers = 2000;
constexpr int kInvoices = 200000;
const QString kTenant = QStringLiteral("bench-tenant");
const QDateTime kNow{QDate(2025, 12, 30), QTime(18, 0), Qt::LocalTime};

QString productId(int i) {
    return QStringLiteral("p%1").arg(i, 6, 10, QChar(u'0'));
}
QString customerId(int i) {
    return QStringLiteral("c%1").arg(i, 5, 10, QChar(u'0'));
}

// The history: products with stock and a category each, customers, two years of
// invoices of two lines (one in twenty a purchase, one sale in ten still owed,
// with its debt), and the opening stock booked, as a shop has after its first day.
void writeHistory(const QString& path) {
    auto db = AppDatabase::forPath(path);
    const qint64 t0 = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::LocalTime).toSecsSinceEpoch();
    const auto series = [](int n) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(n - 1);
    };
    db->saveTenant(TenantsCompanion()
                       .set(&Tenant::id, kTenant)
                       .set(&Tenant::companyName, QStringLiteral("Supermarket"))
                       .set(&Tenant::currency, QStringLiteral("SDG"))
                       .set(&Tenant::createdAt, QDateTime::fromSecsSinceEpoch(t0))
                       .set(&Tenant::updatedAt, QDateTime::fromSecsSinceEpoch(t0)));
    db->setSetting(QStringLiteral("current_tenant_id"), kTenant);
    db->transaction([&] {
        db->execute(
            series(kProducts) +
                QStringLiteral(
                    "INSERT INTO products (id, tenant_id, product_type, code, name, name_ar, category, "
                    "unit_price, cost_price, barcode, stock_quantity, reorder_level, created_at, "
                    "updated_at) "
                    "SELECT printf('p%06d', i), ?, 'product', printf('PRD%05d', i + 1), "
                    "printf('Product %06d', (i * 7919) % ?), printf('صنف %06d', i), "
                    "printf('Aisle %d', i % 40), 10.0 + i % 50, 5.0, printf('62%011d', i), "
                    "100, CASE WHEN i % 100 = 0 THEN 150 END, ?, ? FROM n"),
            {kTenant, kProducts, t0, t0});
        db->execute(series(kProducts) +
                        QStringLiteral("INSERT INTO inventory_items (id, tenant_id, sku, name, quantity, "
                                       "unit_cost, created_at, updated_at) "
                                       "SELECT printf('p%06d', i), ?, printf('PRD%05d', i + 1), "
                                       "printf('Product %06d', i), 100, 5.0, ?, ? FROM n"),
                    {kTenant, t0, t0});
        db->execute(series(kCustomers) +
                        QStringLiteral("INSERT INTO contacts (id, tenant_id, name, contact_type, created_at, "
                                       "updated_at) "
                                       "SELECT printf('c%05d', i), ?, printf('Customer %05d', i), "
                                       "CASE WHEN i % 10 = 0 THEN 'vendor' ELSE 'customer' END, ?, ? FROM n"),
                    {kTenant, t0, t0});
        // Dated every 300 s from 1 January 2024: 200,000 of them reach into December 2025.
        db->execute(
            series(kInvoices) +
                QStringLiteral(
                    "INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, invoice_type, "
                    "invoice_date, subtotal, total_amount, paid_amount, status, debt_id, created_at, "
                    "updated_at) "
                    "SELECT printf('inv%06d', i), ?, printf('c%05d', (i * 37) % ?), "
                    "CASE WHEN i % 20 = 0 THEN printf('BILL-2024-%06d', i) ELSE printf('INV-2024-%06d', i) "
                    "END, "
                    "CASE WHEN i % 20 = 0 THEN 'purchase' ELSE 'sales' END, ? + i * 300, 50, 50, "
                    "CASE WHEN i % 10 = 1 THEN 0 ELSE 50 END, CASE WHEN i % 10 = 1 THEN 'pending' ELSE "
                    "'paid' END, "
                    "CASE WHEN i % 10 = 1 THEN printf('debt%06d', i) END, ? + i * 300, ? + i * 300 FROM n"),
            {kTenant, kCustomers, t0, t0, t0});
        db->execute(
            QStringLiteral(
                "INSERT INTO invoice_lines (id, invoice_id, item_id, description, quantity, unit_price, "
                "inventory_quantity, line_total, line_order) "
                "SELECT id || '-l' || k, id, printf('p%06d', (CAST(substr(id, 4) AS INTEGER) * 31 + k) % ?), "
                "'item', 1, 25, 1, 25, k FROM invoices, (SELECT 0 AS k UNION ALL SELECT 1)"),
            {kProducts});
        db->execute(
            QStringLiteral("INSERT INTO debts (id, tenant_id, contact_id, debt_type, original_amount, "
                           "remaining_amount, currency, debt_date, status, created_at, updated_at) "
                           "SELECT debt_id, tenant_id, contact_id, 'receivable', 50, 50, 'SDG', "
                           "invoice_date, 'open', created_at, updated_at FROM invoices "
                           "WHERE debt_id IS NOT NULL"));
    });
    FixedClock clock{kNow};
    AccountRepository accounts(*db, clock);
    TransactionRepository transactions(*db, clock);
    SystemLedger ledger(*db, accounts, transactions);
    ensureInventoryLedgerInitialized(*db, ledger, clock, kTenant);
    db->execute(QStringLiteral("ANALYZE"));
}

// The history file, written on first use into the build folder and kept.
QString historyFile() {
    const QString dir = QStringLiteral(TAMVORIA_BENCH_CACHE_DIR);
    const QString path = dir + QStringLiteral("/provider_refresh_v2.db");
    if (!QFile::exists(path)) {
        QDir().mkpath(dir);
        const QString partial = path + QStringLiteral(".partial");
        QFile::remove(partial);
        writeHistory(partial);
        QFile::rename(partial, path);
    }
    return path;
}


// A container over a fresh copy of the history, signed in to its company.
struct Shop {
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/tamvoria-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/tamvoria-XXXXXX")};
    MemoryPreferenceStore prefs;
    FixedClock clock{kNow};
    bench::UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;

    Shop() {
        const QString path = dir.filePath(QStringLiteral("shop.db"));
        QFile::copy(historyFile(), path);
        container = bench::signedInContainer(path, prefs, clock, accounts, kTenant, {},
                                             QStringLiteral("Supermarket"));
    }
    ~Shop() { container.reset(); }
};

// One observed value: settled again since the mark when a settled state arrived after it.
struct Observed {
    ProviderSubscription subscription;
    bool settled = false;
};

template <class P>
void observe(ProviderContainer& c, const P& provider, std::vector<std::unique_ptr<Observed>>& out) {
    auto observed = std::make_unique<Observed>();
    Observed* raw = observed.get();
    observed->subscription = c.listen(provider, [raw](const auto& v) {
        if (!v.isLoading())
            raw->settled = true;
    });
    raw->settled = !c.read(provider).isLoading();
    out.push_back(std::move(observed));
}

} // namespace provider_refresh_bench

// Time from a committed five-line sale to the figures of a dashboard (invoice,
// product and contact statistics, debt totals, product categories) all showing
// it. With list:1 the invoice list (all 200,000 rows) is observed as well.
static void BM_SaleToRefreshedDashboard(benchmark::State& state) {
    using namespace provider_refresh_bench;
    Shop shop;
    ProviderContainer& c = *shop.container;
    std::vector<std::unique_ptr<Observed>> observed;
    observe(c, invoiceStatsProvider, observed);
    observe(c, productStatsProvider, observed);
    observe(c, contactStatsProvider, observed);
    observe(c, debtTotalsProvider, observed);
    observe(c, productCategoriesProvider, observed);
    if (state.range(0))
        observe(c, invoicesProvider, observed);
    const auto allSettled = [&] {
        return std::all_of(observed.begin(), observed.end(), [](const auto& o) { return o->settled; });
    };
    if (!bench::turnUntil(allSettled, 60000, 50)) {
        state.SkipWithError("the figures never settled");
        return;
    }

    AppDatabase& db = c.read(databaseProvider);
    InvoiceService& invoices = c.read(invoiceServiceProvider);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pickProduct(1, kProducts - 1);
    // Every tenth contact is a vendor; sales go to the others.
    std::uniform_int_distribution<int> pickCustomer(0, kCustomers / 10 - 1);
    std::uniform_int_distribution<int> pickShelf(1, 9);
    double saleMs = 0;
    for (auto _ : state) {
        std::vector<InvoiceLineInput> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back({.productId = productId(pickProduct(random)),
                             .description = QStringLiteral("item"),
                             .quantity = 1,
                             .unitPrice = 12.5});
        const double salesBefore = c.read(invoiceStatsProvider).value().salesTotal;
        for (auto& o : observed)
            o->settled = false;
        QElapsedTimer sale;
        sale.start();
        // As a screen sells: on the handle's worker, the answer back as a future.
        auto sold = db.run([&invoices, lines = std::move(lines),
                            customer = customerId(pickCustomer(random) * 10 + pickShelf(random)),
                            now = shop.clock.now()] {
            return invoices.createSalesInvoice({.customerId = customer,
                                                .currency = QStringLiteral("SDG"),
                                                .invoiceDate = now,
                                                .lines = lines,
                                                .tenantId = kTenant});
        });
        sold.waitForFinished();
        saleMs += sale.nsecsElapsed() / 1e6;
        QElapsedTimer refresh;
        refresh.start();
        const bool refreshed = bench::turnUntil(
            [&] { return allSettled() && c.read(invoiceStatsProvider).value().salesTotal > salesBefore; },
            60000, 50);
        state.SetIterationTime(refresh.nsecsElapsed() / 1e9);
        if (!refreshed) {
            state.SkipWithError("the figures did not follow the sale");
            break;
        }
    }
    state.counters["sale_ms"] = benchmark::Counter(saleMs / double(state.iterations()));
}
BENCHMARK(BM_SaleToRefreshedDashboard)
    ->ArgName("list")
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
// The whole list is read again after each sale: seconds, hence few rounds.
BENCHMARK(BM_SaleToRefreshedDashboard)
    ->ArgName("list")
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
