// The dashboard on a year of a shop (the benchmark's shop set): from building
// the screen until every figure is loaded and painted, on a fresh database
// handle (the first screen after start: the ledger's totals are read once) and
// on a running one; and from a committed five-line sale until the today card,
// the shift chip and the expiry list have followed it and the window is
// painted. The sale is made as the counter makes it, on the handle's worker.
// Offscreen platform; the set is copied into the build folder for the run.
#include "screen_bench_support.h"
#include "core/business/business_type.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/providers/dashboard_providers.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/cloud_providers.h"
#include "providers/invoice_providers.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/invoice_service.h"
#include "shop_generator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <random>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// A shop type whose dashboard shows the expiry alert.
struct DashboardShop : ShopContainer {
    DashboardShop()
        : ShopContainer(shopCopyNamed(QStringLiteral("dashboard-bench-copy.db")).path, BusinessType::supermarket) {}
};

bool settledData(ProviderContainer& c) {
    return c.read(todaySummaryProvider).status() == AsyncStatus::data &&
           c.read(openShiftProvider).status() == AsyncStatus::data &&
           c.read(nearExpiryProductsProvider(90)).status() == AsyncStatus::data &&
           c.read(companyCurrencyProvider).status() == AsyncStatus::data;
}

// The opening's load done and every value the sections show settled.
bool everyFigure(ProviderContainer& c, DashboardScreen& screen) {
    const DashboardNotifier& n = screen.notifier();
    return n.loadsStarted() >= 1 && !n.state().isLoading && n.state().stats && settledData(c);
}

} // namespace

// arg 0: the first screen on a fresh handle; arg 1: opened again on a running one.
static void BM_DashboardOpen(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    std::unique_ptr<DashboardShop> shop = warm ? std::make_unique<DashboardShop>() : nullptr;
    if (warm) {
        BenchWindow first;
        auto* screen = new DashboardScreen(
            *shop->container, [](const QString&) {}, QLocale(QLocale::Arabic), &first.frame);
        screen->resize(first.frame.size());
        screen->show();
        turnUntil([&] { return everyFigure(*shop->container, *screen); }, 120000);
    }
    double longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm)
            shop = std::make_unique<DashboardShop>();
        BenchWindow window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto* screen = new DashboardScreen(
            *shop->container, [](const QString&) {}, QLocale(QLocale::Arabic), &window.frame);
        screen->resize(window.frame.size());
        screen->show();
        UiGaps gaps; // from the first frame on: building the screen is one step of its own
        if (!turnUntil([&] { return everyFigure(*shop->container, *screen); }, 120000)) {
            state.SkipWithError("the figures never came");
            break;
        }
        longestGap = std::max(longestGap, gaps.longestMs);
        window.frame.repaint();
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!warm)
            shop.reset();
        state.ResumeTiming();
    }
    state.counters["longest_ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_DashboardOpen)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// From a committed sale until the today card shows it, the shift and expiry
// values have settled again and the window is painted.
static void BM_SaleToTodayCard(benchmark::State& state) {
    DashboardShop shop;
    ProviderContainer& c = *shop.container;
    AppDatabase& db = c.read(databaseProvider);
    std::vector<QString> products;
    for (const auto& row : db.select(QStringLiteral("SELECT id FROM products WHERE tenant_id = ? AND "
                                                    "stock_quantity > 50 LIMIT 500"),
                                     {kShopTenant}))
        products.push_back(row.at(0).toText());
    const QString customer =
        db.select(QStringLiteral(
                      "SELECT id FROM contacts WHERE tenant_id = ? AND contact_type = 'customer' LIMIT 1"),
                  {kShopTenant})
            .at(0)
            .at(0)
            .toText();
    BenchWindow window;
    auto* screen = new DashboardScreen(
        c, [](const QString&) {}, QLocale(QLocale::Arabic), &window.frame);
    screen->resize(window.frame.size());
    screen->show();
    if (products.empty() || !turnUntil([&] { return everyFigure(c, *screen); }, 120000)) {
        state.SkipWithError("no dashboard to follow");
        return;
    }
    auto* count = screen->findChild<QLabel*>(QStringLiteral("todaySalesCount"));
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, products.size() - 1);
    double saleMs = 0;
    double longestGap = 0;
    for (auto _ : state) {
        std::vector<InvoiceLineInput> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back({.productId = products[pick(random)],
                             .description = QStringLiteral("item"),
                             .quantity = 1,
                             .unitPrice = 12.5});
        const int before = count->text().toInt();
        QElapsedTimer sale;
        sale.start();
        sellOnCredit(c, shop.clock, customer, std::move(lines));
        saleMs += sale.nsecsElapsed() / 1e6;
        QElapsedTimer followed;
        followed.start();
        UiGaps gaps;
        const bool shown =
            turnUntil([&] { return count->text().toInt() == before + 1 && settledData(c); }, 120000);
        window.frame.repaint();
        state.SetIterationTime(followed.nsecsElapsed() / 1e9);
        longestGap = std::max(longestGap, gaps.longestMs);
        if (!shown) {
            state.SkipWithError("the today card did not follow the sale");
            break;
        }
    }
    state.counters["sale_ms"] = benchmark::Counter(saleMs / double(state.iterations()));
    state.counters["longest_ui_gap_ms"] = longestGap;
    delete screen;
}
BENCHMARK(BM_SaleToTodayCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
