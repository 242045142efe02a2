// The invoice list as a shop owner meets it on the benchmark's shop set: from
// building the screen until its first page of rows is painted in the table,
// and from asking for an invoice's details until the sheet, with the
// invoice's recorded payments, is painted; with the longest the UI thread
// went without turning its event loop meanwhile.
#include "screen_bench_support.h"

#include "core/models/paged_list.h"
#include "core/router/app_routes.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoices_screen.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

struct InvoiceScreenShop : ShopContainer {
    AppRouter* router = nullptr;
    InvoiceScreenShop() : ShopContainer(shopCopyNamed(QStringLiteral("invoice-screen-bench-copy.db")).path) {
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/")};
        config.pageFactory = [](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
            return new QLabel(r.screen);
        };
        router = AppRouter::create(std::move(config));
        // The file's opening (and any index it lacks) is the start-up's, not the list's.
        container->read(databaseProvider).run([] {}).waitForFinished();
        auto keep = container->listen(invoiceStatsProvider, [](const auto&) {});
        turnUntil([&] { return !container->read(invoiceStatsProvider).isLoading(); });
    }
    ~InvoiceScreenShop() { delete router; }
    ScreenContext context() { return ScreenContext{*container, *router, QLocale(QLocale::Arabic)}; }
    static InvoiceScreenShop& instance() {
        static InvoiceScreenShop* const shop = tamvoria::bench::keepForTheRun(new InvoiceScreenShop);
        return *shop;
    }
};

InvoicesScreen* openScreen(InvoiceScreenShop& shop, QWidget& frame) {
    auto* screen = new InvoicesScreen(shop.context(), 0, std::nullopt);
    frame.layout()->addWidget(screen);
    screen->show();
    turnUntil([&] { return screen->list()->isLoaded() && !screen->list()->isReading(); });
    return screen;
}

} // namespace

// Building the screen until its first rows are in the table and painted.
static void BM_InvoicesScreenFirstPagePainted(benchmark::State& state) {
    InvoiceScreenShop& shop = InvoiceScreenShop::instance();
    BenchWindow window;
    auto* layout = new QVBoxLayout(&window.frame);
    layout->setContentsMargins(0, 0, 0, 0);
    double longest = 0;
    for (auto _ : state) {
        UiGaps gaps;
        InvoicesScreen* screen = openScreen(shop, window.frame);
        QCoreApplication::processEvents(); // the redraw queued for the turn after the read
        window.frame.repaint();
        longest = std::max(longest, gaps.longestMs);
        state.PauseTiming();
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["ui_gap_ms"] = longest;
}

// Asking for a paid invoice's details until the sheet, payments included, is painted.
static void BM_InvoiceDetailsWithPaymentsPainted(benchmark::State& state) {
    InvoiceScreenShop& shop = InvoiceScreenShop::instance();
    AppDatabase& db = shop.container->read(databaseProvider);
    const QString id =
        db.run([&db] {
              return db
                  .select(
                      QStringLiteral("SELECT id FROM invoices WHERE tenant_id = ? AND status = 'partial' "
                                     "AND deleted_at IS NULL ORDER BY invoice_date DESC LIMIT 1 OFFSET 100"),
                      {kShopTenant})
                  .at(0)
                  .at(0)
                  .toText();
          }).result();
    BenchWindow window;
    auto* layout = new QVBoxLayout(&window.frame);
    layout->setContentsMargins(0, 0, 0, 0);
    InvoicesScreen* screen = openScreen(shop, window.frame);
    double longest = 0;
    for (auto _ : state) {
        UiGaps gaps;
        InvoiceDetailsSheet* details = screen->openDetails(id, true);
        turnUntil(
            [&] { return details->findChild<QWidget*>(QStringLiteral("reversePaymentButton")) != nullptr; });
        details->host()->repaint();
        longest = std::max(longest, gaps.longestMs);
        state.PauseTiming();
        details->closeHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["ui_gap_ms"] = longest;
    delete screen;
}

BENCHMARK(BM_InvoicesScreenFirstPagePainted)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InvoiceDetailsWithPaymentsPainted)->Unit(benchmark::kMillisecond)->Iterations(20);
