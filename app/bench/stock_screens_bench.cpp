// The stock screens on the shop set (50,000 products in the large one), as
// real screens in a 1400 x 900 window: the expiry report from building to its
// list shown (with dates put on a fifth of the products); a count of every
// tracked product, from building its sheet to its header and first rows
// shown; one counted cell committed, to its row updated in place; and the
// stock card of the best-selling product, for this year and for all of its
// history. The dates and the count are written once on the scratch copy,
// outside the timing.
#include "bench_shop.h"
#include "core/router/app_router.h"
#include "presentation/screens/stock/expiry_report_screen.h"
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "presentation/widgets/inventory/stock_card_view.h"
#include "products_bench_screen.h"
#include "products_bench_shop.h"
#include "repositories/stock_count_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

struct StockOnScreen {
    BenchShop& shop = productsBenchShop();
    ProviderContainer container{productsBenchOverrides(shop)};
    AppRouter* router = productsBenchRouter();
    QWidget window;

    StockOnScreen() {
        window.resize(1400, 900);
        new QVBoxLayout(&window);
        window.show();
    }
    ~StockOnScreen() { delete router->view(); }
    ScreenContext context() { return {container, *router, QLocale(QLocale::Arabic)}; }
    // Lets the writes made outside the timing end and their notices arrive,
    // so a screen built next neither waits behind them nor hears them.
    void settle() {
        shop.db->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
    }
    template <class Done> bool waitFor(Done done) {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        window.repaint();
        return done();
    }
};

// A draft count of every tracked product, made once per run.
const QString& everyProductCount(BenchShop& shop) {
    static const QString id = [&] {
        StockCountRepository counts(*shop.db, shop.clock);
        return shop.db->run([&] { return counts.createCount({.tenantId = kShopTenant}).id; }).result();
    }();
    return id;
}

// Dates on every fifth product of the copy (a pharmacy's share), spread from
// 180 days ago to 720 days ahead, a batch number on half of them: 3,000 of the
// large set's products fall in the report's window of 90 days. Made once per run.
void dateEveryFifthProduct(BenchShop& shop) {
    static const bool done = [&] {
        const qint64 now = shop.clock.now().toSecsSinceEpoch();
        shop.db->execute(QStringLiteral("UPDATE products SET expiry_date = ? + ((rowid / 5) % 900 - 180) * 86400 "
                                        "+ rowid % 86400, batch_number = CASE WHEN rowid % 10 = 0 THEN "
                                        "'B-' || rowid END WHERE tenant_id = ? AND rowid % 5 = 0"),
                         {now, kShopTenant});
        return true;
    }();
    (void)done;
}

void BM_ExpiryReportShown(benchmark::State& state) {
    StockOnScreen on;
    dateEveryFifthProduct(on.shop);
    on.settle();
    size_t rows = 0;
    for (auto _ : state) {
        auto* screen = new ExpiryReportScreen(on.context(), &on.window);
        on.window.layout()->addWidget(screen);
        if (!on.waitFor([&] { return screen->page() != ExpiryReportScreen::Page::loading; }))
            state.SkipWithError("the report never came");
        rows = screen->rows().size();
        state.PauseTiming();
        delete screen;
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ExpiryReportShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_StockCountSheetFirstRows(benchmark::State& state) {
    StockOnScreen on;
    const QString countId = everyProductCount(on.shop);
    on.settle();
    size_t lines = 0;
    for (auto _ : state) {
        auto* sheet = new StockCountDetailScreen(on.context(), countId, &on.window);
        on.window.layout()->addWidget(sheet);
        if (!on.waitFor([&] {
                return sheet->page() == StockCountDetailScreen::Page::sheet && !sheet->shownRows().empty();
            }))
            state.SkipWithError("no lines arrived");
        state.PauseTiming();
        on.waitFor([&] { return sheet->isLoaded(); });
        lines = sheet->shownRows().size();
        delete sheet;
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_StockCountSheetFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StockCountCommitOneCell(benchmark::State& state) {
    StockOnScreen on;
    const QString countId = everyProductCount(on.shop);
    on.settle();
    auto* sheet = new StockCountDetailScreen(on.context(), countId, &on.window);
    on.window.layout()->addWidget(sheet);
    on.waitFor([&] { return sheet->isLoaded(); });
    const std::vector<StockCountSheetRow> rows = sheet->shownRows();
    if (rows.empty()) {
        state.SkipWithError("an empty count");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const StockCountSheetRow& row = rows[size_t(i % int(rows.size()))];
        const double value = double(++i % 97);
        sheet->setCounted(row.rowid, QString::number(value));
        if (!on.waitFor([&] {
                const auto* now = sheet->rowOfProduct(row.line.productId);
                return now && now->line.countedQuantity && *now->line.countedQuantity == value;
            }))
            state.SkipWithError("the row never changed");
    }
    delete sheet;
}
BENCHMARK(BM_StockCountCommitOneCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_StockCardOfTheBestSeller(benchmark::State& state) {
    StockOnScreen on;
    const auto best = on.shop.db->select(
        QStringLiteral("SELECT item_id FROM invoice_lines WHERE item_id IS NOT NULL GROUP BY item_id "
                       "ORDER BY COUNT(*) DESC LIMIT 1"));
    const std::optional<Product> product = on.shop.products.getProduct(best.at(0).at(0).toText());
    if (!product) {
        state.SkipWithError("no product sold");
        return;
    }
    const bool all = state.range(0) == 1;
    size_t rows = 0;
    for (auto _ : state) {
        auto* view = new StockCardView(on.container, QLocale(QLocale::Arabic), *product, &on.window);
        on.window.layout()->addWidget(view);
        if (all)
            view->choosePeriod(StockCardPeriod::all);
        if (!on.waitFor([&] { return view->card() && (!all || view->period() == StockCardPeriod::all); }))
            state.SkipWithError("the card never came");
        rows = view->card() ? view->card()->lines.size() : 0;
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
// 0: this year, 1: all.
BENCHMARK(BM_StockCardOfTheBestSeller)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
