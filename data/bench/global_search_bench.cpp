// The global search on a company of 50,000 products and 200,000 invoices
// (search_bench_fixture.h): what one search costs between the end of the
// typing pause and the answer, for the kinds of text people type into it.
#include "search_bench_fixture.h"
#include "services/global_search.h"

#include <benchmark/benchmark.h>

using namespace tamvoria;
using tamvoria::bench::SearchBenchCompany;

static void BM_GlobalSearchAtScale(benchmark::State& state, const char16_t* query, size_t expectedHits) {
    auto& company = SearchBenchCompany::instance();
    GlobalSearchService search(*company.db);
    const QString q = QString::fromUtf16(query);
    for (auto _ : state) {
        auto hits = search.search(company.tenant, q);
        if (hits.size() != expectedHits)
            state.SkipWithError(QStringLiteral("%1 hits").arg(hits.size()).toUtf8().constData());
        benchmark::DoNotOptimize(hits);
    }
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
