// The cash account's whole ledger exported as a workbook in the program: the
// root view signed in to the shop as the application builds it, the cash
// account's statement opened in a tab as a user opens it, and its export
// button pressed, until the screen says where the file was saved (the same
// path as the user's: the progress card, the read on the handle's worker
// beside whatever else the program has queued there, the workbook written on
// the pool, the hand-over to the UI thread, the delivery and the message).
//   first:1  the first export after the program started: a new program each
//            time, its dashboard shown, the export pressed as soon as the
//            statement shows its rows (the start's own reading still runs);
//   first:0  again in a program that has settled (its start's reading done,
//            one export made before), as on a quiet afternoon.
// TAMVORIA_SHOP_FILE names the set (the small set is built without it); the
// run works on a copy in TAMVORIA_SCRATCH_DIR, else the build folder.
#include "core/providers/dashboard_providers.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "program_window_bench.h"
#include "resident_memory.h"
#include "screen_bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

struct Program {
    ShopContainer shop;
    std::unique_ptr<QuorvaneApp> app;

    explicit Program(const QString& file) : shop(file) {
        app = std::make_unique<QuorvaneApp>(*shop.container);
        app->resize(1440, 900);
        app->show();
    }
    ~Program() {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProviderContainer& c() { return *shop.container; }
    bool dashboardShown() {
        return turnUntil(
            [&] {
                auto* screen = shown<DashboardScreen>(*app);
                return screen && screen->notifier().loadsStarted() >= 1 && !screen->notifier().state().isLoading;
            },
            180000);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& ms, qint64 fileBytes) {
    state.counters["p50_ms"] = median(ms);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["min_ms"] = ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
    state.counters["file_MB"] = double(fileBytes) / 1e6;
    state.counters["peak_MB"] = residentMb("VmHWM:");
}

} // namespace

static void BM_StatementExportInTheProgram(benchmark::State& state) {
    const QString file = shopCopyNamed(QStringLiteral("statement-export-bench-copy.db")).path;
    const bool first = state.range(0) == 1;
    std::unique_ptr<Program> settledProgram;
    AccountDetailScreen* settledScreen = nullptr;
    if (!first) {
        settledProgram = std::make_unique<Program>(file);
        settledProgram->dashboardShown();
        settledScreen = openCashStatement(*settledProgram->app, settledProgram->c());
        settled(settledProgram->c().read(databaseProvider));
        if (!settledScreen || !exportStatement(*settledProgram->app, *settledScreen).saved) {
            state.SkipWithError("the statement's workbook was not saved");
            return;
        }
        settled(settledProgram->c().read(databaseProvider));
    }
    std::vector<double> ms;
    qint64 fileBytes = 0;
    for (auto _ : state) {
        std::unique_ptr<Program> fresh;
        AccountDetailScreen* screen = settledScreen;
        if (first) {
            fresh = std::make_unique<Program>(file);
            fresh->dashboardShown();
            screen = openCashStatement(*fresh->app, fresh->c());
        }
        QuorvaneApp& app = first ? *fresh->app : *settledProgram->app;
        const StatementExport exported = screen ? exportStatement(app, *screen) : StatementExport{};
        if (!exported.saved) {
            state.SkipWithError("the statement's workbook was not saved");
            break;
        }
        state.SetIterationTime(exported.ms / 1000.0);
        ms.push_back(exported.ms);
        fileBytes = exported.fileBytes;
        if (!first)
            settled(settledProgram->c().read(databaseProvider));
    }
    report(state, ms, fileBytes);
}
BENCHMARK(BM_StatementExportInTheProgram)
    ->ArgName("first")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
