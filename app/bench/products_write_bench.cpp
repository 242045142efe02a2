// What the product screens write, on a copy of the shop set: a thousand new
// products with a typed code against a thousand with a generated one (the
// next code is read off an index, so the catalogue's size does not show), a
// bulk edit of 5,000 products and a multi-row entry of 500 rows with opening
// stock, each one transaction on the database worker while the UI thread's
// longest pause is measured.
#include "bench_shop.h"
#include "products_bench_shop.h"
#include "services/product_saving.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

NewProduct newGood(const QString& name, std::optional<QString> code) {
    return {.code = std::move(code), .name = name, .tenantId = kShopTenant, .costPrice = 2, .unitPrice = 3};
}

// Runs job on the worker and turns the UI event loop until it ends; the
// longest gap between two turns of the loop is the UI's worst pause.
template <class Job> double runWatchingTheUi(AppDatabase& db, Job job) {
    auto future = db.run(std::move(job));
    QElapsedTimer sinceLastTurn;
    sinceLastTurn.start();
    double worstMs = 0;
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worstMs = std::max(worstMs, sinceLastTurn.nsecsElapsed() / 1e6);
        sinceLastTurn.restart();
    }
    future.waitForFinished();
    return worstMs;
}

void createThousand(benchmark::State& state, bool typedCode) {
    BenchShop& shop = productsBenchShop();
    int batch = 0;
    for (auto _ : state) {
        ++batch;
        // One transaction for the thousand, as a multi-row entry or an import
        // writes them, so the figure is the creation and not the disk's flush.
        shop.db->transaction([&] {
            for (int i = 0; i < 1000; ++i) {
                const QString name = QStringLiteral("Bench %1-%2-%3").arg(typedCode).arg(batch).arg(i);
                shop.products.createProduct(
                    newGood(name, typedCode ? std::optional(QStringLiteral("BENCH-%1-%2").arg(batch).arg(i))
                                            : std::nullopt));
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["products"] = double(shop.products.getProductStats(kShopTenant).productCount);
}

void BM_CreateThousandProductsWithTypedCodes(benchmark::State& state) {
    createThousand(state, true);
}
void BM_CreateThousandProductsWithGeneratedCodes(benchmark::State& state) {
    createThousand(state, false);
}
BENCHMARK(BM_CreateThousandProductsWithTypedCodes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CreateThousandProductsWithGeneratedCodes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_BulkEditFiveThousandProducts(benchmark::State& state) {
    BenchShop& shop = productsBenchShop();
    std::vector<QString> ids;
    for (const auto& row : shop.db->select(
             QStringLiteral("SELECT id FROM products WHERE tenant_id = ? AND deleted_at IS NULL LIMIT 5000"),
             {kShopTenant}))
        ids.push_back(row.at(0).toText());
    double worstUiMs = 0;
    for (auto _ : state) {
        const BulkProductUpdate update{
            .productIds = ids,
            .priceChange = BulkPriceChange{.mode = BulkPriceMode::increasePercent, .value = 1}};
        worstUiMs = std::max(worstUiMs, runWatchingTheUi(*shop.db, [&shop, update] {
                                 return shop.products.bulkUpdateProducts(update);
                             }));
    }
    state.counters["products"] = double(ids.size());
    state.counters["worst UI pause ms"] = worstUiMs;
}
BENCHMARK(BM_BulkEditFiveThousandProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MultiRowEntryOfFiveHundredRows(benchmark::State& state) {
    BenchShop& shop = productsBenchShop();
    ProductSaving saving(*shop.db, shop.products, shop.inventory, shop.stock);
    int batch = 0;
    double worstUiMs = 0;
    for (auto _ : state) {
        ++batch;
        std::vector<NewProductWithStock> rows;
        for (int i = 0; i < 500; ++i)
            rows.push_back({.product = newGood(QStringLiteral("Row %1-%2").arg(batch).arg(i), std::nullopt),
                            .openingQuantity = 10});
        worstUiMs = std::max(worstUiMs, runWatchingTheUi(*shop.db, [&saving, rows] {
                                 return saving.createAll(rows, std::nullopt);
                             }));
    }
    state.counters["rows"] = 500;
    state.counters["worst UI pause ms"] = worstUiMs;
}
BENCHMARK(BM_MultiRowEntryOfFiveHundredRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
