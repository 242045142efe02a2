// The figures of a generated shop year (Google Benchmark): posting a five-line
// sale durably on the write-ahead log and on the rollback journal files had
// before, apart and interleaved on two copies, each next to a bare SQLite
// commit of as many rows with the same settings; the statements and the cash account's ledger from a
// new handle, a report re-run after one more invoice, the scan-to-price path,
// the first global search after start-up with and without the records read
// ahead, global search, the dashboard and a day's summary. TAMVORIA_SHOP_FILE
// names the set; without it the small set is built (once) in the build folder.
#include "bench_shop.h"
#include "scratch_folder.h"
#include "connection/native/sqlite_connection.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "services/daily_summary_service.h"
#include "services/dashboard_service.h"
#include "services/global_search.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "services/pricing.h"
#include "shop_generator.h"
#include "statement_replay.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <unistd.h>
#include "shared_fixture.h"

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

const QString& shopFile() {
    static const QString path = [] {
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        return given.isEmpty() ? ensureShopFile(QStringLiteral(TAMVORIA_BENCH_DATA_DIR),
                                                shopSizeNamed(QStringLiteral("small")), 1)
                               : given;
    }();
    return path;
}

// Scratch files sit in TAMVORIA_SCRATCH_DIR, else next to the set, so the
// posting and the floor share a disk (a shared set may sit in a folder this
// run must not write to).
QString scratchFolder() {
    return bench::scratchFolder(QFileInfo(shopFile()).dir().path());
}

QString scratchFile(const QString& name) {
    const QString path = QDir(scratchFolder()).filePath(name);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
    return path;
}

// A fresh copy flushed to disk, so that the writing back of its 1.8 GB does
// not fall on the timed sales that follow.
QString copiedToDisk(const QString& from, const QString& to) {
    QFile::copy(from, to);
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return to;
}

// Pages the connection has written since the last call: to the log in
// write-ahead mode, to the file itself on the rollback journal.
qint64 pagesWritten(sqlite3* db) {
    int current = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 1);
    return current;
}

const QDateTime kFarEnd(QDate(2999, 12, 31), QTime(23, 59));

// Wall time of each iteration, reported as p50 and p99 in milliseconds.
class Latencies {
  public:
    using Clock = std::chrono::steady_clock;
    void add(Clock::time_point start) {
        _ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    void start() { _started = Clock::now(); }
    void stop() { add(_started); }
    // The time below which the share q of the iterations took (0 when none ran).
    double at(double q) {
        if (_ms.empty())
            return 0;
        std::sort(_ms.begin(), _ms.end());
        return _ms[std::min(_ms.size() - 1, std::size_t(q * double(_ms.size())))];
    }
    // Reports "<prefix>p50_ms" and "<prefix>p99_ms"; gives the p50 (0 when empty).
    double report(benchmark::State& state, const std::string& prefix = {}) {
        if (_ms.empty())
            return 0;
        state.counters[prefix + "p50_ms"] = at(0.50);
        state.counters[prefix + "p99_ms"] = at(0.99);
        return at(0.50);
    }

  private:
    std::vector<double> _ms;
    Clock::time_point _started;
};

// A working copy of the set with its shop, posting sales on the write-ahead
// log (as the application runs) or on the rollback journal with
// synchronous=FULL (how files were written before). The journal is chosen
// before the handle's first statement: it takes effect as the connection opens.
struct SaleCopy {
    QString path;
    std::unique_ptr<BenchShop> shop;
    bool writeAheadLog = true;
    std::vector<Product> products;
    QString customer;
    std::mt19937_64 random{7};
    qint64 rowsPerSale = 0;

    explicit SaleCopy(const QString& name) : path(copiedToDisk(shopFile(), scratchFile(name))) {}
    SaleCopy(const SaleCopy&) = delete;
    SaleCopy& operator=(const SaleCopy&) = delete;

    Invoice sell() { return shop->postQuickSale(products, customer, random); }
    // What an idle till does between two sales: the handle's checkpoint.
    void pause() { shop->db->checkpoint(); }
    qint64 changes() {
        return shop->db->withConnection(
            [](SqliteConnection& c) { return qint64(sqlite3_total_changes64(c.handle())); });
    }
    qint64 pages() {
        return shop->db->withConnection([](SqliteConnection& c) { return pagesWritten(c.handle()); });
    }
    // Processor time the handle's worker thread has used, in milliseconds.
    double workerCpuMs() {
        return shop->db->withConnection([](SqliteConnection&) {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        });
    }
    // Whether the connection runs on the log, as SQLite itself reports it.
    bool onLog() {
        return shop->db->select(QStringLiteral("PRAGMA journal_mode")).at(0).at(0).toText() == u"wal";
    }
    void open(bool log) {
        shop.reset(); // the last handle to close leaves the file alone, on the rollback journal
        shop = std::make_unique<BenchShop>(path, shopYearEnd().addSecs(600));
        shop->db->setJournalSettings({.writeAheadLog = log});
        writeAheadLog = log;
        products = shop->productsWithStock(100);
        customer = shop->aCustomer();
    }
    // One sale first, untimed: the rows one posting writes, and the services' first-use work.
    void warmUp() {
        const qint64 before = changes();
        sell();
        rowsPerSale = changes() - before;
        pause();
    }
};

// The copy the benchmarks that post share. On first opening, a second copy
// of the file as it then is is kept for the floor, and the writing statements
// of kFloorSales sales posted here are taken down for the floor to run again on it.
struct PostingShop : SaleCopy {
    static constexpr int kFloorSales = 1200; // 300 for each journal setting, twice
    QString floorPath;
    std::vector<WrittenTransaction> floorSales;
    std::size_t floorSalesUsed = 0;
    int floorCaptureFailures = 0;

    static PostingShop& instance(bool writeAheadLog = true) {
        static PostingShop* const posting = keepForTheRun(new PostingShop);
        if (!posting->shop || posting->writeAheadLog != writeAheadLog)
            posting->reopen(writeAheadLog);
        return *posting;
    }

  private:
    PostingShop() : SaleCopy(QStringLiteral("posting-copy.db")) {}
    void reopen(bool log) {
        const bool first = !shop;
        open(log);
        if (first)
            takeFloorSales();
        warmUp();
    }
    // The opening has brought the file's schema and indexes up to date; the
    // floor's copy is taken after it, then the sales whose writes it runs again.
    void takeFloorSales() {
        shop->db->close();
        floorPath = copiedToDisk(path, scratchFile(QStringLiteral("bare-floor.db")));
        auto capture = shop->db->withConnection(
            [](SqliteConnection& c) { return std::make_shared<WriteCapture>(c.handle()); });
        for (int i = 0; i < kFloorSales; ++i) {
            shop->db->withConnection([&](SqliteConnection&) { capture->begin(); });
            sell();
        }
        shop->db->withConnection([&](SqliteConnection&) {
            floorSales = capture->take();
            floorCaptureFailures = capture->failures();
            capture.reset(); // the trace ends on the worker, before the connection is used again
        });
    }
};

} // namespace

// One sale of five lines created and posted at once, in its own transaction,
// committed to disk; the handle's idle work runs between sales, untimed.
// log:0 is the rollback journal with synchronous=FULL, as files were written
// before; log:1 the write-ahead log with synchronous=FULL.
static void BM_PostFiveLineSale(benchmark::State& state) {
    auto& posting = PostingShop::instance(state.range(0) == 1);
    Latencies latencies;
    qint64 pages = 0;
    double cpuMs = 0;
    posting.pages();
    for (auto _ : state) {
        state.PauseTiming();
        const double cpuBefore = posting.workerCpuMs();
        state.ResumeTiming();
        const auto start = Latencies::Clock::now();
        const Invoice sold = posting.sell();
        latencies.add(start);
        if (sold.status != u"pending")
            state.SkipWithError("the sale was not posted");
        state.PauseTiming();
        cpuMs += posting.workerCpuMs() - cpuBefore;
        pages += posting.pages();
        posting.pause();
        state.ResumeTiming();
    }
    latencies.report(state);
    const double sales = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["on_log"] = posting.onLog();
    state.counters["rows"] = double(posting.rowsPerSale);
    state.counters["pages"] = double(pages) / sales;
    state.counters["cpu_ms"] = cpuMs / sales;
    state.counters["invoices_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostFiveLineSale)
    ->ArgName("log")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

namespace {

// A copy of its own on the rollback journal, for sales posted beside the log's.
SaleCopy& rollbackCopy() {
    static SaleCopy copy(QStringLiteral("rollback-copy.db"));
    if (!copy.shop) {
        copy.open(false);
        copy.warmUp();
    }
    return copy;
}

} // namespace

// A five-line sale on the write-ahead log and one on the rollback journal with
// synchronous=FULL (how files were written before), each on its own copy of
// the set, one after the other in every iteration, so that both meet the same
// moments of a disk other work shares; which goes first alternates, and each
// is timed apart. Between sales each handle does what an idle till does (its
// checkpoint), untimed. faster_p50 is the rollback journal's p50 over the
// log's, lower_p99 the same of the p99; on_log_* say what SQLite reports.
static void BM_LogBesideRollbackJournal(benchmark::State& state) {
    SaleCopy& log = PostingShop::instance(true);
    SaleCopy& rollback = rollbackCopy();
    if (!log.onLog() || rollback.onLog()) {
        state.SkipWithError("a copy is not on the journal it should be");
        return;
    }
    Latencies onLog, onRollback;
    qint64 logPages = 0, rollbackPages = 0;
    log.pages();
    rollback.pages();
    bool logFirst = true;
    for (auto _ : state) {
        for (const bool logNow : {logFirst, !logFirst}) {
            SaleCopy& copy = logNow ? log : rollback;
            const auto start = Latencies::Clock::now();
            const Invoice sold = copy.sell();
            (logNow ? onLog : onRollback).add(start);
            if (sold.status != u"pending") {
                state.SkipWithError("the sale was not posted");
                return;
            }
            state.PauseTiming();
            (logNow ? logPages : rollbackPages) += copy.pages();
            copy.pause();
            state.ResumeTiming();
        }
        logFirst = !logFirst;
    }
    const double sales = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double logP50 = onLog.report(state, "log_");
    const double rollbackP50 = onRollback.report(state, "rollback_");
    if (logP50 > 0) {
        state.counters["faster_p50"] = rollbackP50 / logP50;
        state.counters["lower_p99"] = onRollback.at(0.99) / onLog.at(0.99);
    }
    state.counters["log_pages"] = double(logPages) / sales;
    state.counters["rollback_pages"] = double(rollbackPages) / sales;
    state.counters["on_log_log"] = log.onLog();
    state.counters["on_log_rollback"] = rollback.onLog();
}
BENCHMARK(BM_LogBesideRollbackJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

namespace {

// The floor's copy opened bare, with the journal and sync settings of `log`;
// each commit runs the next sale the posting copy took down.
class FloorFile {
  public:
    FloorFile(PostingShop& posting, bool log) : _posting(posting), _log(log) {
        sqlite3_open(posting.floorPath.toLocal8Bit().constData(), &_db);
        sqlite3_exec(
            _db,
            log ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 0"
                : "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL",
            nullptr, nullptr, nullptr);
        pagesWritten(_db);
        _replay = std::make_unique<StatementReplay>(_db);
    }
    ~FloorFile() {
        _replay.reset();
        // Back to the rollback journal, so the copy stands alone.
        sqlite3_exec(_db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }
    // Why the next commit cannot run, or empty.
    QByteArray refusal() const {
        if (_posting.floorCaptureFailures > 0)
            return "a statement's values could not be read back";
        if (_posting.floorSalesUsed >= _posting.floorSales.size())
            return "no sale left to write again";
        return {};
    }
    // One timed commit into `latencies`, then the untimed pause; false (the
    // benchmark skipped with the reason) when it cannot run or fails.
    bool timedCommit(benchmark::State& state, Latencies& latencies) {
        const QByteArray refused = refusal();
        if (!refused.isEmpty() || !(latencies.start(), commitNext())) {
            state.SkipWithError(refused.isEmpty() ? error().constData() : refused.constData());
            return false;
        }
        latencies.stop();
        state.PauseTiming();
        pause();
        state.ResumeTiming();
        return true;
    }
    // The next sale's writes in one transaction; false (error()) when refused.
    bool commitNext() {
        const WrittenTransaction& sale = _posting.floorSales[_posting.floorSalesUsed++];
        const qint64 before = sqlite3_total_changes64(_db);
        const bool done = _replay->run(sale);
        rows += sqlite3_total_changes64(_db) - before;
        statements += qint64(sale.size());
        return done;
    }
    // Untimed: the pages of the last commit, and on the log the checkpoint an idle till runs.
    void pause() {
        pages += pagesWritten(_db);
        if (_log)
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    const QByteArray& error() const { return _replay->error(); }
    void report(benchmark::State& state) const {
        const double commits = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["rows"] = double(rows) / commits;
        state.counters["statements"] = double(statements) / commits;
        state.counters["pages"] = double(pages) / commits;
    }

    qint64 rows = 0, statements = 0, pages = 0;

  private:
    PostingShop& _posting;
    bool _log;
    sqlite3* _db = nullptr;
    std::unique_ptr<StatementReplay> _replay;
};

// Each journal setting once, on as many of the sales taken down as its share.
void floorRuns(benchmark::internal::Benchmark* b) {
    b->ArgName("log")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(PostingShop::kFloorSales / 4);
}

} // namespace

// The floor: the very statements that wrote the sales, taken down while the
// services posted them, run bare on a copy of the file as it was before those
// sales, with the same journal and sync settings: the same rows into the same
// tables and indexes, each sale one transaction and its commit; on the log, a
// checkpoint between commits as for the sales.
static void BM_BareDurableCommit(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    FloorFile floor(posting, state.range(0) == 1);
    Latencies latencies;
    for (auto _ : state)
        if (!floor.timedCommit(state, latencies))
            break;
    latencies.report(state);
    floor.report(state);
    state.counters["commits_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareDurableCommit)->Apply(floorRuns);

// A sale and the floor's commit of the rows a sale writes, one after the
// other in every iteration, so that both meet the same moments of a disk that
// other work shares: the ratio of their p50 is what posting costs beyond its
// rows. Time is the pair's; sale_* and floor_* are each side's.
static void BM_SaleBesideItsFloor(benchmark::State& state) {
    const bool log = state.range(0) == 1;
    auto& posting = PostingShop::instance(log);
    FloorFile floor(posting, log);
    Latencies sales, floors;
    for (auto _ : state) {
        const auto start = Latencies::Clock::now();
        if (posting.sell().status != u"pending") {
            state.SkipWithError("the sale was not posted");
            break;
        }
        sales.add(start);
        state.PauseTiming();
        posting.pause();
        state.ResumeTiming();
        if (!floor.timedCommit(state, floors))
            break;
    }
    const double saleP50 = sales.report(state, "sale_");
    const double floorP50 = floors.report(state, "floor_");
    if (floorP50 > 0)
        state.counters["ratio_p50"] = saleP50 / floorP50;
    floor.report(state);
    state.counters["on_log"] = posting.onLog();
}
BENCHMARK(BM_SaleBesideItsFloor)->Apply(floorRuns);

namespace {

enum class ShopReport { TrialBalance, IncomeStatement, BalanceSheet, CashLedger };

bool runShopReport(AppDatabase& db, ShopReport report) {
    LocalAccountingEngine engine(db);
    switch (report) {
    case ShopReport::TrialBalance:
        return engine.getTrialBalance(kShopTenant, kFarEnd).isBalanced;
    case ShopReport::IncomeStatement:
        return !engine.getIncomeStatement(kShopTenant, shopYearStart(), kFarEnd).revenues.empty();
    case ShopReport::BalanceSheet:
        return engine.getBalanceSheet(kShopTenant, kFarEnd).isBalanced();
    case ShopReport::CashLedger: {
        const auto cash =
            db.accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = '1100'"), {kShopTenant});
        return cash && !engine.getAccountLedger(cash->id, std::nullopt, kFarEnd).entries.empty();
    }
    }
    return false;
}

} // namespace

// Each report from a new handle: nothing read before, as on opening the screen
// after a start (the operating system's file cache is warm). The file as the
// program has opened it, its indexes made (a copy among the scratch files when
// the set lacks them).
static void BM_ColdReport(benchmark::State& state) {
    const auto report = static_cast<ShopReport>(state.range(0));
    static const QString opened = setAsTheProgramOpensIt(shopFile(), scratchFolder());
    for (auto _ : state) {
        auto db = AppDatabase::forPath(opened, true);
        if (!runShopReport(*db, report))
            state.SkipWithError("the report came out empty or unbalanced");
    }
}
BENCHMARK(BM_ColdReport)->ArgName("report")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The trial balance re-run in the running application after one more invoice.
static void BM_TrialBalanceAfterOneInvoice(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    runShopReport(*posting.shop->db, ShopReport::TrialBalance);
    for (auto _ : state) {
        state.PauseTiming();
        posting.sell();
        state.ResumeTiming();
        if (!runShopReport(*posting.shop->db, ShopReport::TrialBalance))
            state.SkipWithError("unbalanced");
    }
}
BENCHMARK(BM_TrialBalanceAfterOneInvoice)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scanned code resolved to its product (or carton) and the retail price.
static void BM_ScanToPrice(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    // Every product of the set, whatever it has on hand.
    const int products =
        int(posting.shop->db->select(QStringLiteral("SELECT count(*) FROM products")).at(0).at(0).toInt());
    std::mt19937 random(11);
    Latencies latencies;
    for (auto _ : state) {
        const int n = int(random() % unsigned(products));
        const auto start = Latencies::Clock::now();
        const auto match =
            posting.shop->products.findByBarcode(kShopTenant, n % 2 ? productBarcode(n) : cartonBarcode(n));
        if (!match)
            state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(salePriceFor(match->product, QStringLiteral("retail"), match->unit));
        latencies.add(start);
    }
    latencies.report(state);
    state.counters["products"] = products;
}
BENCHMARK(BM_ScanToPrice)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first search after start-up on a new handle of the working copy, the
// running handle beside it. read_ahead:0 is how it was: the search reads and
// folds every record. read_ahead:1 is how the application starts: the records
// are read on their own connection once the first window shows; the search
// comes once they are in (read_ahead_ms, off the handle's worker), and the
// worker answers meanwhile (worker_ms: a statement issued right after).
// again_ms: the same search once more, as every later search runs.
// read_ahead:2 searches right after the reading ahead started, while it runs:
// the search answers from the tables (`still_reading`: the share of searches
// that ended before the reading did; `no_match_ms`: a query nothing matches,
// which reads every row, right after).
static void BM_FirstSearchAfterStart(benchmark::State& state) {
    const bool readAhead = state.range(0) == 1;
    const bool meanwhile = state.range(0) == 2;
    auto& posting = PostingShop::instance();
    double readAheadMs = 0, workerMs = 0, againMs = 0, noMatchMs = 0, stillReading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppDatabase> db = AppDatabase::forPath(posting.path);
        db->select(QStringLiteral("SELECT 1"));
        GlobalSearchService search(*db);
        if (readAhead) {
            const auto start = Latencies::Clock::now();
            search.readAhead(kShopTenant);
            db->select(QStringLiteral("SELECT 1"));
            workerMs += std::chrono::duration<double, std::milli>(Latencies::Clock::now() - start).count();
            search.prepare(kShopTenant);
            readAheadMs += std::chrono::duration<double, std::milli>(Latencies::Clock::now() - start).count();
        }
        if (meanwhile)
            search.readAhead(kShopTenant);
        state.ResumeTiming();
        benchmark::DoNotOptimize(search.search(kShopTenant, QStringLiteral(u"حلي")));
        state.PauseTiming();
        if (meanwhile) {
            stillReading += db->withConnection([&](SqliteConnection&) {
                const auto& build = db->searchRecords().build;
                return build && !build->isDone() ? 1.0 : 0.0;
            });
            const auto start = Latencies::Clock::now();
            benchmark::DoNotOptimize(search.search(kShopTenant, QStringLiteral("zzzz")));
            noMatchMs += std::chrono::duration<double, std::milli>(Latencies::Clock::now() - start).count();
            search.prepare(kShopTenant);
        }
        const auto again = Latencies::Clock::now();
        benchmark::DoNotOptimize(search.search(kShopTenant, QStringLiteral(u"حلي")));
        againMs += std::chrono::duration<double, std::milli>(Latencies::Clock::now() - again).count();
        db.reset(); // closing the handle and freeing its records is not the search
        state.ResumeTiming();
    }
    state.counters["again_ms"] = againMs / double(state.iterations());
    if (readAhead) {
        state.counters["read_ahead_ms"] = readAheadMs / double(state.iterations());
        state.counters["worker_ms"] = workerMs / double(state.iterations());
    }
    if (meanwhile) {
        state.counters["still_reading"] = stillReading / double(state.iterations());
        state.counters["no_match_ms"] = noMatchMs / double(state.iterations());
    }
}
BENCHMARK(BM_FirstSearchAfterStart)
    ->ArgName("read_ahead")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A search on the running handle, its records read already.
static void BM_GlobalSearchArabic(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    GlobalSearchService search(*posting.shop->db);
    search.prepare(kShopTenant);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.search(kShopTenant, QStringLiteral(u"حلي")));
}
BENCHMARK(BM_GlobalSearchArabic)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DashboardFigures(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    DashboardService dashboard(*posting.shop->db, posting.shop->clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(dashboard.getDashboardStats(kShopTenant));
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

// A day in the middle of the year, as busy as any in the set.
static void BM_DailySummaryBusyDay(benchmark::State& state) {
    auto& posting = PostingShop::instance();
    LocalAccountingEngine engine(*posting.shop->db);
    DailySummaryService summary(*posting.shop->db, engine);
    const QDateTime day(QDate(2025, 6, 15), QTime(12, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(summary.getDay(kShopTenant, day));
}
BENCHMARK(BM_DailySummaryBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();
