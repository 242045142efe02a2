// The products list on the shop set (50,000 products in the large one), as a
// real screen in a 1400 x 900 window: from building the screen to its first
// rows painted; a search keystroke filtered and painted; and a sale committed
// on the worker, from the commit to the changed rows painted in place (the
// table's model is never reset and the list is not read again).
#include "bench_shop.h"
#include "core/models/filtered_list_model.h"
#include "core/router/app_router.h"
#include "presentation/screens/products/products_screen.h"
#include "products_bench_screen.h"
#include "products_bench_shop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <random>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// The container and a window around one products list over the shop.
struct ListOnScreen {
    BenchShop& shop = productsBenchShop();
    ProviderContainer container{productsBenchOverrides(shop)};
    AppRouter* router = productsBenchRouter();
    QWidget window;
    ProductsScreen* screen = nullptr;

    ListOnScreen() {
        window.resize(1400, 900);
        new QVBoxLayout(&window);
        window.show();
    }
    ~ListOnScreen() {
        delete screen;
        delete router->view();
    }
    // Builds the screen and waits for its first rows painted (or, with
    // `whole`, for the whole list); false when they never came.
    bool open(bool whole = true) {
        delete screen;
        screen = new ProductsScreen({container, *router, QLocale(QLocale::Arabic)}, &window);
        window.layout()->addWidget(screen);
        const auto arrived = [&] { return whole ? screen->isLoaded() : screen->hasRowsToShow(); };
        QElapsedTimer limit;
        limit.start();
        while (!arrived() && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        window.repaint();
        return arrived();
    }
};

void BM_ProductsListFirstRowsPainted(benchmark::State& state) {
    ListOnScreen list;
    list.open(); // the handle's first reads and the pages of the file into memory
    size_t rows = 0;
    for (auto _ : state) {
        if (!list.open(false))
            state.SkipWithError("no rows arrived");
        rows = list.screen->shownProducts().size();
        state.PauseTiming();
        // The rest of the list is read before the next screen is built.
        while (!list.screen->isLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
    state.counters["rows painted"] = double(rows);
}
BENCHMARK(BM_ProductsListFirstRowsPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProductsListWholeListLoaded(benchmark::State& state) {
    ListOnScreen list;
    list.open();
    for (auto _ : state) {
        if (!list.open())
            state.SkipWithError("the list did not arrive");
    }
    state.counters["rows"] = double(list.screen->shownProducts().size());
}
BENCHMARK(BM_ProductsListWholeListLoaded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProductsListSearchKeystroke(benchmark::State& state) {
    ListOnScreen list;
    list.open();
    const QString typed[] = {QStringLiteral("صنف 1"), QStringLiteral("صنف 12"), QStringLiteral("صنف 123"),
                             QStringLiteral("item 4"), QStringLiteral("PRD0")};
    size_t i = 0;
    int shown = 0;
    for (auto _ : state) {
        list.screen->setSearchText(typed[i++ % std::size(typed)]);
        QCoreApplication::processEvents();
        list.window.repaint();
        shown = list.screen->filteredModel()->rowCount();
    }
    state.counters["rows shown (last)"] = shown;
}
BENCHMARK(BM_ProductsListSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProductsListSaleUpdatesRowsInPlace(benchmark::State& state) {
    ListOnScreen list;
    list.open();
    BenchShop& shop = list.shop;
    const std::vector<Product> sellable = shop.productsWithStock(10);
    const QString customer = shop.aCustomer();
    std::mt19937_64 random(7);
    QAbstractItemModel* model = list.screen->filteredModel();
    int changed = 0, resets = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (auto _ : state) {
        state.PauseTiming();
        // The sale commits on the worker; its notice waits in the UI thread's queue.
        shop.db->run([&] { shop.postQuickSale(sellable, customer, random); }).waitForFinished();
        changed = 0;
        state.ResumeTiming();
        while (changed == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        list.window.repaint();
    }
    state.counters["model resets"] = resets;
}
BENCHMARK(BM_ProductsListSaleUpdatesRowsInPlace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace
