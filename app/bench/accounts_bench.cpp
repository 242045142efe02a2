// The books screens on the shop set (TAMVORIA_SHOP_FILE; the small set is
// built without it), read through a read-only handle so the set is never
// written: the first screen of rows of the cash account's statement for each
// period, in the running application and from a new handle; the chart's
// balances after a commit; the whole statement exported as a workbook; the
// journal lists, an entry's detail and the rates.
#include "core/models/windowed_list.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/utils/freed_memory.h"
#include "database/app_database.h"
#include "database/shared_queries.h"
#include "engine/accounting_engine/account_statement_pages.h"
#include "presentation/screens/accounts/account_statement_export.h"
#include "presentation/screens/accounts/account_statement_list.h"
#include "repositories/currency_repository.h"
#include "repositories/transaction_repository.h"
#include "bench_shop.h"
#include "scratch_folder.h"
#include "resident_memory.h"
#include "shop_generator.h"
#include "tables/accounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace accounts_bench {

const QString kTenant = kShopTenant;

QString shopFile() {
    static const QString file = [] {
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        if (!given.isEmpty())
            return given;
        const QString dir = QStringLiteral(TAMVORIA_BENCH_DATA_DIR);
        QDir().mkpath(dir);
        return ensureShopFile(dir, shopSizeNamed(QStringLiteral("small")), 1);
    }();
    return file;
}

// The set as the program has opened it, its indexes made: the whole ledger
// reads off two of them. A set that lacks them is read through a copy in
// TAMVORIA_SCRATCH_DIR (else beside the set), made once and kept.
QString openedShopFile() {
    static const QString file = setAsTheProgramOpensIt(shopFile(), scratchFolder(QFileInfo(shopFile()).path()));
    return file;
}

// The last day of the set stands for today.
const QDate kToday(2025, 12, 31);

std::optional<DateBounds> periodBounds(int period) {
    switch (period) {
    case 0: // all
        return DateBounds{};
    case 1: // this year
        return DateBounds{QDate(kToday.year(), 1, 1), kToday};
    case 2: // this month
        return DateBounds{QDate(kToday.year(), kToday.month(), 1), kToday};
    default: // one busy day in the middle of the year
        return DateBounds{QDate(2025, 6, 15), QDate(2025, 6, 15)};
    }
}

QString cashId(AppDatabase& db) {
    return db.select(QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? AND code = '1100'"), {kTenant})
        .at(0)
        .at(0)
        .toText();
}

template <class Done> bool turnUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// From choosing the period to the first window in the list's model.
bool firstScreen(AppDatabase& db, const QString& account, const DateBounds& bounds, int& rows) {
    auto* list = new WindowedList<StatementRow>(db, statementQueries(db, kTenant, account, bounds));
    const bool ok = turnUntil([&] { return list->isLoaded(); });
    rows = list->rowCount();
    delete list;
    return ok && rows > 0;
}

} // namespace accounts_bench

using namespace accounts_bench;

// In the running application: the handle has read its kept totals before.
static void BM_StatementFirstScreen(benchmark::State& state) {
    auto db = AppDatabase::forPath(shopFile(), true);
    const QString cash = cashId(*db);
    AccountStatementPages(*db).head(kTenant, cash, std::nullopt, std::nullopt);
    const auto bounds = *periodBounds(int(state.range(0)));
    int rows = 0;
    for (auto _ : state)
        if (!firstScreen(*db, cash, bounds, rows))
            state.SkipWithError("no rows");
    state.counters["rows"] = rows;
    state.counters["lines"] = double(AccountStatementPages(*db).head(kTenant, cash, boundsFrom(bounds),
                                                                      boundsTo(bounds)).lines);
}
BENCHMARK(BM_StatementFirstScreen)->ArgName("period")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a handle that has read nothing (the operating system's file cache is warm).
static void BM_StatementFirstScreenNewHandle(benchmark::State& state) {
    const auto bounds = *periodBounds(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        auto db = AppDatabase::forPath(shopFile(), true);
        if (!firstScreen(*db, cashId(*db), bounds, rows))
            state.SkipWithError("no rows");
    }
}
BENCHMARK(BM_StatementFirstScreenNewHandle)
    ->ArgName("period")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A window of 50 rows of the cash account's whole statement at its top, its
// middle or its end (where:0..2), head included, as a view placed there asks
// for it: new_handle:1 on a handle that has read nothing, new_handle:0 on the
// running one. `walk_ms`: reaching the same place by reading every page from
// the top, once, as a list paged from the top must.
static void BM_StatementWindow(benchmark::State& state) {
    const int where = int(state.range(0));
    const bool newHandle = state.range(1) == 1;
    std::unique_ptr<AppDatabase> running;
    if (!newHandle) {
        running = AppDatabase::forPath(shopFile(), true);
        AccountStatementPages(*running).head(kTenant, cashId(*running), std::nullopt, std::nullopt);
    }
    size_t rows = 0;
    qint64 first = 0;
    for (auto _ : state) {
        std::unique_ptr<AppDatabase> fresh;
        if (newHandle)
            fresh = AppDatabase::forPath(shopFile(), true);
        AppDatabase& db = newHandle ? *fresh : *running;
        const QString cash = cashId(db);
        AccountStatementPages pages(db);
        const StatementHead head = pages.head(kTenant, cash, std::nullopt, std::nullopt);
        first = where == 0 ? 0 : where == 1 ? head.rowCount() / 2 : head.rowCount() - 50;
        rows = pages.window(head, first, 50).size();
        if (rows == 0)
            state.SkipWithError("no rows");
    }
    state.counters["rows"] = double(rows);
    state.counters["first_row"] = double(first);
    if (where > 0 && !newHandle) {
        AccountStatementPages pages(*running);
        const StatementHead head = pages.head(kTenant, cashId(*running), std::nullopt, std::nullopt);
        QElapsedTimer walk;
        walk.start();
        std::optional<StatementRow> after;
        for (qint64 read = 0; read < first;) {
            auto page = pages.page(head, after, 100);
            if (page.empty())
                break;
            read += qint64(page.size());
            after = page.back();
        }
        state.counters["walk_ms"] = double(walk.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_StatementWindow)
    ->ArgNames({"where", "new_handle"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The statement screen's list of the cash account over all its lines: from
// choosing the period to the first window in (first_ms, the last open), then
// a jump of the view to the end (to_end:1) or the middle (to_end:0) until the
// row there is in (jump_ms, the mean; the time reported: both together).
// new_handle:1 on a handle that has read nothing, new_handle:0 on the running one.
static void BM_StatementScreenJump(benchmark::State& state) {
    const bool toEnd = state.range(0) == 1;
    const bool newHandle = state.range(1) == 1;
    std::unique_ptr<AppDatabase> running;
    if (!newHandle) {
        running = AppDatabase::forPath(shopFile(), true);
        AccountStatementPages(*running).head(kTenant, cashId(*running), std::nullopt, std::nullopt);
    }
    double firstMs = 0, jumpMs = 0;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<AppDatabase> fresh;
        if (newHandle)
            fresh = AppDatabase::forPath(shopFile(), true);
        AppDatabase& db = newHandle ? *fresh : *running;
        QElapsedTimer first;
        first.start();
        WindowedList<StatementRow> list(db, statementQueries(db, kTenant, cashId(db), DateBounds{}));
        if (!turnUntil([&] { return list.isLoaded() && list.rowAt(0); })) {
            state.SkipWithError("no first window");
            break;
        }
        firstMs = double(first.nsecsElapsed()) / 1e6;
        rows = list.rowCount();
        const int target = toEnd ? rows - 1 : rows / 2;
        QElapsedTimer jump;
        jump.start();
        if (!turnUntil([&] { return list.rowAt(target) != nullptr; }))
            state.SkipWithError("no row there");
        jumpMs += double(jump.nsecsElapsed()) / 1e6;
    }
    state.counters["rows"] = rows;
    state.counters["first_ms"] = firstMs;
    state.counters["jump_ms"] = jumpMs / double(state.iterations());
}
BENCHMARK(BM_StatementScreenJump)
    ->ArgNames({"to_end", "new_handle"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Opening a handle and reading its kept totals once, which the new-handle
// figures above include and the running application has done at start.
static void BM_NewHandleWithItsTotals(benchmark::State& state) {
    for (auto _ : state) {
        auto db = AppDatabase::forPath(shopFile(), true);
        benchmark::DoNotOptimize(
            db->getPostedAccountTotals(kTenant, std::nullopt, QDateTime(kToday.addYears(50), QTime(0, 0))));
    }
}
BENCHMARK(BM_NewHandleWithItsTotals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The whole year's statement as the workbook takes it.
static void BM_StatementWholeYearForTheWorkbook(benchmark::State& state) {
    auto db = AppDatabase::forPath(openedShopFile(), true);
    const QString cash = cashId(*db);
    AccountStatementPages pages(*db);
    const auto bounds = *periodBounds(1);
    size_t entries = 0;
    for (auto _ : state)
        entries = pages.ledger(pages.head(kTenant, cash, boundsFrom(bounds), boundsTo(bounds))).entries.size();
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_StatementWholeYearForTheWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The cash account's whole statement exported by the statement screen's own
// job: read from a new handle on its worker, written and saved on the pool.
// file_mb: the workbook; before_mb: resident before the first export; peak_mb:
// the process's resident peak during the last export; kept_mb: resident after
// the last, once the program has handed back what it freed, as the screen does.
static void BM_StatementWorkbookExport(benchmark::State& state) {
    QTemporaryDir documents;
    const double beforeMb = residentMb("VmRSS:");
    double fileMb = 0, peakMb = 0, keptMb = 0;
    for (auto _ : state) {
        resetPeakResident();
        {
            std::shared_ptr<AppDatabase> db = AppDatabase::forPath(openedShopFile(), true);
            QFuture<SavedStatementWorkbook> saved =
                saveStatementWorkbook(db, kTenant, cashId(*db), DateBounds{}, documents.path(),
                                      std::make_shared<PdfJob>());
            const QString path = saved.result().path;
            state.PauseTiming();
            fileMb = double(QFileInfo(path).size()) / 1e6;
            QFile::remove(path);
            state.ResumeTiming();
        }
        state.PauseTiming();
        peakMb = residentMb("VmHWM:");
        returnFreedMemory();
        keptMb = residentMb("VmRSS:");
        state.ResumeTiming();
    }
    state.counters["file_mb"] = fileMb;
    state.counters["before_mb"] = beforeMb;
    state.counters["peak_mb"] = peakMb;
    state.counters["kept_mb"] = keptMb;
}
BENCHMARK(BM_StatementWorkbookExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every balance of the chart: one read of the kept totals.
static void BM_ChartBalances(benchmark::State& state) {
    auto db = AppDatabase::forPath(shopFile(), true);
    db->getPostedAccountTotals(kTenant, std::nullopt, QDateTime(kToday.addYears(50), QTime(0, 0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            db->getPostedAccountTotals(kTenant, std::nullopt, QDateTime(kToday.addYears(50), QTime(0, 0))));
}
BENCHMARK(BM_ChartBalances)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 50 latest entries of each journal-list tab.
static void BM_JournalListTab(benchmark::State& state) {
    auto db = AppDatabase::forPath(shopFile(), true);
    FixedClock clock(QDateTime(kToday, QTime(12, 0)));
    TransactionRepository repo(*db, clock);
    const std::optional<QString> status = state.range(0) == 0   ? std::nullopt
                                          : state.range(0) == 1 ? std::optional(QStringLiteral("draft"))
                                                                : std::optional(QStringLiteral("posted"));
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.latestTransactions(kTenant, status));
}
BENCHMARK(BM_JournalListTab)->ArgName("tab")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The detail of the newest entry: the entry with its lines, every account, the journals.
static void BM_EntryDetail(benchmark::State& state) {
    auto db = AppDatabase::forPath(shopFile(), true);
    FixedClock clock(QDateTime(kToday, QTime(12, 0)));
    TransactionRepository repo(*db, clock);
    const QString id = repo.latestTransactions(kTenant).at(0).id;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repo.getTransactionById(id, kTenant));
        benchmark::DoNotOptimize(db->getAccountsByTenant(kTenant));
        benchmark::DoNotOptimize(repo.getJournals(kTenant));
    }
}
BENCHMARK(BM_EntryDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the rates screen reads on opening: eight latest rates, today's rates.
static void BM_RatesScreenReads(benchmark::State& state) {
    auto db = AppDatabase::forPath(shopFile(), true);
    FixedClock clock(QDateTime(kToday, QTime(12, 0)));
    CurrencyRepository rates(*db, clock);
    for (auto _ : state) {
        for (const char* from : {"USD", "SAR", "AED", "EUR", "EGP", "KWD", "USD"})
            benchmark::DoNotOptimize(rates.getLatestRate(kTenant, QString::fromLatin1(from), QStringLiteral("SDG")));
        benchmark::DoNotOptimize(rates.getRatesForDate(kTenant, clock.now()));
        benchmark::DoNotOptimize(rates.getActiveCurrencies());
    }
}
BENCHMARK(BM_RatesScreenReads)->Unit(benchmark::kMillisecond)->UseRealTime();
