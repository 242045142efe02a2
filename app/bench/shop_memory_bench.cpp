// The program's memory on a year of a shop (the benchmark's shop set): the
// root view signed in to the shop, as the application builds it, on a new
// handle of a copy of the set; the resident size once the dashboard shows its
// figures, then with the counter opened in a tab of its own (its catalogue
// read, and the search's records read ahead whole), then with the products and the invoices
// lists opened in two more tabs, each list read; and the peak of the whole
// run. Sizes in MB (2^20 bytes) from the kernel's own count (/proc/self/status);
// the peak is reset when the run starts, so one run is one sitting of the
// program. Run one iteration a process: memory the allocator kept from an
// earlier run would stand in for the next one's.
#include "core/models/paged_list.h"
#include "core/providers/dashboard_providers.h"
#include "core/workspace/workspace_state.h"
#include "main/quorvane_app.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/auth/auth_guard.h"
#include "presentation/widgets/shell/main_shell.h"
#include "providers/pos/product_catalogue.h"
#include "providers/startup_providers.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "resident_memory.h"
#include "screen_bench_support.h"

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// The search's records are read ahead whole (started once the window showed).
bool searchRecordsRead(ProviderContainer& c) {
    if (c.read(searchReadAheadProvider).status() != AsyncStatus::data)
        return false;
    AppDatabase& db = c.read(databaseProvider);
    return db.withConnection([&](SqliteConnection&) {
        const GlobalSearchRecords& records = db.searchRecords();
        return records.ready || (records.build && records.build->isDone());
    });
}

template <class W> W* shown(QWidget& root) {
    for (W* w : root.findChildren<W*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

static void BM_ShopScreensMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ShopCopy& copy = shopCopyNamed(QStringLiteral("memory-bench-copy.db"));
        state.ResumeTiming();
        resetPeakResident();
        const double start = residentMb("VmRSS:");
        ShopContainer shop(copy.path);
        ProviderContainer& c = *shop.container;
        auto app = std::make_unique<QuorvaneApp>(c);
        app->resize(1440, 900);
        app->show();
        const bool dashboard = turnUntil(
            [&] {
                auto* screen = shown<DashboardScreen>(*app);
                if (!screen)
                    return false;
                const DashboardNotifier& n = screen->notifier();
                return n.loadsStarted() >= 1 && !n.state().isLoading && n.state().stats &&
                       c.read(todaySummaryProvider).status() == AsyncStatus::data;
            },
            180000);
        const double dashboardMb = residentMb("VmRSS:");
        WorkspaceNotifier& workspace = app->shell().workspace();
        workspace.openTab(QStringLiteral("/pos"));
        const bool counter = turnUntil(
            [&] {
                return shown<PosScreen>(*app) && c.read(productCatalogueProvider).isLoaded() &&
                       searchRecordsRead(c);
            },
            180000);
        const double counterMb = residentMb("VmRSS:");
        workspace.openTab(QStringLiteral("/products"));
        const bool products = turnUntil(
            [&] {
                auto* screen = shown<ProductsScreen>(*app);
                return screen && screen->isLoaded();
            },
            180000);
        workspace.openTab(QStringLiteral("/invoices"));
        const bool invoices = turnUntil(
            [&] {
                auto* screen = shown<InvoicesScreen>(*app);
                return screen && screen->list() && screen->list()->isLoaded() && !screen->list()->isReading();
            },
            180000);
        // Whatever the screens still had queued.
        turnUntil([] { return false; }, 1000);
        state.counters["start_MB"] = start;
        state.counters["dashboard_MB"] = dashboardMb;
        state.counters["counter_MB"] = counterMb;
        state.counters["lists_MB"] = residentMb("VmRSS:");
        state.counters["peak_MB"] = residentMb("VmHWM:");
        if (!dashboard || !counter || !products || !invoices)
            state.SkipWithError("a screen never finished reading");
        state.PauseTiming();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopScreensMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
