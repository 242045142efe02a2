// The document generators: lay the record out, then paint the display list.
#include "core/services/pdf_service/pdf_service.h"

#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_fonts.h"
#include "core/services/pdf_service/pdf_painter.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

QByteArray PdfService::generateInvoicePdf(const InvoicePdfInput& input) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutInvoicePdf(input));
}

QByteArray PdfService::generatePosReceiptPdf(const PosReceiptPdfInput& input) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutPosReceiptPdf(input));
}

QByteArray PdfService::generateContactStatementPdf(const ContactStatementPdfInput& input,
                                                   const Clock& clock) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutContactStatementPdf(input, clock.now().date()));
}

QByteArray PdfService::generateDebtsReportPdf(const DebtsReportPdfInput& input, const Clock& clock) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutDebtsReportPdf(input, clock.now().date()));
}

QByteArray PdfService::generateDailySummaryPdf(const DailySummaryPdfInput& input) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutDailySummaryPdf(input));
}

QByteArray PdfService::generatePayslipsPdf(const std::optional<QString>& companyName,
                                           const std::vector<PayslipPdfData>& payslips) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutPayslipsPdf(companyName, payslips));
}

QByteArray PdfService::generateTableReportPdf(const TableReportPdfInput& input, const Clock& clock) {
    PdfFonts::ensureLoaded();
    return renderPdf(layoutTableReportPdf(input, clock.now()));
}

QFuture<QByteArray> PdfService::inBackground(std::function<QByteArray()> generate) {
    return QtConcurrent::run(std::move(generate));
}

} // namespace tamvoria
