// The counter's sale while the invoices list, in another tab, has been
// scrolled to its end (200,000 invoices on the large set, each page read as
// the view asks for it): from the press of the checkout's completion button
// until the success dialog is shown, sales rung up 3 s apart, as a cashier
// does while the list follows each sale. `rows_loaded` is what the list held
// once scrolled, `scroll_s` how long the scroll took; the machine's load
// (/proc/loadavg, 1 minute) is read before and after the sales.
//
// TAMVORIA_SHOP_FILE names the set (the large one for the figures); without it
// the small set is built once in the build folder. The sales are written into
// a copy in TAMVORIA_SCRATCH_DIR (else the build folder), removed at the end.
// TAMVORIA_BESIDE_SALES sets the number of sales (6). Offscreen platform.
#include "core/models/paged_list.h"
#include "pos_bench_support.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tamvoria;

namespace pos_sale_beside_list_bench {

using pos_bench_support::Latencies;
using pos_bench_support::turnUntil;
using Steady = std::chrono::steady_clock;

constexpr int kLines = 5;
constexpr int kPauseMs = 3000;

double msSince(Steady::time_point from) {
    return std::chrono::duration<double, std::milli>(Steady::now() - from).count();
}

double loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1.0;
}

using pos_bench_support::visibleTopLevel;

QString copyPath() {
    return pos_bench_support::copyPathNamed(QStringLiteral("pos-sale-beside-list-copy.db"));
}

// The counter over a copy of the shop, and the invoices screen in a window of its own.
struct CounterAndInvoices : pos_bench_support::CounterWindow {
    QString path = copyPath();
    std::vector<std::shared_ptr<const Product>> products;
    std::unique_ptr<QWidget> invoicesTab;
    InvoicesScreen* invoices = nullptr;

    CounterAndInvoices() {
        pos_bench_support::copyShop(path);
        {
            bench::BenchShop shop(path, clock.now());
            for (const Product& p : shop.productsWithStock(100))
                products.push_back(std::make_shared<const Product>(p));
        }
        open(
            path,
            [](ProviderContainer&) -> PageFactory {
                return [](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
                    return new QLabel(r.screen);
                };
            },
            QSize(1280, 800));
        auto currency = container->listen(companyCurrencyProvider, [](const auto&) {});
        turnUntil([&] { return !container->read(companyCurrencyProvider).isLoading(); });
        invoicesTab = std::make_unique<QWidget>();
        invoices = new InvoicesScreen(ScreenContext{*container, *router, QLocale(QLocale::Arabic)}, 0,
                                      std::nullopt, invoicesTab.get());
        invoicesTab->resize(1440, 900);
        invoices->resize(1440, 900);
        invoicesTab->show();
    }
    ~CounterAndInvoices() {
        invoicesTab.reset();
        window.reset();
        container.reset();
        pos_bench_support::removeShopCopy(path);
    }

    PagedListBase* list() const { return invoices->list(); }
    bool listSettled() const { return list() && list()->isLoaded() && !list()->isReading(); }

    // As a user scrolls to the end: to the bottom of the view, and again once
    // the page it asked for is in, until the list has no more to give.
    int scrollToTheEnd() {
        turnUntil([&] { return listSettled(); });
        // Once the tab has laid its table out.
        QAbstractItemView* view = nullptr;
        turnUntil([&] {
            for (QAbstractItemView* v : invoices->findChildren<QAbstractItemView*>())
                if (v->isVisible() && v->model() && v->model()->rowCount() > 0)
                    view = v;
            return view != nullptr;
        });
        if (!view)
            return 0;
        for (;;) {
            view->scrollToBottom();
            if (view->model()->canFetchMore({}))
                view->model()->fetchMore({});
            turnUntil([&] { return listSettled(); });
            if (!view->model()->canFetchMore({}) && listSettled())
                break;
        }
        // The list in another tab from here on.
        invoicesTab->hide();
        return view->model()->rowCount();
    }

    pos::CheckoutSheet* openCheckout(size_t round) {
        return pos_bench_support::openCheckout(*this, products, round, kLines);
    }
};

} // namespace pos_sale_beside_list_bench

static void BM_CounterSaleBesideScrolledInvoices(benchmark::State& state) {
    using namespace pos_sale_beside_list_bench;
    CounterAndInvoices shop;
    const auto scrollStart = Steady::now();
    const int rows = shop.scrollToTheEnd();
    const double scrollS = msSince(scrollStart) / 1000.0;
    const double loadBefore = loadAverage();
    Latencies toDialog;
    size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pos::CheckoutSheet* sheet = shop.openCheckout(round++);
        if (!sheet || !sheet->canComplete()) {
            state.SkipWithError("the checkout did not open ready to complete");
            break;
        }
        auto* button = sheet->findChild<QPushButton*>(QStringLiteral("completeSaleButton"));
        state.ResumeTiming();
        const auto start = Steady::now();
        button->click();
        turnUntil([] { return visibleTopLevel(QStringLiteral("saleSuccessDialog")) != nullptr; }, 120000);
        toDialog.add(msSince(start));
        state.PauseTiming();
        QWidget* success = visibleTopLevel(QStringLiteral("saleSuccessDialog"));
        if (!success) {
            state.SkipWithError("no success dialog");
            break;
        }
        success->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->click();
        // The cashier's next customer, while the list follows the sale.
        turnUntil([] { return false; }, kPauseMs);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = toDialog.at(0.50);
    state.counters["p99_ms"] = toDialog.at(0.99);
    state.counters["rows_loaded"] = rows;
    state.counters["scroll_s"] = scrollS;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(BM_CounterSaleBesideScrolledInvoices)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qEnvironmentVariableIntValue("TAMVORIA_BESIDE_SALES") > 0
                     ? qEnvironmentVariableIntValue("TAMVORIA_BESIDE_SALES")
                     : 6);
