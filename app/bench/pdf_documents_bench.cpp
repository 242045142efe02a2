// The figures the PDF documents must meet: an invoice of 60 lines in under
// 100 ms, and a 2,000-row table report in under 2 s, produced off the UI
// thread as the screens produce them.
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_sample_documents.h"

#include <benchmark/benchmark.h>

namespace tamvoria {
namespace pdf_documents_bench {

// Each iteration produces the file on a worker thread and waits for it.
template <typename Generate> void runOffUiThread(benchmark::State& state, Generate generate) {
    PdfService::inBackground(generate).waitForFinished(); // fonts loaded before timing
    for (auto _ : state) {
        QByteArray bytes = PdfService::inBackground(generate).result();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_InvoiceOf60Lines(benchmark::State& state) {
    const InvoicePdfInput in = test::sampleInvoice(60);
    runOffUiThread(state, [in] { return PdfService::generateInvoicePdf(in); });
}
BENCHMARK(BM_InvoiceOf60Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableReportOf2000Rows(benchmark::State& state) {
    const TableReportPdfInput in = test::sampleTrialBalance(2000);
    runOffUiThread(state, [in] { return PdfService::generateTableReportPdf(in); });
}
BENCHMARK(BM_TableReportOf2000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace pdf_documents_bench
} // namespace tamvoria
