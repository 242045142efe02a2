// PdfService: every PDF document of the system and its delivery. Generators
// take the record the screen filled and return the complete file; they are
// plain synchronous functions, so screens run them off the UI thread
// (inBackground) and then hand the bytes to showPdfActions: preview, print,
// share or save, with the file-name rule applied to every delivered file.
#pragma once

#include "core/clock.h"
#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/pdf_service/pdf_records.h"

#include <QByteArray>
#include <QFuture>

#include <functional>
#include <memory>

namespace tamvoria {

class PdfService {
  public:
    static QByteArray generateInvoicePdf(const InvoicePdfInput& input);
    static QByteArray generatePosReceiptPdf(const PosReceiptPdfInput& input);
    static QByteArray generateContactStatementPdf(const ContactStatementPdfInput& input,
                                                  const Clock& clock = systemClock());
    static QByteArray generateDebtsReportPdf(const DebtsReportPdfInput& input,
                                             const Clock& clock = systemClock());
    static QByteArray generateDailySummaryPdf(const DailySummaryPdfInput& input);
    static QByteArray generatePayslipsPdf(const std::optional<QString>& companyName,
                                          const std::vector<PayslipPdfData>& payslips);
    static QByteArray generateTableReportPdf(const TableReportPdfInput& input,
                                             const Clock& clock = systemClock());

    // Runs a generator on a worker thread; errors travel through the future.
    static QFuture<QByteArray> inBackground(std::function<QByteArray()> generate);
    // The same, reporting to `job` as the pages are laid out and painted; once
    // the job is cancelled the work stops at its next row or page and the
    // future fails with PdfCancelledError. Nothing is written anywhere.
    static QFuture<QByteArray> inBackground(std::function<QByteArray()> generate,
                                            std::shared_ptr<PdfJob> job);

    // The actions sheet over the context's screen; finishes when the sheet
    // closes, which happens as soon as an action is chosen (before it is done).
    static QFuture<void> showPdfActions(const PdfActionsContext& context, const QString& fileName,
                                        const QByteArray& bytes);
    // The full-window preview, when the context's screen is still shown.
    static void previewPdf(const PdfActionsContext& context, const QByteArray& bytes,
                           const QString& fileName);
    static void printPdf(const PdfActionsContext& context, const QByteArray& bytes, const QString& fileName);
    // Writes the file into the temporary folder and shares it; failures are
    // not caught here.
    static void sharePdf(const PdfActionsContext& context, const QByteArray& bytes, const QString& fileName);
    static void savePdf(const PdfActionsContext& context, const QByteArray& bytes, const QString& fileName);

    // Writes (flushed to disk) the file of the normalised name in `folder`;
    // returns its path. A file of that name is replaced only when `replace`
    // (the temporary hand-over of a share); otherwise the name takes a
    // number. Throws FileAccessError.
    static QString writePdfFile(const QByteArray& bytes, const QString& fileName, const QString& folder,
                                const Clock& clock = systemClock(), bool replace = false);
    // "TAMVORIA PDFs" in Downloads, else in the documents folder; created
    // when missing. Throws FileAccessError.
    static QString getPreferredSaveDirectory(const PdfDeliveryPlatform& platform);
    // The file-name rule: ".pdf" added when missing, Arabic words of the
    // known documents in English, only ASCII letters, digits, ".", "_", "-".
    static QString normalizeFileName(const QString& fileName, const Clock& clock = systemClock());
};

} // namespace tamvoria
