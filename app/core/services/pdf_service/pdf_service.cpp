// The document generators: lay the record out, then paint the display list.
#include "core/services/pdf_service/pdf_service.h"

#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_fonts.h"
#include "core/services/pdf_service/pdf_painter.h"
#include "core/services/pdf_service/pdf_progress.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace pdf_service_detail {

// Of the time a long document takes, the share its layout takes before the
// painting starts (measured on the receivables report and statements).
constexpr double kLayoutShare = 0.5;

// Runs the layout at once, on the calling thread, so the generators' lambdas may capture their
// input by reference. Fonts are loaded before the layout starts. The first Part sits in its own
// block because, were it still alive, the second would nest in it and cover 0.25 to 0.5 instead of
// 0.5 to 1.
template <class Layout> QByteArray makePdf(Layout layout) {
    PdfFonts::ensureLoaded();
    PdfDisplayList document;
    {
        pdf_progress::Part part(0.0, kLayoutShare);
        document = layout();
    }
    pdf_progress::Part part(kLayoutShare, 1.0);
    return renderPdf(document);
}

} // namespace pdf_service_detail

using pdf_service_detail::makePdf;

QByteArray PdfService::generateInvoicePdf(const InvoicePdfInput& input) {
    return makePdf([&] { return layoutInvoicePdf(input); });
}

QByteArray PdfService::generatePosReceiptPdf(const PosReceiptPdfInput& input) {
    return makePdf([&] { return layoutPosReceiptPdf(input); });
}

QByteArray PdfService::generateContactStatementPdf(const ContactStatementPdfInput& input,
                                                   const Clock& clock) {
    return makePdf([&] { return layoutContactStatementPdf(input, clock.now().date()); });
}

QByteArray PdfService::generateDebtsReportPdf(const DebtsReportPdfInput& input, const Clock& clock) {
    return makePdf([&] { return layoutDebtsReportPdf(input, clock.now().date()); });
}

QByteArray PdfService::generateDailySummaryPdf(const DailySummaryPdfInput& input) {
    return makePdf([&] { return layoutDailySummaryPdf(input); });
}

QByteArray PdfService::generatePayslipsPdf(const std::optional<QString>& companyName,
                                           const std::vector<PayslipPdfData>& payslips) {
    return makePdf([&] { return layoutPayslipsPdf(companyName, payslips); });
}

QByteArray PdfService::generateTableReportPdf(const TableReportPdfInput& input, const Clock& clock) {
    return makePdf([&] { return layoutTableReportPdf(input, clock.now()); });
}

// Sets no job for the worker, so the progress steps return at once and the work cannot be called
// off. The function runs later on another thread, so whatever it captures must live until then.
QFuture<QByteArray> PdfService::inBackground(std::function<QByteArray()> generate) {
    return QtConcurrent::run(std::move(generate));
}

QFuture<QByteArray> PdfService::inBackground(std::function<QByteArray()> generate,
                                             std::shared_ptr<PdfJob> job) {
    // The task shares ownership of the job, which therefore outlives a caller that drops its own
    // pointer. The job must not be null.
    return QtConcurrent::run([generate = std::move(generate), job = std::move(job)] {
        // A job cancelled while still waiting for a thread ends here, before any layout.
        if (job->isCancelled())
            throw PdfCancelledError();
        // Pool threads are reused; the scope restores the previous job even when generate throws,
        // so no later task reports to this one.
        pdf_progress::JobScope scope(job.get());
        QByteArray bytes = generate();
        // The painter reports only pages already finished, so a one-page document stands at 500
        // until this line.
        job->report(PdfJob::kScale);
        return bytes;
    });
}

} // namespace tamvoria
