// DebtService: debts and payments that no invoice owns (an opening balance,
// money lent or borrowed by hand, a payment on such a debt) booked in the
// ledger and the debt register together, and the one-time repair that books
// entries for old debts and payments stored without any.
#pragma once

#include "core/clock.h"
#include "repositories/debt_repository.h"
#include "services/currency_rates.h"

#include <memory>

namespace tamvoria {

class AccountRepository;
class SystemLedger;
class TransactionRepository;
struct TransactionLineInput;

// What a manual debt is booked against: 3900 "Opening Balance Equity", 1100
// "Cash" or 1110 "Bank".
enum class DebtOrigin { openingBalance = 0, cash = 1, bank = 2 };

// "DebtOrigin.openingBalance", "DebtOrigin.cash", "DebtOrigin.bank".
QString toString(DebtOrigin origin);

// Arguments of DebtService::createManualDebt; the amount is in the debt's currency.
struct NewManualDebt {
    DebtTerms terms{};
    DebtOrigin origin = DebtOrigin::openingBalance;
};

// Arguments of DebtService::recordManualPayment; the amount is in the debt's
// currency, exchangeRate the rate of the day the user confirmed (if any).
struct NewManualPayment {
    QString tenantId{};
    QString debtId{};
    double amount = 0.0;
    QString paymentMethod{};
    std::optional<QString> notes{};
    std::optional<double> exchangeRate{};
};

// The repositories a service shares with the rest of the application; each one
// not given is created over the same handle (a debt repository made that way
// writes no audit rows).
struct DebtServiceRepositories {
    AccountRepository* accounts = nullptr;
    DebtRepository* debts = nullptr;
    TransactionRepository* transactions = nullptr;
};

class DebtService {
  public:
    DebtService(AppDatabase& db, Clock& clock, const DebtServiceRepositories& repositories = {});
    ~DebtService();

    // Posts the debt in the general journal on its date, at the rate of that
    // day, and stores it with the entry's id and the rate, in one transaction.
    Debt createManualDebt(const NewManualDebt& debt);
    // Posts the payment in the cash receipts journal dated now, with any
    // exchange difference against the debt's booked rate on 4900, and records
    // it on the debt, in one transaction (a nested one inside a caller's).
    DebtPayment recordManualPayment(const NewManualPayment& payment);
    // Books every live, not cancelled debt that has no entry and that no
    // invoice owns, with its payments, each debt in a transaction of its own.
    // A debt or payment whose amount cannot make an entry is logged and left
    // as it is; any other failure stops the run. Returns the debts booked.
    int repairUnbookedDebts();

  private:
    static bool _isReceivable(const QString& debtType);
    static double _toBase(double amount, double rate);
    // Posts dated `date`; when the ledger refuses that date (a closed period),
    // posts dated now with the wanted date in brackets after the description.
    QString _postDatedOrToday(const QDateTime& date, const QString& description, const QString& journalKind,
                              const std::vector<TransactionLineInput>& lines, const QString& tenantId);
    // 1200 "Accounts Receivable" or 2000 "Accounts Payable" of the company.
    QString _debtAccountId(const QString& tenantId, bool receivable);
    bool _repairDebt(const Debt& debt);

    AppDatabase& _db;
    Clock& _clock;
    std::unique_ptr<AccountRepository> _ownAccounts;
    std::unique_ptr<DebtRepository> _ownDebts;
    std::unique_ptr<TransactionRepository> _ownTransactions;
    DebtRepository& _debts;
    std::unique_ptr<SystemLedger> _ledger;
    CurrencyRates _rates;
};

} // namespace tamvoria
