// One account as a line of the income statement or the balance sheet.
#pragma once

#include "accounting_reports/account_balance.h"

namespace tamvoria {

struct ReportLine {
    QString accountId;
    QString accountCode;
    QString accountName;
    QString accountNameAr; // "" when the account has no Arabic name
    double balance = 0.0;  // signed, on the normal side, rounded to 3 decimals
    std::optional<QString> classification;

    bool isNonCurrent() const { return classification && *classification == u"non_current"; }
};

ReportLine reportLineFor(const AccountBalance& balance);

// The lines' balances summed in order, then rounded to 3 decimals.
double roundedTotal(const std::vector<ReportLine>& lines);

} // namespace tamvoria
