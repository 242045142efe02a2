// The trial balance: every account with a balance up to a date, shown in the
// debit or the credit column, and whether the two column totals agree.
#pragma once

#include "accounting_reports/account_balance.h"

#include <QDateTime>

namespace tamvoria {

// At most one of debit and credit is non-zero; both are zero or positive.
struct TrialBalanceEntry {
    QString accountCode;
    QString accountName;
    QString accountNameAr; // "" when the account has no Arabic name
    double debit = 0.0;
    double credit = 0.0;
};

struct TrialBalance {
    std::vector<TrialBalanceEntry> entries; // ascending account code
    double totalDebit = 0.0;                // rounded to 3 decimals
    double totalCredit = 0.0;               // rounded to 3 decimals
    bool isBalanced = true;                 // rounded totals differ by less than 0.01
    QDateTime asOfDate;
};

// balances: signed balances up to asOfDate with no start.
TrialBalance buildTrialBalance(const std::vector<AccountBalance>& balances, const QDateTime& asOfDate);

} // namespace tamvoria
