// The six figures a statement workbook carries in its summary, filled from the
// income statement or the balance sheet being exported.
#pragma once

#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"

namespace tamvoria {

struct AccountingEquation {
    double totalAssets = 0.0;
    double totalLiabilities = 0.0;
    double totalEquity = 0.0;
    double totalRevenue = 0.0;
    double totalExpenses = 0.0;
    double netIncome = 0.0;
};

// Balance-sheet totals 0; revenue, expenses, and their difference as net income.
AccountingEquation accountingEquationFor(const IncomeStatement& statement);

// The sheet's three totals and its net income; revenue and expenses 0.
AccountingEquation accountingEquationFor(const BalanceSheet& sheet);

} // namespace tamvoria
