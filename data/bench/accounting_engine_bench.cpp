// The financial reports engine on a busy company: the statements read grouped
// totals whatever the number of entries, and the ledger of an account with
// 100,000 posted lines is read in one query and run through the builder.
#include "engine/accounting_engine/local_accounting_engine.h"
#include "ledger_bench_fixture.h"

#include <benchmark/benchmark.h>

using tamvoria::LocalAccountingEngine;
using tamvoria::bench::BusyLedger;

namespace {

const QDateTime kEnd(QDate(2030, 1, 1), QTime(0, 0), Qt::LocalTime);

} // namespace

static void BM_TrialBalanceOfBusyCompany(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    LocalAccountingEngine engine(*ledger.db);
    for (auto _ : state) {
        auto tb = engine.getTrialBalance(ledger.tenant, kEnd);
        benchmark::DoNotOptimize(tb);
        if (!tb.isBalanced || tb.entries.size() != 2)
            state.SkipWithError("unexpected trial balance");
    }
}
BENCHMARK(BM_TrialBalanceOfBusyCompany)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BalanceSheetOfBusyCompany(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    LocalAccountingEngine engine(*ledger.db);
    for (auto _ : state) {
        auto sheet = engine.getBalanceSheet(ledger.tenant, kEnd);
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_BalanceSheetOfBusyCompany)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LedgerOfBusyAccount(benchmark::State& state) {
    auto& ledger = BusyLedger::instance();
    LocalAccountingEngine engine(*ledger.db);
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0), Qt::LocalTime);
    for (auto _ : state) {
        auto statement = engine.getAccountLedger(ledger.cash, start, kEnd);
        benchmark::DoNotOptimize(statement);
        if (statement.entries.size() != static_cast<size_t>(BusyLedger::kEntries))
            state.SkipWithError("wrong line count");
    }
    state.SetItemsProcessed(state.iterations() * BusyLedger::kEntries);
}
BENCHMARK(BM_LedgerOfBusyAccount)->Unit(benchmark::kMillisecond)->UseRealTime();
