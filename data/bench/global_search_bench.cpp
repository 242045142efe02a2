// The global search on a company of 50,000 products and 200,000 invoices
// (search_bench_fixture.h): what one search costs between the end of the
// typing pause and the answer, for the kinds of text people type into it.
#include "search_bench_fixture.h"
#include "database/app_database.h"
#include "services/global_search.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <optional>
#include <thread>

using namespace tamvoria;
using tamvoria::bench::SearchBenchCompany;

static void BM_GlobalSearchAtScale(benchmark::State& state, const char16_t* query, size_t expectedHits) {
    auto& company = SearchBenchCompany::instance();
    GlobalSearchService search(*company.db);
    const QString q = QString::fromUtf16(query);
    // The records are read once per handle, as the search box does when it opens.
    search.prepare(company.tenant);
    for (auto _ : state) {
        auto hits = search.search(company.tenant, q);
        if (hits.size() != expectedHits)
            state.SkipWithError(QStringLiteral("%1 hits").arg(hits.size()).toUtf8().constData());
        benchmark::DoNotOptimize(hits);
    }
    state.counters["kept_MB"] = double(search.keptBytes()) / (1024.0 * 1024.0);
}
// A digit: many matches of every kind, each kind stops at its sixth.
BENCHMARK_CAPTURE(BM_GlobalSearchAtScale, OneDigit, u"7", 30)->Unit(benchmark::kMillisecond)->UseRealTime();
// A customer's name as typed, without the hamza.
BENCHMARK_CAPTURE(BM_GlobalSearchAtScale, ArabicName, u"ابراهيم 1", 12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// A product's barcode from the scanner.
BENCHMARK_CAPTURE(BM_GlobalSearchAtScale, Barcode, u"6280000049999", 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// An invoice number.
BENCHMARK_CAPTURE(BM_GlobalSearchAtScale, InvoiceNumber, u"INV-150000", 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Nothing matches: every candidate of every kind is read and folded.
BENCHMARK_CAPTURE(BM_GlobalSearchAtScale, NoMatch, u"zzzz", 0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first search of a handle. read_ahead:0: every record of the company
// read and folded by the search itself. read_ahead:1: as the application
// starts, the records read ahead on their own connection (untimed; the
// read_ahead_ms counter) before the search comes.
static void BM_GlobalSearchFirstOnHandle(benchmark::State& state) {
    auto& company = SearchBenchCompany::instance();
    double readAheadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppDatabase> db = AppDatabase::forPath(company.db->path());
        db->select(QStringLiteral("SELECT 1"));
        GlobalSearchService search(*db);
        if (state.range(0) == 1) {
            const auto start = std::chrono::steady_clock::now();
            search.readAhead(company.tenant);
            search.prepare(company.tenant);
            readAheadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        state.ResumeTiming();
        auto hits = search.search(company.tenant, QStringLiteral("zzzz"));
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        db.reset(); // closing the handle is not the search
        state.ResumeTiming();
    }
    if (state.range(0) == 1)
        state.counters["read_ahead_ms"] = readAheadMs / double(state.iterations());
}
BENCHMARK(BM_GlobalSearchFirstOnHandle)
    ->ArgName("read_ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A search right after a sale was saved on the same handle: the new invoice
// is read and placed among the kept ones, and found.
static void BM_GlobalSearchAfterASale(benchmark::State& state) {
    auto& company = SearchBenchCompany::instance();
    GlobalSearchService search(*company.db);
    search.prepare(company.tenant);
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0), Qt::LocalTime);
    static int n = 0; // the benchmark runs again with more iterations
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = QStringLiteral("SALE-%1").arg(++n, 6, 10, QChar(u'0'));
        company.db->execute(
            QStringLiteral("INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, "
                           "invoice_type, invoice_date, total_amount, created_at, updated_at) "
                           "VALUES (?, ?, 'c-7', ?, 'sales', ?, 25, ?, ?)"),
            {QStringLiteral("sale-%1").arg(n), company.tenant, number, when.addSecs(n), when, when});
        state.ResumeTiming();
        auto hits = search.search(company.tenant, number);
        if (hits.size() != 1)
            state.SkipWithError(QStringLiteral("%1 hits").arg(hits.size()).toUtf8().constData());
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_GlobalSearchAfterASale)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search typed while the records are still being read ahead, on the set
// TAMVORIA_SHOP_FILE names (read-only; skipped without it): a new handle
// starts the reading, then after `after_ms` (0: at once; later: the small
// kinds are read and answer from memory) the search "حلي", then one that
// matches nothing ("zzzz", which every kind not read yet scans whole).
// `kinds_read`: how many of the five kinds the reading had handed over when
// the search came; `still_reading`: the share of searches that ended before
// the reading did; `first_ms`: until the search's first early answer (what
// the dialog shows first), or its whole answer when it gave none early;
// `first_hits`: how many hits that first early answer held.
static void BM_GlobalSearchWhileReadingAhead(benchmark::State& state) {
    const QString file = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    if (file.isEmpty()) {
        state.SkipWithError("TAMVORIA_SHOP_FILE names no set");
        return;
    }
    double noMatchMs = 0, kindsRead = 0, stillReading = 0, firstMs = 0, firstHits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppDatabase> db = AppDatabase::forPath(file, true);
        const QString tenant = db->select(QStringLiteral("SELECT id FROM tenants LIMIT 1")).at(0).at(0).toText();
        GlobalSearchService search(*db);
        search.readAhead(tenant);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        kindsRead += db->withConnection([&](SqliteConnection&) {
            const auto& build = db->searchRecords().build;
            return build && build->reading() ? double(std::popcount(build->reading()->kindsRead.load())) : 5.0;
        });
        state.ResumeTiming();
        const auto asked = std::chrono::steady_clock::now();
        std::optional<std::chrono::steady_clock::time_point> earlyAt;
        const auto hits = search.search(tenant, QStringLiteral(u"حلي"), {},
                                        [&](const std::vector<SearchResult>& first) {
                                            if (earlyAt)
                                                return;
                                            earlyAt = std::chrono::steady_clock::now();
                                            firstHits += double(first.size());
                                        });
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        firstMs += std::chrono::duration<double, std::milli>(earlyAt.value_or(std::chrono::steady_clock::now()) -
                                                             asked)
                       .count();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(search.search(tenant, QStringLiteral("zzzz")));
        noMatchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        stillReading += search.isReadingAhead() ? 1.0 : 0.0;
        db.reset();
        state.ResumeTiming();
    }
    state.counters["no_match_ms"] = noMatchMs / double(state.iterations());
    state.counters["kinds_read"] = kindsRead / double(state.iterations());
    state.counters["still_reading"] = stillReading / double(state.iterations());
    state.counters["first_ms"] = firstMs / double(state.iterations());
    state.counters["first_hits"] = firstHits / double(state.iterations());
}
BENCHMARK(BM_GlobalSearchWhileReadingAhead)
    ->ArgName("after_ms")
    ->Arg(0)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
