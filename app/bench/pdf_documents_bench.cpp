// The figures the PDF documents must meet: an invoice of 60 lines in under
// 100 ms, and a 2,000-row table report in under 2 s, produced off the UI
// thread as the screens produce them; while a long report is made the UI
// thread's timer waits no more than a quarter of a second for its turn, and
// a report called off stops soon after.
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_sample_documents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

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

// The longest a 10 ms timer of the UI thread waits for its turn while the
// report is made on the pool, as the debts screen makes it.
void BM_UiThreadWhileADebtsReportIsMade(benchmark::State& state) {
    const DebtsReportPdfInput in = test::sampleReceivables(3000);
    PdfService::inBackground([] { return PdfService::generateDebtsReportPdf(test::sampleReceivables(10)); })
        .waitForFinished(); // fonts loaded before timing
    qint64 longestWait = 0;
    for (auto _ : state) {
        QFuture<QByteArray> making =
            PdfService::inBackground([&in] { return PdfService::generateDebtsReportPdf(in); },
                                     std::make_shared<PdfJob>());
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [&] { longestWait = std::max(longestWait, sinceTick.restart()); });
        ticks.start();
        QEventLoop loop;
        QFutureWatcher<QByteArray> watcher;
        QObject::connect(&watcher, &QFutureWatcher<QByteArray>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(making);
        loop.exec();
        benchmark::DoNotOptimize(making.result());
    }
    state.counters["longest_wait_ms"] = double(longestWait);
}
BENCHMARK(BM_UiThreadWhileADebtsReportIsMade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From the cancel to the end of the work, called off a tenth of the way in.
void BM_ACancelledDebtsReportStops(benchmark::State& state) {
    const DebtsReportPdfInput in = test::sampleReceivables(1500);
    for (auto _ : state) {
        auto job = std::make_shared<PdfJob>();
        QFuture<QByteArray> making =
            PdfService::inBackground([&in] { return PdfService::generateDebtsReportPdf(in); }, job);
        while (job->done() < PdfJob::kScale / 10 && !making.isFinished())
            QThread::usleep(200);
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        job->cancel();
        try {
            making.waitForFinished();
        } catch (...) { // the cancel, as the pool hands it over
        }
        state.SetIterationTime(double(sinceCancel.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ACancelledDebtsReportStops)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace pdf_documents_bench
} // namespace tamvoria
