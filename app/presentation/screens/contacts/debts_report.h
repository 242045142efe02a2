// The PDF report of one debt type from the debts screen: the type is asked
// for, then every debt of the type (paid ones included, as the report lists
// them) is read on the database worker, the total of what is open is taken at
// each debt's booked rate, and the document is laid out off the UI thread
// under a progress card with cancel before it is offered to preview, print,
// share or save; a cancelled report stops at its next row or page and is
// dropped without a word. A report never waits for a tab to have been opened.
#pragma once

#include "presentation/router/route_pages.h"
#include "repositories/debt_repository.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/pdf_service/pdf_records.h"

#include <QFuture>

#include <memory>

namespace tamvoria {

// The report's rows and total from the debts of its type, in the currency of
// that code (its symbol, its decimals).
DebtsReportPdfInput debtsReportInput(const std::vector<DebtWithContact>& debts, const QString& type,
                                     const QString& currencyCode);
// "تقرير_الديون_المستحقة_لك.pdf" or "تقرير_الديون_المستحقة_عليك.pdf".
QString debtsReportFileName(const QString& type);

// The document of one type: the debts read and mapped on the database worker,
// laid out on the thread pool; the rows never cross to the UI thread, and are
// freed where they were used. Runs on a thread with an event loop. Reports
// to `job` when given; once it is cancelled the future fails with
// PdfCancelledError.
QFuture<QByteArray> buildDebtsReportPdf(AppDatabase* db, std::shared_ptr<DebtRepository> debts,
                                        std::optional<QString> tenantId, QString type,
                                        std::shared_ptr<PdfJob> job = std::make_shared<PdfJob>());

// The whole flow; finishes when it has ended (chosen nothing, offered, or failed).
QFuture<void> exportDebtsReport(const ScreenContext& context, QWidget* screen);

} // namespace tamvoria
