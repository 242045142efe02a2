// The contacts and debts screens on a year of a shop (the benchmark's shop
// set: every sale has a customer and a debt): the contacts list from building
// it until its rows are in the table, and from a committed sale until that
// customer's row shows the new balance; the debts screen until its first page
// of receivables is in, and from a sale until the new debt is at the top; one
// busy customer's statement; and the receivables report (every receivable,
// paid ones too) read on the worker and laid out off the UI thread, with the
// longest the UI thread went without turning its event loop meanwhile.
#include "screen_bench_support.h"

#include "core/config/currencies.h"
#include "core/router/app_routes.h"
#include "core/services/pdf_service/pdf_service.h"
#include "database/app_database.h"
#include "presentation/screens/contacts/contacts_screen.h"
#include "presentation/screens/contacts/debts_report.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/startup_providers.h"
#include "presentation/widgets/common/screen_parts.h"
#include "repositories/debt_repository.h"
#include "services/invoice_service.h"

#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// The screens need a router to navigate with; nothing here navigates.
struct RoutedShop : ShopContainer {
    AppRouter* router = nullptr;
    RoutedShop() : ShopContainer(shopCopyNamed(QStringLiteral("contacts-bench-copy.db")).path) {
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/")};
        config.pageFactory = [](const ScreenRequest& r, const RouteState&, AppRouter&) -> QWidget* {
            return new QLabel(r.screen);
        };
        router = AppRouter::create(std::move(config));
    }
    ~RoutedShop() { delete router; }
    ScreenContext context() { return ScreenContext{*container, *router, QLocale(QLocale::Arabic)}; }

    // The customer with the most debts, and a few products in stock.
    QString busyCustomer() {
        AppDatabase& db = container->read(databaseProvider);
        return db.select(QStringLiteral("SELECT contact_id FROM debts WHERE tenant_id = ? GROUP BY contact_id "
                                        "ORDER BY COUNT(*) DESC LIMIT 1"),
                         {kShopTenant})
            .at(0)
            .at(0)
            .toText();
    }
    // A five-line credit sale to `customer`, as the counter makes it (on the worker).
    void sell(const QString& customer) {
        std::vector<InvoiceLineInput> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back({.description = QStringLiteral("item"), .quantity = 1, .unitPrice = 12.5});
        sellOnCredit(*container, clock, customer, std::move(lines));
    }
};

const ContactWithBalance* rowOf(ContactsScreen& screen, const QString& id) {
    const auto at = screen.rows()->rowOf(id);
    return at ? &screen.rows()->rowAt(*at) : nullptr;
}

} // namespace

static void BM_ContactsListOpen(benchmark::State& state) {
    RoutedShop shop;
    ProviderContainer& c = *shop.container;
    // The company file is opened (and any missing index made) once, at start-up,
    // not by this screen: a first list outside the timing does that.
    {
        auto keep = c.listen(contactsWithBalanceProvider(std::nullopt), [](const auto&) {});
        if (!turnUntil([&] { return !c.read(contactsWithBalanceProvider(std::nullopt)).isLoading(); }, 180000)) {
            state.SkipWithError("the company file never opened");
            return;
        }
    }
    // Fresh rows and counts read for this screen, not the last ones kept while reloading.
    const auto fresh = [&](ContactsScreen& screen) {
        return !c.read(contactsWithBalanceProvider(std::nullopt)).isLoading() &&
               !c.read(contactStatsProvider).isLoading() && screen.rows()->size() > 0 &&
               screen.statusCountText() != QStringLiteral("...");
    };
    double longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchWindow window;
        c.invalidate(contactsWithBalanceProvider);
        c.invalidate(contactStatsProvider);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto* screen = new ContactsScreen(shop.context(), &window.frame);
        screen->resize(window.frame.size());
        screen->show();
        UiGaps gaps;
        if (!turnUntil([&] { return fresh(*screen); })) {
            state.SkipWithError("the list never came");
            break;
        }
        window.frame.repaint();
        longestGap = std::max(longestGap, gaps.longestMs);
        state.PauseTiming();
        state.counters["rows"] = screen->rows()->size();
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_ContactsListOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_ContactsListFollowsASale(benchmark::State& state) {
    RoutedShop shop;
    const QString customer = shop.busyCustomer();
    BenchWindow window;
    auto* screen = new ContactsScreen(shop.context(), &window.frame);
    screen->resize(window.frame.size());
    screen->show();
    if (!turnUntil([&] { return rowOf(*screen, customer) != nullptr; })) {
        state.SkipWithError("no list to follow");
        return;
    }
    double longestGap = 0;
    for (auto _ : state) {
        const double before = rowOf(*screen, customer)->receivableBalance;
        shop.sell(customer);
        QElapsedTimer followed;
        followed.start();
        UiGaps gaps;
        const bool shown = turnUntil([&] { return rowOf(*screen, customer)->receivableBalance > before; });
        window.frame.repaint();
        state.SetIterationTime(followed.nsecsElapsed() / 1e9);
        longestGap = std::max(longestGap, gaps.longestMs);
        if (!shown) {
            state.SkipWithError("the row did not follow the sale");
            break;
        }
    }
    state.counters["longest_ui_gap_ms"] = longestGap;
    delete screen;
}
BENCHMARK(BM_ContactsListFollowsASale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_DebtsFirstPage(benchmark::State& state) {
    RoutedShop shop;
    for (auto _ : state) {
        state.PauseTiming();
        BenchWindow window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto* screen = new DebtsScreen(shop.context(), QStringLiteral("receivable"), &window.frame);
        screen->resize(window.frame.size());
        screen->show();
        if (!turnUntil([&] { return screen->list(0)->isLoaded(); })) {
            state.SkipWithError("the first page never came");
            break;
        }
        window.frame.repaint();
        state.PauseTiming();
        state.counters["receivables"] = screen->list(0)->totalCount();
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DebtsFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_DebtsListFollowsASale(benchmark::State& state) {
    RoutedShop shop;
    const QString customer = shop.busyCustomer();
    BenchWindow window;
    auto* screen = new DebtsScreen(shop.context(), QStringLiteral("receivable"), &window.frame);
    screen->resize(window.frame.size());
    screen->show();
    if (!turnUntil([&] { return screen->list(0)->isLoaded(); })) {
        state.SkipWithError("no list to follow");
        return;
    }
    double longestGap = 0;
    for (auto _ : state) {
        const int before = screen->list(0)->totalCount();
        shop.sell(customer);
        QElapsedTimer followed;
        followed.start();
        UiGaps gaps;
        const int loaded = screen->list(0)->model()->size();
        // The count read again and the window with the new debt in it applied.
        const bool shown = turnUntil([&] {
            return screen->list(0)->totalCount() == before + 1 && screen->list(0)->model()->size() == loaded + 1 &&
                   !screen->list(0)->isReading();
        });
        window.frame.repaint();
        state.SetIterationTime(followed.nsecsElapsed() / 1e9);
        longestGap = std::max(longestGap, gaps.longestMs);
        if (!shown) {
            state.SkipWithError("the list did not follow the sale");
            break;
        }
    }
    state.counters["longest_ui_gap_ms"] = longestGap;
    delete screen;
}
BENCHMARK(BM_DebtsListFollowsASale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The one grouped query behind the list, with the rate conversion.
static void BM_ContactsWithBalanceQuery(benchmark::State& state) {
    RoutedShop shop;
    ContactRepository& contacts = shop.container->read(contactRepositoryProvider);
    size_t rows = 0;
    for (auto _ : state)
        rows = contacts.getContactsWithBalance(kShopTenant).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ContactsWithBalanceQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_BusyCustomerStatement(benchmark::State& state) {
    RoutedShop shop;
    const QString customer = shop.busyCustomer();
    ContactRepository& contacts = shop.container->read(contactRepositoryProvider);
    size_t lines = 0;
    for (auto _ : state)
        lines = contacts.getContactStatement(customer).size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_BusyCustomerStatement)->Unit(benchmark::kMillisecond)->Iterations(10);

// The report as the screen makes it: read and mapped on the worker, laid out
// on the thread pool, the UI thread turning its loop meanwhile.
static void BM_ReceivablesReport(benchmark::State& state) {
    RoutedShop shop;
    double longestGap = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        UiGaps gaps;
        QFuture<QByteArray> pdf = buildDebtsReportPdf(&shop.container->read(databaseProvider),
                                                      holdValue(*shop.container, debtRepositoryProvider), kShopTenant,
                                                      QStringLiteral("receivable"));
        turnUntil([&] { return pdf.isFinished(); }, 300000);
        bytes = pdf.result().size();
        longestGap = std::max(longestGap, gaps.longestMs);
    }
    state.counters["pdf_mb"] = double(bytes) / 1e6;
    state.counters["longest_ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_ReceivablesReport)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
