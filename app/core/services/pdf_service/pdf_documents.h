// The layouts of the PDF documents: each turns its record into the display
// list that PdfService paints. Tests read layouts and files alike.
#pragma once

#include "core/services/pdf_service/pdf_display_list.h"
#include "core/services/pdf_service/pdf_records.h"

namespace tamvoria {

PdfDisplayList layoutInvoicePdf(const InvoicePdfInput& input);

// The roll's height from the number of items, notes and insurer, in points.
double posReceiptRuleHeight(const PosReceiptPdfInput& input);
// One page: as high as the rule gives, or higher when the content needs it.
PdfDisplayList layoutPosReceiptPdf(const PosReceiptPdfInput& input);

PdfDisplayList layoutContactStatementPdf(const ContactStatementPdfInput& input, const QDate& today);
PdfDisplayList layoutDebtsReportPdf(const DebtsReportPdfInput& input, const QDate& today);
PdfDisplayList layoutDailySummaryPdf(const DailySummaryPdfInput& input);
PdfDisplayList layoutPayslipsPdf(const std::optional<QString>& companyName,
                                 const std::vector<PayslipPdfData>& payslips);
PdfDisplayList layoutTableReportPdf(const TableReportPdfInput& input, const QDateTime& printTime);

// A text that is there and not empty.
bool pdfGiven(const std::optional<QString>& text);
// The company title of a document: the Arabic name, else the name, else "تامفوريا".
QString pdfCompanyTitle(const std::optional<QString>& nameAr, const std::optional<QString>& name);
// The name printed under the title: the other name, only when it says something
// the title does not (a shop set up with one name has it printed once).
std::optional<QString> pdfCompanySubtitle(const std::optional<QString>& nameAr,
                                          const std::optional<QString>& name);

} // namespace tamvoria
