// ExpenseService: a running expense (rent, electricity, a company's own
// expense account, ...) paid from the cash box or the bank, recorded as one
// posted journal entry and undone by reversing it. An expense has no row of
// its own: it exists only as its entry.
#pragma once

#include "core/clock.h"
#include "services/system_account.h"
#include "tables/accounts.h"

#include <memory>

namespace tamvoria {

class AccountRepository;
class SystemLedger;
class TransactionRepository;

// Which account pays: 1100 "Cash" or 1110 "Bank".
enum class ExpensePaidFrom { cash, bank };

// "ExpensePaidFrom.cash", "ExpensePaidFrom.bank".
QString toString(ExpensePaidFrom paidFrom);

// Arguments of ExpenseService::recordExpense: exactly one of accountId and
// category names the expense account.
struct NewExpense {
    QString tenantId{};
    double amount = 0.0;
    std::optional<QString> accountId{};
    std::optional<SystemAccount> category{};
    QString note{};
    ExpensePaidFrom paidFrom = ExpensePaidFrom::cash;
};

// The repositories shared with the rest of the application; each one not
// given is created over the same handle.
struct ExpenseServiceRepositories {
    AccountRepository* accounts = nullptr;
    TransactionRepository* transactions = nullptr;
};

class ExpenseService {
  public:
    ExpenseService(AppDatabase& db, Clock& clock, const ExpenseServiceRepositories& repositories = {});
    ~ExpenseService();

    // The company's active expense accounts by code, without the eight fixed
    // categories and the accounts other operations book (5000, 5100, 5150, 5210).
    std::vector<Account> customExpenseAccounts(const QString& tenantId);
    // Posts Dr expense / Cr money dated now in the general journal with the
    // reference "EXP"; returns the entry's id. A category account missing from
    // the chart is created, inside the same transaction.
    QString recordExpense(const NewExpense& expense);
    // Reverses the expense's entry; an entry already reversed is refused.
    void undoExpense(const QString& transactionId);

  private:
    AppDatabase& _db;
    Clock& _clock;
    std::unique_ptr<AccountRepository> _ownAccounts;
    std::unique_ptr<TransactionRepository> _ownTransactions;
    AccountRepository& _accounts;
    TransactionRepository& _transactions;
    std::unique_ptr<SystemLedger> _ledger;
};

} // namespace tamvoria
