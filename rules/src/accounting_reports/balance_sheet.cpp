// Revenue and expense balances are folded into net income rather than listed,
// because until the books are closed they are the period's change in equity.
#include "accounting_reports/balance_sheet.h"

#include "decimal_utils/rounding.h"

#include <cmath>

namespace tamvoria {

namespace {

// Sorts account balances by type code into the lines and totals of a balance sheet, then answers
// questions about the finished sheet. buildBalanceSheet fills the totals after a single pass over
// the balances. The member functions work from those stored fields on every call, so changing a
// line afterwards does not move a total.
std::vector<ReportLine> linesWhere(const std::vector<ReportLine>& lines, bool nonCurrent) {
    std::vector<ReportLine> picked;
    for (const ReportLine& line : lines) {
        if (line.isNonCurrent() == nonCurrent)
            picked.push_back(line);
    }
    return picked;
}

} // namespace

std::vector<ReportLine> BalanceSheet::currentAssets() const {
    return linesWhere(assets, false);
}
std::vector<ReportLine> BalanceSheet::nonCurrentAssets() const {
    return linesWhere(assets, true);
}
std::vector<ReportLine> BalanceSheet::currentLiabilities() const {
    return linesWhere(liabilities, false);
}
std::vector<ReportLine> BalanceSheet::nonCurrentLiabilities() const {
    return linesWhere(liabilities, true);
}

double BalanceSheet::totalLiabilitiesAndEquity() const {
    // totalEquity leaves net income out, so it is added here, grouped as in difference() so both
    // get the same floating-point sum.
    return totalLiabilities + (totalEquity + netIncome);
}

double BalanceSheet::difference() const {
    return totalAssets - (totalLiabilities + (totalEquity + netIncome));
}

bool BalanceSheet::isBalanced() const {
    // Four figures, each rounded to 3 decimals, can drift by 0.002 together, so exact equality
    // would be too strict.
    return std::fabs(difference()) < 0.01;
}

BalanceSheet buildBalanceSheet(const std::vector<AccountBalance>& balances) {
    BalanceSheet sheet;
    double revenueSum = 0.0;
    double expenseSum = 0.0;
    for (const AccountBalance& b : balances) {
        // An account without a type adds no line and no amount; a code matching none of the five
        // below is passed over too.
        if (!b.typeCode)
            continue;
        const QString& type = *b.typeCode;
        if (type == account_type_code::asset)
            sheet.assets.push_back(reportLineFor(b));
        else if (type == account_type_code::liability)
            sheet.liabilities.push_back(reportLineFor(b));
        else if (type == account_type_code::equity)
            sheet.equity.push_back(reportLineFor(b));
        else if (type == account_type_code::revenue)
            revenueSum += b.balance;
        else if (type == account_type_code::expense)
            expenseSum += b.balance;
    }
    sheet.totalAssets = roundedTotal(sheet.assets);
    sheet.totalLiabilities = roundedTotal(sheet.liabilities);
    sheet.totalEquity = roundedTotal(sheet.equity);
    // Rounded once, after subtracting: 1000 and 1250.5 give -250.5, a loss that lowers the equity
    // side.
    sheet.netIncome = round3(revenueSum - expenseSum);
    return sheet;
}

} // namespace tamvoria
