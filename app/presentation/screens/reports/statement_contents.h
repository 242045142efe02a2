// The income statement and balance sheet tabs: each one scrolling column
// built whole from its record (a few dozen lines at most). They compute
// nothing but the sums they show: the sections' totals, the balance check and
// the retained earnings come from the records.
#pragma once

#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"

#include <QLocale>

class QWidget;

namespace tamvoria {

// "1,000.00 - 1,500.00 = -500.00", each number held left to right inside
// right-to-left text (U+2066 ... U+2069).
QString incomeEquationText(double revenue, double expenses);

QWidget* incomeStatementContent(const IncomeStatement& statement, const QLocale& locale);
QWidget* balanceSheetContent(const BalanceSheet& sheet, const QLocale& locale);

} // namespace tamvoria
