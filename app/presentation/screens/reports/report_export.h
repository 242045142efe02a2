// The export of the visible financial report: the PDF table (title, subtitle,
// headings, amount columns and rows) and the workbook entries as pure
// builders, the file names, and the two exports themselves.
//   - Excel: a modal progress dialog for its whole run, then the workbook to
//     the share sheet and "✅ تم تصدير التقرير بنجاح", or "❌ خطأ في التصدير: ".
//   - PDF (also "share"): the PDF actions, or "❌ " and the reason.
// Both read the tab first, so a tab switch during the waits changes nothing;
// the report is the tab's own (its cached value, or computed for the export).
// Nothing is shown once the screen has gone.
#pragma once

#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"
#include "accounting_reports/trial_balance.h"
#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_records.h"
#include "presentation/router/route_pages.h"
#include "presentation/screens/reports/report_dates.h"

#include <QFuture>
#include <QPointer>

namespace tamvoria {

enum class ReportTab { trialBalance = 0, incomeStatement = 1, balanceSheet = 2 };

// "trial_balance_2026-03-13": the workbook's name; add ".pdf" for the PDF.
QString reportFileStem(ReportTab tab, const ReportDates& dates);
// "لا توجد بيانات ميزان المراجعة" and the others.
QString missingReportMessage(ReportTab tab);

// The PDF table without the company name: TableReportPdfInput's other fields.
TableReportPdfInput trialBalancePdfTable(const TrialBalance& tb, const QDate& asOf, const QString& currency);
TableReportPdfInput incomeStatementPdfTable(const IncomeStatement& statement, const IncomePeriod& period,
                                            const QString& currency);
TableReportPdfInput balanceSheetPdfTable(const BalanceSheet& sheet, const QDate& asOf,
                                         const QString& currency);

// One workbook entry per line, in order; the English name stands in for a missing Arabic one.
std::vector<IncomeStatementEntry> workbookEntries(const std::vector<ReportLine>& lines);

QFuture<void> exportReportExcel(ScreenContext context, QPointer<QWidget> screen, ReportTab tab,
                                ReportDates dates);
QFuture<void> exportReportPdf(ScreenContext context, QPointer<QWidget> screen, ReportTab tab,
                              ReportDates dates);

} // namespace tamvoria
