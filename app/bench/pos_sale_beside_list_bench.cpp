// The counter's sale while the other screens a busy shop keeps open wait in
// tabs behind it: the dashboard, the products list, and the invoices list
// scrolled to its end (200,000 invoices on the large set, each page read as
// the view asks for it). Each is shown first until its figures or rows are in,
// then hidden, as a tab behind the counter is. Timed: from the press of the
// checkout's completion button until the success dialog is shown, sales rung
// up 1.5 s apart. `rows_loaded` is what the invoices list held once scrolled,
// `scroll_s` how long the scroll took, `dashboard_builds` how often the hidden
// dashboard built its body during the sales; the machine's load
// (/proc/loadavg, 1 minute) is read before and after the sales.
//
// TAMVORIA_SHOP_FILE names the set (the large one for the figures); without it
// the small set is built once in the build folder. The sales are written into
// a copy in TAMVORIA_SCRATCH_DIR (else the build folder), removed at the end.
// TAMVORIA_BESIDE_SALES sets the number of sales (100). Offscreen platform.
#include "core/models/paged_list.h"
#include "core/providers/dashboard_providers.h"
#include "pos_bench_support.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/products/products_screen.h"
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
constexpr int kPauseMs = 1500;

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

// The counter over a copy of the shop, and the dashboard, the products list
// and the invoices list each in a window of its own (a tab).
struct CounterAndTabs : pos_bench_support::CounterWindow {
    QString path = copyPath();
    std::vector<std::shared_ptr<const Product>> products;
    std::unique_ptr<QWidget> dashboardTab;
    DashboardScreen* dashboard = nullptr;
    std::unique_ptr<QWidget> productsTab;
    ProductsScreen* productsList = nullptr;
    std::unique_ptr<QWidget> invoicesTab;
    InvoicesScreen* invoices = nullptr;

    CounterAndTabs() {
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
        const QLocale arabic(QLocale::Arabic);
        dashboardTab = std::make_unique<QWidget>();
        dashboard = new DashboardScreen(*container, [](const QString&) {}, arabic, dashboardTab.get());
        productsTab = std::make_unique<QWidget>();
        productsList = new ProductsScreen(ScreenContext{*container, *router, arabic}, productsTab.get());
        invoicesTab = std::make_unique<QWidget>();
        invoices = new InvoicesScreen(ScreenContext{*container, *router, arabic}, 0, std::nullopt,
                                      invoicesTab.get());
        for (auto [tab, screen] : {std::pair<QWidget*, QWidget*>{dashboardTab.get(), dashboard},
                                   {productsTab.get(), productsList},
                                   {invoicesTab.get(), invoices}}) {
            tab->resize(1440, 900);
            screen->resize(1440, 900);
        }
        // Each open until its figures or rows are in, then behind the counter.
        dashboardTab->show();
        turnUntil([&] {
            const DashboardNotifier& n = dashboard->notifier();
            return n.loadsStarted() >= 1 && !n.state().isLoading && n.state().stats &&
                   container->read(todaySummaryProvider).status() == AsyncStatus::data;
        });
        dashboardTab->hide();
        productsTab->show();
        turnUntil([&] { return productsList->isLoaded(); });
        productsTab->hide();
        invoicesTab->show();
    }
    ~CounterAndTabs() {
        dashboardTab.reset();
        productsTab.reset();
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

static void BM_CounterSaleWithTabsBehind(benchmark::State& state) {
    using namespace pos_sale_beside_list_bench;
    CounterAndTabs shop;
    const auto scrollStart = Steady::now();
    const int rows = shop.scrollToTheEnd();
    const double scrollS = msSince(scrollStart) / 1000.0;
    const double loadBefore = loadAverage();
    const int buildsBefore = shop.dashboard->bodyBuilds();
    Latencies toDialog;
    double slowest = 0;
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
        const double ms = msSince(start);
        toDialog.add(ms);
        slowest = std::max(slowest, ms);
        state.PauseTiming();
        QWidget* success = visibleTopLevel(QStringLiteral("saleSuccessDialog"));
        if (!success) {
            state.SkipWithError("no success dialog");
            break;
        }
        success->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->click();
        // The cashier's next customer.
        turnUntil([] { return false; }, kPauseMs);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = toDialog.at(0.50);
    state.counters["p99_ms"] = toDialog.at(0.99);
    state.counters["max_ms"] = slowest;
    state.counters["dashboard_builds"] = shop.dashboard->bodyBuilds() - buildsBefore;
    state.counters["rows_loaded"] = rows;
    state.counters["scroll_s"] = scrollS;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(BM_CounterSaleWithTabsBehind)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qEnvironmentVariableIntValue("TAMVORIA_BESIDE_SALES") > 0
                     ? qEnvironmentVariableIntValue("TAMVORIA_BESIDE_SALES")
                     : 100);
