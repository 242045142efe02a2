// The reports on a year of a supermarket (1,000,000 lines): cold, on a handle
// that has read nothing yet; again after one more posting on a handle that
// has; the cost of a posting with and without kept totals; and what the kept
// totals take in memory. data/bench/README.md holds the figures measured.
#include "database/app_database.h"
#include "database/posted_totals.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "repositories/transaction_repository.h"
#include "supermarket_ledger.h"
#include "tables/accounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#ifdef __linux__
#include <unistd.h>
#include "../../bench/shared_fixture.h"
#endif

using tamvoria::AppDatabase;
using tamvoria::FixedClock;
using tamvoria::LocalAccountingEngine;
using tamvoria::TransactionRepository;
using tamvoria::bench::SupermarketLedger;

namespace {

const QDateTime kYearStart(QDate(2024, 1, 1), QTime(0, 0));
const QDateTime kYearEnd(QDate(2024, 12, 31), QTime(23, 59, 59, 999));

enum class Report { TrialBalance, BalanceSheet, IncomeStatement };

// Runs one report the way the report screens ask for it; false when it does not add up.
bool runReport(LocalAccountingEngine& engine, const QString& tenant, Report report) {
    switch (report) {
    case Report::TrialBalance: {
        auto tb = engine.getTrialBalance(tenant, kYearEnd);
        benchmark::DoNotOptimize(tb);
        return tb.isBalanced && !tb.entries.empty();
    }
    case Report::BalanceSheet: {
        auto sheet = engine.getBalanceSheet(tenant, kYearEnd);
        benchmark::DoNotOptimize(sheet);
        return sheet.isBalanced();
    }
    case Report::IncomeStatement: {
        auto statement = engine.getIncomeStatement(tenant, kYearStart, kYearEnd);
        benchmark::DoNotOptimize(statement);
        return !statement.revenues.empty();
    }
    }
    return false;
}

// A working copy of the year for benchmarks that post, in memory-backed
// storage when there is one, so commits measure the work and not the disk.
struct WritableYear {
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/tamvoria-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/tamvoria-bench-XXXXXX")};
    QString path;

    static WritableYear& instance() {
        static WritableYear* const year = tamvoria::bench::keepForTheRun(new WritableYear);
        return *year;
    }

  private:
    WritableYear() { path = SupermarketLedger::instance().copyInto(dir.path()); }
};

// One cash sale of five lines, dated on the last day of the year.
tamvoria::NewTransaction sale(const SupermarketLedger& ledger, int n) {
    const double total = 1 + (n % 500) / 8.0;
    return {.tenantId = ledger.tenant,
            .journalId = ledger.journal,
            .transactionDate = QDateTime(QDate(2024, 12, 31), QTime(21, 0)).addSecs(n % 3000),
            .lines = {{ledger.cashAccount, total, 0, QStringLiteral(u"تحصيل فاتورة")},
                      {ledger.salesAccount, 0, total / 2, QStringLiteral(u"مبيعات")},
                      {ledger.salesAccount, 0, total - total / 2, QStringLiteral(u"مبيعات")},
                      {ledger.cashAccount, 0.5, 0, QStringLiteral(u"تقريب")},
                      {ledger.salesAccount, 0, 0.5, QStringLiteral(u"تقريب")}},
            .description = QStringLiteral(u"فاتورة مبيعات"),
            .reference = QStringLiteral("INV-B%1").arg(n)};
}

// The three statements, timed in milliseconds of wall time (the work runs on
// the handle's worker thread).
void eachReport(benchmark::internal::Benchmark* b) {
    b->ArgName("report")
        ->Arg(int(Report::TrialBalance))
        ->Arg(int(Report::BalanceSheet))
        ->Arg(int(Report::IncomeStatement))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Creates and posts the sale in one transaction, as the system ledger does.
void postSale(AppDatabase& db, TransactionRepository& repository, const SupermarketLedger& ledger, int n) {
    db.transaction([&] {
        const auto entry = repository.createTransaction(sale(ledger, n));
        repository.postTransaction(entry.transaction.id);
    });
}

// The process's resident memory; 0 where /proc is not there to tell.
qint64 residentBytes() {
#ifdef __linux__
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#else
    return 0;
#endif
}

} // namespace

// A handle that has read nothing: the first report reads the whole year.
static void BM_ColdReport(benchmark::State& state) {
    const auto& ledger = SupermarketLedger::instance();
    const auto report = static_cast<Report>(state.range(0));
    for (auto _ : state) {
        auto db = AppDatabase::forPath(ledger.path);
        LocalAccountingEngine engine(*db);
        if (!runReport(engine, ledger.tenant, report))
            state.SkipWithError("the report does not add up");
    }
    state.SetItemsProcessed(state.iterations() * SupermarketLedger::entries() *
                            SupermarketLedger::kLinesPerEntry);
}
BENCHMARK(BM_ColdReport)->Apply(eachReport);

// The grouped sum of every posted line that each report ran before the totals
// were kept, on a fresh handle: the figure to compare BM_ColdReport with.
static void BM_ColdGroupedSumBySql(benchmark::State& state) {
    const auto& ledger = SupermarketLedger::instance();
    for (auto _ : state) {
        auto db = AppDatabase::forPath(ledger.path);
        const auto rows = db->select(
            QStringLiteral("SELECT l.account_id, SUM(l.debit), SUM(l.credit) FROM transaction_lines l "
                           "JOIN transactions t ON t.id = l.transaction_id "
                           "WHERE t.tenant_id = ? AND t.status = 'posted' AND t.transaction_date <= ? "
                           "GROUP BY l.account_id"),
            {ledger.tenant, kYearEnd});
        if (rows.empty())
            state.SkipWithError("no totals");
    }
}
BENCHMARK(BM_ColdGroupedSumBySql)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same handle, one more sale posted before each report (the posting is
// not timed; BM_PostSale times it).
static void BM_ReportAfterOnePosting(benchmark::State& state) {
    const auto& ledger = SupermarketLedger::instance();
    const auto report = static_cast<Report>(state.range(0));
    auto db = AppDatabase::forPath(WritableYear::instance().path);
    FixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(22, 0)));
    TransactionRepository repository(*db, clock);
    LocalAccountingEngine engine(*db);
    runReport(engine, ledger.tenant, report); // reads the year once
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        postSale(*db, repository, ledger, ++n);
        state.ResumeTiming();
        if (!runReport(engine, ledger.tenant, report))
            state.SkipWithError("the report does not add up");
    }
}
BENCHMARK(BM_ReportAfterOnePosting)->Apply(eachReport);

// Creating and posting one sale, as the system ledger does: on a handle that
// keeps the year's totals (kept:1) and on one that never read them (kept:0).
static void BM_PostSale(benchmark::State& state) {
    const auto& ledger = SupermarketLedger::instance();
    const bool kept = state.range(0) != 0;
    auto db = AppDatabase::forPath(WritableYear::instance().path);
    FixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(22, 0)));
    TransactionRepository repository(*db, clock);
    const auto balance = [&] { return db->calculateAccountBalance(ledger.cashAccount); };
    if (kept)
        balance();
    int n = 0;
    for (auto _ : state) {
        postSale(*db, repository, ledger, ++n);
        if (kept && n % 1000 == 0) {
            // A screen reads a balance now and then, which takes the postings in.
            state.PauseTiming();
            balance();
            state.ResumeTiming();
        }
    }
    if (kept != db->withConnection([&](auto&) { return db->postedTotals().isReady(); }))
        state.SkipWithError("the totals were not kept as asked");
}
BENCHMARK(BM_PostSale)
    ->ArgName("kept")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// What the kept totals of the year take: the store's own count, and the growth
// of the process's resident memory when they are read.
static void BM_TotalsMemory(benchmark::State& state) {
    const auto& ledger = SupermarketLedger::instance();
    for (auto _ : state) {
        auto db = AppDatabase::forPath(ledger.path);
        db->getAccountById(QString()); // opens the file first
        const qint64 before = residentBytes();
        db->calculateAccountBalance(ledger.cashAccount);
        const qint64 after = residentBytes();
        state.counters["totals_MB"] =
            db->withConnection([&](auto&) { return db->postedTotals().memoryBytes(); }) / 1e6;
        state.counters["rss_growth_MB"] = (after - before) / 1e6;
    }
}
BENCHMARK(BM_TotalsMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
