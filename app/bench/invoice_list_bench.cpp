// The invoice list's reads on the benchmark's shop set (TAMVORIA_SHOP_FILE;
// the small set is built without it), on a copy in the build folder (the
// figures' index is made on it): the first page with the count, a filter
// change, a search keystroke (with its records kept, as after the first
// search), the window read again after a write, the figures, and one invoice
// with its lines as the details read it. Each is what the screen waits for
// before it paints.
#include "database/app_database.h"
#include "repositories/invoice_list_page.h"
#include "repositories/invoice_repository.h"
#include "services/global_search.h"
#include "scratch_folder.h"
#include "shop_generator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

struct InvoiceShop {
    QString path;
    std::unique_ptr<AppDatabase> db;
    FixedClock clock{QDateTime(QDate(2025, 12, 30), QTime(18, 0))};
    std::unique_ptr<InvoiceRepository> invoices;

    InvoiceShop() {
        const QString dir = QStringLiteral(TAMVORIA_BENCH_DATA_DIR);
        QDir().mkpath(dir);
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        const QString source =
            given.isEmpty() ? ensureShopFile(dir, shopSizeNamed(QStringLiteral("small")), 1) : given;
        path = scratchFile(dir, QStringLiteral("invoice-list-bench-copy.db"));
        QFile::remove(path);
        QFile::copy(source, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = AppDatabase::forPath(path);
        // The handle's own opening work (the first job on its worker) is not the list's.
        QElapsedTimer opening;
        opening.start();
        db->run([this] { return db->select(QStringLiteral("SELECT 1")).size(); }).waitForFinished();
        qInfo("opening the handle: %lld ms", qint64(opening.elapsed()));
        invoices = std::make_unique<InvoiceRepository>(*db, clock);
    }
    ~InvoiceShop() {
        invoices.reset();
        db.reset();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
    }
    static InvoiceShop& instance() {
        static InvoiceShop* const shop = tamvoria::bench::keepForTheRun(new InvoiceShop);
        return *shop;
    }
};

// The count and the first 60 rows, as the list reads them on the worker.
size_t readFirstPage(InvoiceShop& shop, const InvoiceListFilter& filter) {
    return shop.db
        ->run([&] {
            InvoiceListPage page(*shop.db, kShopTenant, filter);
            benchmark::DoNotOptimize(page.countAll());
            return page.page(std::nullopt, 60).size();
        })
        .result();
}

void firstPage(benchmark::State& state, InvoiceListFilter filter) {
    InvoiceShop& shop = InvoiceShop::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(readFirstPage(shop, filter));
}

void BM_InvoiceListFirstPage(benchmark::State& state) {
    firstPage(state, {});
}
void BM_InvoiceListSalesTab(benchmark::State& state) {
    firstPage(state, {.kind = InvoiceListKind::sales});
}
void BM_InvoiceListPurchasesPartial(benchmark::State& state) {
    firstPage(state, {.kind = InvoiceListKind::purchases, .status = QStringLiteral("partial")});
}
void BM_InvoiceListDrafts(benchmark::State& state) {
    firstPage(state, {.status = QStringLiteral("draft")});
}
void BM_InvoiceListInsuranceOnly(benchmark::State& state) {
    firstPage(state, {.insuranceOnly = true});
}
// A keystroke once the records are kept (the first search of a run reads them all).
void BM_InvoiceListSearchKeystroke(benchmark::State& state) {
    InvoiceShop& shop = InvoiceShop::instance();
    shop.db->run([&] { GlobalSearchService(*shop.db).prepare(kShopTenant); }).waitForFinished();
    const QString queries[] = {QStringLiteral("INV-2025-0012"), QStringLiteral("150.00"),
                               QStringLiteral("محمد")};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readFirstPage(shop, {.search = queries[i++ % 3]}));
}
// The window of 120 loaded rows read again after a write elsewhere.
void BM_InvoiceListWindowAfterAWrite(benchmark::State& state) {
    InvoiceShop& shop = InvoiceShop::instance();
    for (auto _ : state) {
        const auto rows = shop.db
                              ->run([&] {
                                  InvoiceListPage page(*shop.db, kShopTenant, {});
                                  benchmark::DoNotOptimize(page.countAll());
                                  return page.page(std::nullopt, 121);
                              })
                              .result();
        benchmark::DoNotOptimize(rows.size());
    }
}
void BM_InvoiceStats(benchmark::State& state) {
    InvoiceShop& shop = InvoiceShop::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(shop.db->run([&] { return shop.invoices->getStats(kShopTenant); }).result());
}
void BM_InvoiceDetailsRead(benchmark::State& state) {
    InvoiceShop& shop = InvoiceShop::instance();
    const QString id = shop.db
                           ->run([&] {
                               return shop.db
                                   ->select(QStringLiteral("SELECT id FROM invoices WHERE tenant_id = ? "
                                                           "ORDER BY invoice_date DESC LIMIT 1 OFFSET 5000"),
                                            {kShopTenant})
                                   .at(0)
                                   .at(0)
                                   .toText();
                           })
                           .result();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            shop.db->run([&] { return shop.invoices->getInvoiceWithLines(id); }).result());
}

} // namespace

// Once on the freshly opened copy (the first screen after start), then warm.
BENCHMARK(BM_InvoiceListFirstPage)
    ->Name("BM_InvoiceListFirstPageCold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_InvoiceStats)->Name("BM_InvoiceStatsCold")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InvoiceListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InvoiceListSalesTab)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InvoiceListPurchasesPartial)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InvoiceListDrafts)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InvoiceListInsuranceOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InvoiceListSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InvoiceListWindowAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InvoiceStats)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InvoiceDetailsRead)->Unit(benchmark::kMillisecond)->Iterations(50);
