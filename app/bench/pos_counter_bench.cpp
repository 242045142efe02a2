// The counter screen on a generated shop (50,000 products on the large set),
// driven in an offscreen window as a cashier does:
//   - a scanner burst (QTest::keyClicks) ended with Return, or without it (the
//     field's 180 ms pause), until the new cart row is painted; the same right
//     after a completed sale, while the catalogue and the figures follow it;
//   - a search keystroke until the product grid is painted;
//   - an arrow move with its scroll into view.
// Each scan reports apart: the worker (from Enter until a probe queued right
// behind the lookup runs: the wait behind earlier jobs and the lookup itself),
// the cart (Enter until the cart holds the line) and the paint (until the
// cart's rows are painted). TAMVORIA_SHOP_FILE names the set; without it the
// small set is built once in the build folder. Sales are written into a copy
// in the build folder, removed at the end.
#include "core/platform/memory_preference_store.h"
#include "core/router/app_routes.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "pos_bench_support.h"
#include "presentation/router/route_pages.h"
#include "presentation/screens/pos/cart_panel.h"
#include "presentation/screens/pos/product_grid_view.h"
#include "presentation/screens/pos/product_panel.h"
#include "presentation/screens/pos_screen.h"
#include "providers/pos/product_catalogue.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <random>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;

namespace pos_counter_bench {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start, Steady::time_point end = Steady::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

using pos_bench_support::Latencies;
using pos_bench_support::turnUntil;

// Notes the first paint of a widget, or of any widget under it with `deep`, after arm().
class PaintWatch final : public QObject {
  public:
    explicit PaintWatch(QWidget* target, bool deep = false) {
        target->installEventFilter(this);
        if (deep)
            for (QWidget* w : target->findChildren<QWidget*>())
                w->installEventFilter(this);
    }
    void arm() { painted = false; }
    bool painted = true;
    Steady::time_point paintedAt;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
            paintedAt = Steady::now();
        }
        return false;
    }
};

// CPU time of the calling thread.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The copy of the shop the counters write their sales into: made once per
// run, removed when the program ends.
struct ShopCopy {
    QString path = pos_bench_support::copyPathNamed(QStringLiteral("pos-counter-copy.db"));
    std::vector<QString> barcodes;

    ShopCopy() {
        pos_bench_support::copyShop(path);
        bench::BenchShop shop(path, bench::shopYearEnd());
        // Enough stock for every scan of a run; a small shop holds less of each product.
        std::vector<Product> stocked = shop.productsWithStock(1000);
        if (stocked.size() < 200)
            stocked = shop.productsWithStock(100);
        std::mt19937_64 random(7);
        std::shuffle(stocked.begin(), stocked.end(), random);
        for (const Product& p : stocked)
            if (p.barcode)
                barcodes.push_back(*p.barcode);
        // Packaging barcodes too: every fourth scan is a carton (of a product with stock for it).
        const auto cartons = shop.db->select(
            QStringLiteral("SELECT b.barcode FROM product_barcodes b JOIN products p ON p.id = b.product_id "
                           "WHERE b.unit_name IS NOT NULL AND p.stock_quantity > 1000 LIMIT 2000"));
        if (barcodes.empty())
            qFatal("the shop has no products in stock to scan");
        for (size_t i = 0; i < cartons.size() && i * 4 < barcodes.size(); ++i)
            barcodes[i * 4] = cartons[i].at(0).toText();
    }
    ~ShopCopy() { pos_bench_support::removeShopCopy(path); }
    static ShopCopy& instance() {
        static ShopCopy* const copy = tamvoria::bench::keepForTheRun(new ShopCopy);
        return *copy;
    }
};

// The counter in a window over the copy of the shop, signed in to its company.
struct Counter : pos_bench_support::CounterWindow {
    QString path = ShopCopy::instance().path;
    const std::vector<QString>& barcodes = ShopCopy::instance().barcodes;

    Counter() {
        open(
            path,
            [](ProviderContainer& shop) { return makeRoutePageFactory(QLocale(QLocale::Arabic), &shop); },
            QSize(1440, 900));
        QApplication::setActiveWindow(window.get());
        turnUntil([&] {
            return screen() && screen()->products()->state() == pos::ProductPanel::State::products &&
                   scanner()->hasFocus();
        });
        settle();
        watchCart();
    }

    PosScreen* screen() const { return window->findChild<PosScreen*>(QStringLiteral("posScreen")); }
    QLineEdit* scanner() const { return screen()->scannerField(); }
    QWidget* cartRows() const { return screen()->cartPanel()->lineList()->viewport(); }
    AppDatabase& db() const { return container->read(databaseProvider); }
    PosCartNotifier& cart() const { return container->read(posCartProvider); }

    // Until the jobs queued by now, and what their answers start, have run.
    void settle() { pos_bench_support::settle(db()); }

    struct Scan {
        double worker = 0, cart = 0, paint = 0, total = 0;
        bool ok = false;
    };
    // One burst; with Return the clock starts at Return, without it at the last character.
    Scan scan(const QString& code, bool withReturn) {
        PaintWatch watch(cartRows());
        QTest::keyClicks(scanner(), code);
        const int lookupsBefore = screen()->lookupCount();
        const int cartVersionBefore = cartVersion;
        Scan s;
        const auto start = Steady::now();
        // Key events may deliver what is queued already; the cart's change is timed where it happens.
        if (withReturn)
            QTest::keyClick(scanner(), Qt::Key_Return);
        QFuture<Steady::time_point> probe;
        bool probed = false;
        bool armed = false;
        const auto changed = [&] { return cartVersion != cartVersionBefore; };
        turnUntil(
            [&] {
                if (!probed && screen()->lookupCount() > lookupsBefore) {
                    probe = db().run([] { return Steady::now(); });
                    probed = true;
                }
                if (changed() && !armed) {
                    armed = true;
                    // A paint in the same turn as the change counts (it came after it).
                    if (!(watch.painted && watch.paintedAt >= cartChangedAt))
                        watch.arm();
                }
                return armed && watch.painted;
            },
            10000);
        const auto end = Steady::now();
        if (!changed())
            return s;
        turnUntil([&] { return probe.isFinished(); });
        s.worker = probe.isFinished() && probe.resultCount() ? msSince(start, probe.result()) : 0.0;
        s.cart = msSince(start, cartChangedAt);
        s.paint = msSince(cartChangedAt, end);
        s.total = msSince(start, end);
        s.ok = true;
        return s;
    }

    int cartVersion = 0;
    Steady::time_point cartChangedAt;
    QMetaObject::Connection cartWatch;
    void watchCart() {
        cartWatch = QObject::connect(&cart(), &PosCartNotifier::changed, [this] {
            ++cartVersion;
            cartChangedAt = Steady::now();
        });
    }
};

} // namespace pos_counter_bench

// range(0): 0 scans with Return, 1 scans without Return (the 180 ms pause
// counts in total_ms; after_pause_ms leaves it out), 2 the first scan after a
// completed sale, with Return.
static void BM_CounterScanToCartRow(benchmark::State& state) {
    using namespace pos_counter_bench;
    Counter c;
    c.cart().clearCart();
    c.settle();
    Latencies total, worker, toCart, paint;
    size_t next = size_t(state.range(0)) * 1000;
    for (auto _ : state) {
        state.PauseTiming();
        if (c.cart().state().items().size() >= 12 && state.range(0) != 2) {
            c.cart().clearCart();
            c.settle();
        }
        if (state.range(0) == 2) {
            // A sale of what the cart holds (or one line), completed just now;
            // its follow-up reads are still queued on the worker.
            if (c.cart().state().isEmpty()) {
                Counter::Scan first = c.scan(c.barcodes[next++ % c.barcodes.size()], true);
                Q_UNUSED(first);
                c.settle();
            }
            c.clock.advanceSecs(60);
            QFuture<PosSaleResult> sale = c.container->read(posSaleProcessorProvider).processSale();
            turnUntil([&] { return sale.isFinished(); });
            if (!sale.result().success) {
                state.SkipWithError("the sale failed");
                break;
            }
        } else {
            c.settle();
        }
        state.ResumeTiming();
        const Counter::Scan s = c.scan(c.barcodes[next++ % c.barcodes.size()], state.range(0) != 1);
        state.PauseTiming();
        if (!s.ok) {
            state.SkipWithError("the scan added nothing");
            break;
        }
        total.add(s.total);
        worker.add(s.worker);
        toCart.add(s.cart);
        paint.add(s.paint);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = total.at(0.5);
    state.counters["p99_ms"] = total.at(0.99);
    state.counters["worker_p99_ms"] = worker.at(0.99);
    state.counters["to_cart_p99_ms"] = toCart.at(0.99);
    state.counters["paint_p50_ms"] = paint.at(0.5);
    state.counters["paint_p99_ms"] = paint.at(0.99);
    if (state.range(0) == 1)
        state.counters["after_pause_p99_ms"] = total.at(0.99) - PosScreen::kScannerDebounceMs;
    state.counters["catalogue_full_reads"] = c.container->read(productCatalogueProvider).fullReads();
}
BENCHMARK(BM_CounterScanToCartRow)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qEnvironmentVariableIntValue("TAMVORIA_COUNTER_ITERATIONS") > 0
                     ? qEnvironmentVariableIntValue("TAMVORIA_COUNTER_ITERATIONS")
                     : 200);

// One keystroke typed into the search field until the grid is painted,
// through queries typed a letter at a time (Latin and Arabic names, codes).
static void BM_CounterSearchKeystrokeToGrid(benchmark::State& state) {
    using namespace pos_counter_bench;
    Counter c;
    QLineEdit* search = c.screen()->products()->searchField();
    search->setFocus();
    // The grid, or the empty text that takes its place when nothing matches.
    PaintWatch watch(c.screen()->products(), true);
    const QStringList queries = {QStringLiteral("item 12"), QStringLiteral("حليب صنف 3"),
                                 QStringLiteral("prd0004"), QStringLiteral("سكر 77"),
                                 QStringLiteral("قسم 5 item")};
    Latencies keystroke;
    double longestTurn = 0.0;
    int query = 0;
    int at = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (at >= queries[query].size()) {
            search->clear();
            turnUntil([] { return false; }, 30);
            query = (query + 1) % int(queries.size());
            at = 0;
        }
        const QChar ch = queries[query][at++];
        watch.arm();
        state.ResumeTiming();
        const auto start = Steady::now();
        if (ch.unicode() < 0x80)
            QTest::keyClick(search, char(ch.unicode()));
        else
            search->insert(QString(ch)); // as an Arabic keyboard types
        longestTurn = std::max(longestTurn, msSince(start));
        longestTurn = std::max(longestTurn, turnUntil([&] { return watch.painted; }));
        keystroke.add(msSince(start));
    }
    search->clear();
    c.screen()->scannerField()->setFocus();
    state.counters["p50_ms"] = keystroke.at(0.5);
    state.counters["p99_ms"] = keystroke.at(0.99);
    state.counters["longest_turn_ms"] = longestTurn;
}
BENCHMARK(BM_CounterSearchKeystrokeToGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// An arrow key on the grid of every product: the key's own work, and the
// turns of the UI thread until the scroll into view has ended (each turn
// paints what the move and the animation changed).
static void BM_CounterArrowMoveWithScroll(benchmark::State& state) {
    using namespace pos_counter_bench;
    Counter c;
    c.screen()->scannerField()->setFocus();
    c.settle();
    auto* products = c.screen()->products();
    products->setSelectedIndex(-1);
    Latencies key, turns;
    double longestTurn = 0.0;
    int move = 0;
    int longestAt = -1;
    int slowTurns = 0;
    double longestCpu = 0.0; // the thread's own time: a turn the machine's load held counts less here
    const auto turn = [&](auto done, qint64 limitMs) {
        const auto start = Steady::now();
        while (!done() && msSince(start) < limitMs) {
            const auto at = Steady::now();
            const double cpuAt = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double ms = msSince(at);
            longestCpu = std::max(longestCpu, threadCpuMs() - cpuAt);
            turns.add(ms);
            slowTurns += ms > 16.0 ? 1 : 0;
            if (ms > longestTurn) {
                longestTurn = ms;
                longestAt = move;
            }
        }
    };
    for (auto _ : state) {
        const auto start = Steady::now();
        QTest::keyClick(c.scanner(), Qt::Key_Down);
        const double keyMs = msSince(start);
        key.add(keyMs);
        state.PauseTiming();
        turn([] { return false; }, 10);
        turn([&] { return !products->grid()->isScrolling(); }, 2000);
        ++move;
        state.ResumeTiming();
    }
    state.counters["key_p99_ms"] = key.at(0.99);
    state.counters["turn_p99_ms"] = turns.at(0.99);
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["longest_turn_move"] = longestAt;
    state.counters["turns_over_16ms"] = slowTurns;
    state.counters["longest_turn_cpu_ms"] = longestCpu;
    state.counters["selected"] = products->selectedIndex();
}
BENCHMARK(BM_CounterArrowMoveWithScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

namespace pos_counter_bench {

// The first paint of the grid that draws cards (an empty grid paints too, before the products come).
class CardsPaintWatch final : public QObject {
  public:
    explicit CardsPaintWatch(pos::ProductGridView* grid) : _grid(grid) { grid->viewport()->installEventFilter(this); }
    std::optional<Steady::time_point> paintedAt;
    int cardsAtPaint = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !paintedAt && _grid->count() > 0) {
            paintedAt = Steady::now();
            cardsAtPaint = _grid->count();
        }
        return false;
    }

  private:
    pos::ProductGridView* _grid;
};

} // namespace pos_counter_bench

// The counter opened ("/pos" shown in a new window) until the product grid has
// painted its first cards. warm:0: each time on a new container, so on a new
// handle whose catalogue nobody read yet (the handle itself is opened before
// the clock starts, as the running application has it open); warm:1: opened
// again on one container, whose catalogue is held. `whole_ms`: until every
// product is in the catalogue; `cards_at_paint`: the cards the grid held at its
// first paint.
static void BM_CounterFirstOpen(benchmark::State& state) {
    using namespace pos_counter_bench;
    const bool warm = state.range(0) == 1;
    const QString path = ShopCopy::instance().path;
    const auto pages = [](ProviderContainer& shop) {
        return makeRoutePageFactory(QLocale(QLocale::Arabic), &shop);
    };
    std::unique_ptr<pos_bench_support::CounterWindow> counter;
    const auto signIn = [&] {
        counter.reset();
        counter = std::make_unique<pos_bench_support::CounterWindow>();
        counter->signIn(path);
        pos_bench_support::settle(counter->container->read(databaseProvider));
    };
    if (warm) {
        // Opened once before the clock runs, and its whole catalogue read.
        signIn();
        counter->show(pages, QSize(1440, 900));
        const ProductCatalogue& catalogue = counter->container->read(productCatalogueProvider);
        turnUntil([&] { return catalogue.isLoaded(); });
        pos_bench_support::settle(counter->container->read(databaseProvider));
    }
    Latencies open, whole;
    double cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (counter)
            counter->window.reset();
        if (!warm)
            signIn();
        state.ResumeTiming();
        const auto start = Steady::now();
        counter->show(pages, QSize(1440, 900));
        QApplication::setActiveWindow(counter->window.get());
        auto* screen = counter->window->findChild<PosScreen*>(QStringLiteral("posScreen"));
        std::optional<CardsPaintWatch> watch;
        turnUntil(
            [&] {
                if (!screen)
                    screen = counter->window->findChild<PosScreen*>(QStringLiteral("posScreen"));
                if (screen && !watch)
                    watch.emplace(screen->products()->grid());
                return watch && watch->paintedAt.has_value();
            },
            60000);
        if (!watch || !watch->paintedAt) {
            state.SkipWithError("the grid never painted a card");
            break;
        }
        open.add(msSince(start, *watch->paintedAt));
        cards = watch->cardsAtPaint;
        state.PauseTiming();
        const ProductCatalogue& catalogue = counter->container->read(productCatalogueProvider);
        turnUntil([&] { return catalogue.isLoaded(); });
        whole.add(msSince(start));
        pos_bench_support::settle(counter->container->read(databaseProvider));
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = open.at(0.5);
    state.counters["max_ms"] = open.at(1.0);
    state.counters["whole_p50_ms"] = whole.at(0.5);
    state.counters["cards_at_paint"] = cards;
}
BENCHMARK(BM_CounterFirstOpen)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qEnvironmentVariableIntValue("TAMVORIA_COUNTER_OPENS") > 0
                     ? qEnvironmentVariableIntValue("TAMVORIA_COUNTER_OPENS")
                     : 7);
