// The display items of the income statement and balance sheet tabs, built
// from the records' lines: labels of code and account name, and the current
// and non-current groups of assets and liabilities with their totals. Pure
// functions; the tabs lay the items out.
#pragma once

#include "accounting_reports/report_line.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace tamvoria {

struct IncomeStatementItem {
    QString label;
    double amount = 0.0;
    bool operator==(const IncomeStatementItem&) const = default;
};

struct BalanceSheetItem {
    QString label;
    QString secondLine;
    double amount = 0.0;
    bool isTotal = false;
    bool operator==(const BalanceSheetItem&) const = default;
};

// The Arabic name when there is one, else the English name, in every
// language: how the exported documents name an account.
QString reportAccountName(const QString& nameAr, const QString& name);
// code + " - " + account name in the interface's language.
QString reportLineLabel(const ReportLine& line, const QLocale& locale);

std::vector<IncomeStatementItem> reportItems(const std::vector<ReportLine>& lines, const QLocale& locale);
// Each line; in Arabic with its English name as the second line.
std::vector<BalanceSheetItem> balanceItems(const std::vector<ReportLine>& lines, const QLocale& locale);
// The current lines and their total, then the non-current lines and theirs;
// both totals stand even for a group without lines. `kind` "liability" names
// the liability groups, anything else the asset groups.
std::vector<BalanceSheetItem> classifiedItems(const std::vector<ReportLine>& current,
                                              const std::vector<ReportLine>& nonCurrent, const QString& kind,
                                              const QLocale& locale);
// The balances summed in order, not rounded again.
double plainSum(const std::vector<ReportLine>& lines);

} // namespace tamvoria
