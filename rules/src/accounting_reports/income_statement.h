// The income statement: revenue and expense accounts over a period. Net income
// is not stored; readers take totalRevenue - totalExpenses.
#pragma once

#include "accounting_reports/report_line.h"

#include <QDateTime>

namespace tamvoria {

struct IncomeStatement {
    std::vector<ReportLine> revenues; // ascending account code
    std::vector<ReportLine> expenses; // ascending account code
    double totalRevenue = 0.0;        // rounded to 3 decimals
    double totalExpenses = 0.0;       // rounded to 3 decimals
    std::optional<QDateTime> fromDate;
    QDateTime toDate;
};

// balances: signed balances between fromDate (or the first posting) and toDate.
// Balances of any type other than revenue and expense are ignored.
IncomeStatement buildIncomeStatement(const std::vector<AccountBalance>& balances,
                                     const std::optional<QDateTime>& fromDate, const QDateTime& toDate);

} // namespace tamvoria
