// Each statement fills only the half of the equation it knows; the other half
// stays 0 so the workbook never shows figures from a different report.
#include "accounting_reports/accounting_equation.h"

namespace tamvoria {

AccountingEquation accountingEquationFor(const IncomeStatement& statement) {
    return {0.0,
            0.0,
            0.0,
            statement.totalRevenue,
            statement.totalExpenses,
            statement.totalRevenue - statement.totalExpenses};
}

AccountingEquation accountingEquationFor(const BalanceSheet& sheet) {
    return {sheet.totalAssets, sheet.totalLiabilities, sheet.totalEquity, 0.0, 0.0, sheet.netIncome};
}

} // namespace tamvoria
