// A 20-line cash sale at the counter, on a generated shop year: from the press
// of the checkout's completion button until the success dialog is shown, with
// the sale written by the real processor on the database worker. Also reports
// the longest the UI thread was busy in one go meanwhile (it must never stall),
// and the same after the sale while the refreshed lists load. With products:1
// the product list the counter's grid shows is followed as well.
//
// TAMVORIA_SHOP_FILE names the set (the large one for the figures); without it
// the small set is built once in the build folder. The sales are written into
// a copy in the build folder, removed at the end. Offscreen platform.
#include "pos_bench_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/router/app_routes.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/screens/pos/sale_completion.h"
#include "providers/catalogue_providers.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace tamvoria;

namespace pos_sale_bench {

constexpr int kLines = 20;

using pos_bench_support::PinsUnused;
using pos_bench_support::shopFile;
using pos_bench_support::turnUntil;

QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}


// The counter: a container over a copy of the shop, signed in to its company,
// and a window with a router whose pages are plain labels.
struct Counter {
    QString path = QStringLiteral(TAMVORIA_POS_BENCH_DIR) + QStringLiteral("/pos-sale-copy.db");
    MemoryPreferenceStore prefs;
    FixedClock clock{bench::shopYearEnd().addSecs(600)};
    PinsUnused pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    AppRouter* router = nullptr;
    std::vector<std::shared_ptr<const Product>> products;

    Counter() {
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        QFile::copy(shopFile(), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            bench::BenchShop shop(path, clock.now());
            for (const Product& p : shop.productsWithStock(100))
                products.push_back(std::make_shared<const Product>(p));
        }
        container = pos_bench_support::signedInShop(path, prefs, clock, accounts);
        window = std::make_unique<QWidget>();
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/pos")};
        config.pageFactory = [](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
            return new QLabel(r.screen);
        };
        router = AppRouter::create(std::move(config), window.get());
        (new QVBoxLayout(window.get()))->addWidget(router->view());
        window->resize(1280, 800);
        window->show();
        // The company currency, as the counter has it loaded before any sale.
        auto currency = container->listen(companyCurrencyProvider, [](const auto&) {});
        turnUntil([&] { return !container->read(companyCurrencyProvider).isLoading(); });
    }
    ~Counter() {
        window.reset();
        container.reset();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }

    // Until every job queued on the worker by now, and by what their results
    // start, has run; the longest turn of the UI thread meanwhile.
    double settle() {
        double longest = 0.0;
        AppDatabase& db = container->read(databaseProvider);
        for (int round = 0; round < 3; ++round) {
            longest = std::max(longest, turnUntil([] { return false; }, 20));
            QFuture<int> idle = db.run([] { return 0; });
            longest = std::max(longest, turnUntil([&] { return idle.isFinished(); }));
        }
        return longest;
    }

    // A fresh cart of kLines different products, and the open checkout.
    pos::CheckoutSheet* openCheckout(size_t round) {
        clock.advanceSecs(60);
        PosCartNotifier& cart = container->read(posCartProvider);
        cart.clearCart();
        for (int i = 0; i < kLines; ++i)
            cart.addProduct(products[(round * kLines + size_t(i)) % products.size()]);
        pos::showCheckout(ScreenContext{*container, *router, QLocale(QLocale::Arabic)}, window.get());
        turnUntil([] { return visibleTopLevel(QStringLiteral("checkoutSheet")) != nullptr; });
        return qobject_cast<pos::CheckoutSheet*>(visibleTopLevel(QStringLiteral("checkoutSheet")));
    }
};

class Latencies {
  public:
    void add(double ms) { _ms.push_back(ms); }
    double at(double q) {
        std::sort(_ms.begin(), _ms.end());
        return _ms.empty() ? 0.0 : _ms[std::min(_ms.size() - 1, size_t(q * double(_ms.size())))];
    }

  private:
    std::vector<double> _ms;
};

} // namespace pos_sale_bench

static void BM_CounterSaleToSuccessDialog(benchmark::State& state) {
    using namespace pos_sale_bench;
    Counter counter;
    ProviderSubscription grid;
    if (state.range(0) == 1) {
        grid = counter.container->listen(allProductsProvider, [](const auto&) {});
        turnUntil([&] { return !counter.container->read(allProductsProvider).isLoading(); });
    }
    Latencies toDialog;
    double uiLongestToDialog = 0.0;
    double uiLongestAfter = 0.0;
    size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pos::CheckoutSheet* sheet = counter.openCheckout(round++);
        if (!sheet || !sheet->canComplete()) {
            state.SkipWithError("the checkout did not open ready to complete");
            break;
        }
        auto* button = sheet->findChild<QPushButton*>(QStringLiteral("completeSaleButton"));
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        button->click();
        uiLongestToDialog = std::max(
            uiLongestToDialog,
            turnUntil([] { return visibleTopLevel(QStringLiteral("saleSuccessDialog")) != nullptr; }));
        toDialog.add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

        state.PauseTiming();
        QWidget* success = visibleTopLevel(QStringLiteral("saleSuccessDialog"));
        if (!success) {
            state.SkipWithError("no success dialog");
            break;
        }
        success->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->click();
        // The lists that follow the sale load on the worker (the UI thread only
        // takes their results) before the cashier's next sale, as scanning takes
        // seconds.
        uiLongestAfter = std::max(uiLongestAfter, counter.settle());
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = toDialog.at(0.50);
    state.counters["p99_ms"] = toDialog.at(0.99);
    state.counters["ui_longest_ms"] = uiLongestToDialog;
    state.counters["ui_longest_after_ms"] = uiLongestAfter;
}
BENCHMARK(BM_CounterSaleToSuccessDialog)
    ->ArgName("products")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);
