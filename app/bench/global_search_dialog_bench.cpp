// The global search dialog on a company of 50,000 products and 200,000
// invoices: from the end of the typing pause (the moment the debounce timer
// fires) until the answer is laid out and painted. The search itself runs on
// the database handle's worker, as in the application. Offscreen platform.
#include "presentation/widgets/search/global_search_dialog.h"
#include "providers/provider_container.h"
#include "providers/provider_kinds.h"
#include "providers/providers.h"
#include "search_bench_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using tamvoria::bench::SearchBenchCompany;

static void BM_SearchDialogDebounceToPainted(benchmark::State& state, const char16_t* query) {
    auto& company = SearchBenchCompany::instance();
    ProviderContainer container(
        {databaseProvider.overrideWithValue(company.db.get()),
         userTenantIdProvider.overrideWithValue(std::optional<QString>(company.tenant)),
         activeRoleProvider.overrideWithValue(AppRole::owner)});
    QWidget window;
    window.resize(1280, 800);
    window.show();
    GlobalSearchDialog dialog(container, {}, &window);
    dialog.open();
    bool shown = false;
    QObject::connect(&dialog, &GlobalSearchDialog::resultsShown, [&] { shown = true; });
    dialog.findChild<QLineEdit*>(QStringLiteral("globalSearchField"))->setText(QString::fromUtf16(query));
    size_t results = 0;
    const auto searchAndPaint = [&] {
        shown = false;
        dialog.runNow();
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        dialog.repaint();
        results = dialog.results().size();
    };
    // Untimed: the records the dialog starts reading when it opens (once per
    // handle; BM_GlobalSearchFirstOnHandle in the data benchmarks times it).
    searchAndPaint();
    for (auto _ : state)
        searchAndPaint();
    state.counters["results"] = double(results);
}
BENCHMARK_CAPTURE(BM_SearchDialogDebounceToPainted, OneDigit, u"7")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDialogDebounceToPainted, ArabicName, u"ابراهيم 1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDialogDebounceToPainted, Barcode, u"6280000049999")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDialogDebounceToPainted, NoMatch, u"zzzz")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
