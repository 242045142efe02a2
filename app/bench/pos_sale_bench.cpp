// A 20-line cash sale at the counter, on a generated shop year: from the press
// of the checkout's completion button until the success dialog is shown, with
// the sale written by the real processor on the database worker; where the
// time goes: until the UI thread hears of the commit, and from there to the
// dialog (`commit_*`, `after_commit_*`). Also reports
// the longest the UI thread was busy in one go meanwhile (it must never stall),
// and the same after the sale while the refreshed lists load. With products:1
// the product list the counter's grid shows is followed as well.
//
// BM_CounterSaleDuringTheDailyBackup starts the daily automatic backup as the
// shell does once the window shows, and sells at the counter for as long as
// the copy runs: the sales' press to commit and to the dialog meanwhile, the
// backup's own time, and whether the copy it wrote opens whole.
//
// TAMVORIA_SHOP_FILE names the set (the large one for the figures); without it
// the small set is built once in the build folder. The sales are written into
// a copy in the build folder, removed at the end. Offscreen platform.
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/router/app_routes.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "pos_bench_support.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/screens/pos/sale_completion.h"
#include "core/services/backup_service.h"
#include "providers/catalogue_providers.h"
#include "providers/cloud_providers.h"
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
#include <optional>

using namespace tamvoria;

namespace pos_sale_bench {

constexpr int kLines = 20;

using pos_bench_support::Latencies;
using pos_bench_support::turnUntil;

using pos_bench_support::visibleTopLevel;

// The counter: a container over a copy of the shop, signed in to its company,
// and a window with a router whose pages are plain labels.
struct Counter : pos_bench_support::CounterWindow {
    QString path = pos_bench_support::copyPathNamed(QStringLiteral("pos-sale-copy.db"));
    std::vector<std::shared_ptr<const Product>> products;

    Counter() {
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
        commits = QObject::connect(&container->read(databaseProvider), &AppDatabase::rowsChanged, [this] {
            if (!committed)
                committed = std::chrono::steady_clock::now();
        });
        // The company currency, as the counter has it loaded before any sale.
        auto currency = container->listen(companyCurrencyProvider, [](const auto&) {});
        turnUntil([&] { return !container->read(companyCurrencyProvider).isLoading(); });
    }
    ~Counter() {
        QObject::disconnect(commits);
        window.reset();
        container.reset();
        pos_bench_support::removeShopCopy(path);
    }

    // Until every job queued on the worker by now, and by what their results
    // start, has run; the longest turn of the UI thread meanwhile.
    double settle() { return pos_bench_support::settle(container->read(databaseProvider)); }

    // The sale's commit as the UI thread hears of it: the lists follow from here.
    std::optional<std::chrono::steady_clock::time_point> committed;
    QMetaObject::Connection commits;

    struct SaleTimes {
        double toDialog = 0.0;
        double toCommitted = 0.0; // the press until the UI thread hears of the commit
        double uiLongest = 0.0;   // the longest turn of the UI thread meanwhile
    };
    // Presses the open checkout's completion button; until the success dialog shows.
    SaleTimes complete(pos::CheckoutSheet* sheet) {
        auto* button = sheet->findChild<QPushButton*>(QStringLiteral("completeSaleButton"));
        committed.reset();
        const auto start = std::chrono::steady_clock::now();
        button->click();
        SaleTimes times;
        times.uiLongest =
            turnUntil([] { return visibleTopLevel(QStringLiteral("saleSuccessDialog")) != nullptr; });
        const auto shown = std::chrono::steady_clock::now();
        const auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
        times.toDialog = ms(start, shown);
        times.toCommitted = committed ? ms(start, *committed) : times.toDialog;
        return times;
    }
    // "New sale" in the success dialog; false without the dialog.
    bool newSale() {
        QWidget* success = visibleTopLevel(QStringLiteral("saleSuccessDialog"));
        if (!success)
            return false;
        success->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->click();
        return true;
    }

    // A fresh cart of kLines different products, and the open checkout.
    pos::CheckoutSheet* openCheckout(size_t round) {
        return pos_bench_support::openCheckout(*this, products, round, kLines);
    }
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
    // checkpoints:0 leaves the log growing (no checkpoint in a quiet spell,
    // as it grows, nor at a commit), to tell how much of the tail they make.
    if (state.range(1) == 0)
        counter.container->read(databaseProvider)
            .setJournalSettings(
                {.idleCheckpointPages = 1 << 30, .busyCheckpointPages = 1 << 30, .forcedCheckpointPages = 1 << 30});
    Latencies toDialog, toCommitted, committedToDialog;
    // Where the slowest sale spent its time.
    double slowest = 0.0, slowestWrite = 0.0;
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
        state.ResumeTiming();

        const Counter::SaleTimes sale = counter.complete(sheet);
        uiLongestToDialog = std::max(uiLongestToDialog, sale.uiLongest);
        toDialog.add(sale.toDialog);
        toCommitted.add(sale.toCommitted);
        committedToDialog.add(sale.toDialog - sale.toCommitted);
        if (sale.toDialog > slowest) {
            slowest = sale.toDialog;
            slowestWrite = sale.toCommitted;
        }

        state.PauseTiming();
        if (!counter.newSale()) {
            state.SkipWithError("no success dialog");
            break;
        }
        // The lists that follow the sale load on the worker (the UI thread only
        // takes their results) before the cashier's next sale, as scanning takes
        // seconds.
        uiLongestAfter = std::max(uiLongestAfter, counter.settle());
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = toDialog.at(0.50);
    state.counters["p99_ms"] = toDialog.at(0.99);
    // The press until the UI thread hears of the commit (the write on the
    // worker and its queue), and from there to the dialog shown.
    state.counters["commit_p50_ms"] = toCommitted.at(0.50);
    state.counters["commit_p99_ms"] = toCommitted.at(0.99);
    state.counters["after_commit_p50_ms"] = committedToDialog.at(0.50);
    state.counters["after_commit_p99_ms"] = committedToDialog.at(0.99);
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_commit_ms"] = slowestWrite;
    state.counters["ui_longest_ms"] = uiLongestToDialog;
    state.counters["ui_longest_after_ms"] = uiLongestAfter;
}
BENCHMARK(BM_CounterSaleToSuccessDialog)
    ->ArgNames({"products", "checkpoints"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

static void BM_CounterSaleDuringTheDailyBackup(benchmark::State& state) {
    using namespace pos_sale_bench;
    Counter counter;
    ProviderContainer& c = *counter.container;
    Latencies toDialog, toCommitted;
    double backupMs = 0.0, uiLongest = 0.0, slowest = 0.0;
    int sales = 0;
    bool whole = false;
    for (auto _ : state) {
        // As the shell starts it once the window shows (the device's backup is due).
        QElapsedTimer backupClock;
        backupClock.start();
        ProviderSubscription backup = c.listen(autoBackupProvider, [](const auto&) {});
        setState(c, autoBackupStartedProvider, true);
        const auto running = [&c] { return c.read(autoBackupProvider).isLoading(); };
        size_t round = 0;
        while (running()) {
            pos::CheckoutSheet* sheet = counter.openCheckout(round++);
            if (!sheet || !sheet->canComplete()) {
                state.SkipWithError("the checkout did not open ready to complete");
                return;
            }
            const bool during = running();
            const Counter::SaleTimes sale = counter.complete(sheet);
            // Only a sale pressed and shown while the copy ran counts.
            if (during && running()) {
                toDialog.add(sale.toDialog);
                toCommitted.add(sale.toCommitted);
                uiLongest = std::max(uiLongest, sale.uiLongest);
                slowest = std::max(slowest, sale.toDialog);
                ++sales;
            }
            if (!counter.newSale()) {
                state.SkipWithError("no success dialog");
                return;
            }
            counter.settle();
        }
        turnUntil([&] { return !running(); }, 600000);
        backupMs = double(backupClock.elapsed());
        const auto& written = c.read(autoBackupProvider);
        if (!written.hasValue() || !written.value()) {
            state.SkipWithError("the backup wrote nothing");
            return;
        }
        try {
            BackupService::inspect(*written.value()); // with its quick check of every page
            whole = true;
        } catch (const std::exception&) {
            whole = false;
        }
        QFile::remove(*written.value());
    }
    state.counters["sales_during_backup"] = sales;
    state.counters["p50_ms"] = toDialog.at(0.50);
    state.counters["p99_ms"] = toDialog.at(0.99);
    state.counters["commit_p50_ms"] = toCommitted.at(0.50);
    state.counters["commit_p99_ms"] = toCommitted.at(0.99);
    state.counters["slowest_ms"] = slowest;
    state.counters["ui_longest_ms"] = uiLongest;
    state.counters["backup_s"] = backupMs / 1000.0;
    state.counters["backup_whole"] = whole ? 1 : 0;
}
BENCHMARK(BM_CounterSaleDuringTheDailyBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
