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

// "1,000.00 ج.س - 1,500.00 ج.س = -500.00 ج.س", each amount in the money form
// of the language, held left to right inside right-to-left text.
QString incomeEquationText(double revenue, double expenses, const QString& currency, const QLocale& locale);

// Amounts in the company's `currency`, as every screen shows money.
QWidget* incomeStatementContent(const IncomeStatement& statement, const QString& currency, const QLocale& locale);
QWidget* balanceSheetContent(const BalanceSheet& sheet, const QString& currency, const QLocale& locale);

} // namespace tamvoria
