// The balance sheet at a date: assets, liabilities and equity, with the net
// income since the first posting standing beside equity (not a line of it).
// It carries no date of its own.
#pragma once

#include "accounting_reports/report_line.h"

namespace tamvoria {

struct BalanceSheet {
    std::vector<ReportLine> assets;      // ascending account code
    std::vector<ReportLine> liabilities; // ascending account code
    std::vector<ReportLine> equity;      // ascending account code
    double totalAssets = 0.0;            // each total rounded to 3 decimals
    double totalLiabilities = 0.0;
    double totalEquity = 0.0;
    double netIncome = 0.0; // revenue - expenses, rounded to 3 decimals

    // A missing classification counts as current. The splits keep line order.
    std::vector<ReportLine> currentAssets() const;
    std::vector<ReportLine> nonCurrentAssets() const;
    std::vector<ReportLine> currentLiabilities() const;
    std::vector<ReportLine> nonCurrentLiabilities() const;

    double totalLiabilitiesAndEquity() const;
    double difference() const; // not rounded
    bool isBalanced() const;   // |difference| < 0.01
};

// balances: signed balances up to the as-of date with no start.
BalanceSheet buildBalanceSheet(const std::vector<AccountBalance>& balances);

} // namespace tamvoria
