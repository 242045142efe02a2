// The shared queries behind statements and reports on a busy account.
#include "database/shared_queries.h"
#include "ledger_bench_fixture.h"

#include <benchmark/benchmark.h>

using tamvoria::bench::BusyLedger;

// Times three account queries against the shared ledger, whose setup runs before the timed loops:
// the full list of one account's posted lines, totals per account up to a date, and a single
// balance.
static void BM_PostedLinesOfBusyAccount(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    for (auto _ : state) {
        auto lines = ledger.db->getPostedLinesForAccount(ledger.cash, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(lines);
        // Every entry has exactly one cash line, so the list must be as long as the number of
        // entries.
        if (lines.size() != static_cast<size_t>(BusyLedger::kEntries))
            state.SkipWithError("wrong line count");
    }
    state.SetItemsProcessed(state.iterations() * BusyLedger::kEntries);
}
BENCHMARK(BM_PostedLinesOfBusyAccount)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PostedAccountTotals(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    // Lies well beyond the last entry of the default ledger, so the end date excludes none of
    // them.
    const QDateTime end(QDate(2030, 1, 1), QTime(0, 0), Qt::LocalTime);
    for (auto _ : state) {
        auto totals = ledger.db->getPostedAccountTotals(ledger.tenant, std::nullopt, end);
        benchmark::DoNotOptimize(totals);
    }
}
BENCHMARK(BM_PostedAccountTotals)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BalanceOfBusyAccount(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger.db->calculateAccountBalance(ledger.cash));
}
BENCHMARK(BM_BalanceOfBusyAccount)->Unit(benchmark::kMillisecond)->UseRealTime();
