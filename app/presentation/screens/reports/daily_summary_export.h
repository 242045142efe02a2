// The daily summary as a PDF document (offered with the PDF actions) and as a
// message through the messaging app. Only the figures, the entries and the
// debt movements go out; the stock adjustments and the exchange rates stay on
// the screen.
#pragma once

#include "core/providers/daily_summary_provider.h"
#include "core/services/pdf_service/pdf_records.h"
#include "presentation/router/route_pages.h"

#include <QFuture>

namespace tamvoria {

DailySummaryPdfInput dailySummaryPdfInput(const DailySummaryData& data, const QDate& day);
// "كشف_يومي_" + yyyy-MM-dd + ".pdf"
QString dailySummaryFileName(const QDate& day);

// Waits behind a spinner that only the export closes, then offers the PDF
// actions; a failure shows "فشل في إنشاء PDF: " and the reason. Nothing is
// shown once `screen` has gone.
QFuture<void> exportDailySummaryPdf(ScreenContext context, QPointer<QWidget> screen, DailySummaryData data,
                                    QDate day);
// Hands the message on and returns at once; nothing is reported here.
void shareDailySummary(const DailySummaryData& data, const QDate& day);

} // namespace tamvoria
