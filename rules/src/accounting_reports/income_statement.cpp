// Picks the revenue and expense balances of the period; accounts of other types,
// and accounts whose type is unknown, have no place in this statement.
#include "accounting_reports/income_statement.h"

namespace tamvoria {

IncomeStatement buildIncomeStatement(const std::vector<AccountBalance>& balances,
                                     const std::optional<QDateTime>& fromDate, const QDateTime& toDate) {
    IncomeStatement statement;
    for (const AccountBalance& b : balances) {
        if (!b.typeCode)
            continue;
        if (*b.typeCode == account_type_code::revenue)
            statement.revenues.push_back(reportLineFor(b));
        else if (*b.typeCode == account_type_code::expense)
            statement.expenses.push_back(reportLineFor(b));
    }
    statement.totalRevenue = roundedTotal(statement.revenues);
    statement.totalExpenses = roundedTotal(statement.expenses);
    statement.fromDate = fromDate;
    statement.toDate = toDate;
    return statement;
}

} // namespace tamvoria
