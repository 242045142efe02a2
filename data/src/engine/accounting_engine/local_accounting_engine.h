// LocalAccountingEngine: the financial read models of one company built from
// its posted journal entries: trial balance, income statement, balance sheet,
// the ledger (statement) of one account and the plain balance of one account.
// It only reads: the statements take three reads per call (accounts, account
// types, one grouped sum per account), the ledger one read of its lines.
#pragma once

#include "accounting_reports/account_balance.h"
#include "accounting_reports/account_ledger.h"
#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"
#include "accounting_reports/trial_balance.h"

namespace tamvoria {

class AppDatabase;

// Every date bound is inclusive and used as given; callers widen a day to
// 00:00 and 23:59:59.999 themselves.
class LocalAccountingEngine {
  public:
    explicit LocalAccountingEngine(AppDatabase& db);

    TrialBalance getTrialBalance(const QString& tenantId, const QDateTime& asOfDate) const;
    // Without a start, every posted entry up to the end.
    IncomeStatement getIncomeStatement(const QString& tenantId, const std::optional<QDateTime>& startDate,
                                       const QDateTime& endDate) const;
    BalanceSheet getBalanceSheet(const QString& tenantId, const QDateTime& asOfDate) const;
    // Unknown account: AppException "الحساب غير موجود: " + id.
    AccountLedger getAccountLedger(const QString& accountId, const std::optional<QDateTime>& startDate,
                                   const std::optional<QDateTime>& endDate) const;
    // On the account's normal side over every posted line, unrounded; 0 for an unknown account.
    double getAccountBalance(const QString& accountId) const;

  private:
    std::vector<AccountBalance>
    _getSignedBalances(const QString& tenantId, const QDateTime& endDate,
                       const std::optional<QDateTime>& fromDate = std::nullopt) const;

    AppDatabase& _db;
};

} // namespace tamvoria
