// A balance on the account's normal side goes to that side's column; a balance
// against it (an overdrawn cash account) goes, as a positive figure, to the other.
#include "accounting_reports/trial_balance.h"

#include "decimal_utils/rounding.h"

#include <cmath>

namespace tamvoria {

TrialBalance buildTrialBalance(const std::vector<AccountBalance>& balances, const QDateTime& asOfDate) {
    TrialBalance trial;
    trial.entries.reserve(balances.size());
    double debitSum = 0.0;
    double creditSum = 0.0;
    for (const AccountBalance& b : balances) {
        const bool onDebitSide = b.isDebitNormal == (b.balance >= 0.0);
        const double amount = std::fabs(b.balance);
        TrialBalanceEntry entry{b.account.code, b.account.nameEn, b.account.nameAr.value_or(QString()),
                                onDebitSide ? amount : 0.0, onDebitSide ? 0.0 : amount};
        debitSum += entry.debit;
        creditSum += entry.credit;
        trial.entries.push_back(std::move(entry));
    }
    trial.totalDebit = round3(debitSum);
    trial.totalCredit = round3(creditSum);
    trial.isBalanced = std::fabs(trial.totalDebit - trial.totalCredit) < 0.01;
    trial.asOfDate = asOfDate;
    return trial;
}

} // namespace tamvoria
