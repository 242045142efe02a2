// The list, detail and report providers over the ledger: the chart of accounts,
// the journal-entry lists and detail, balances, exchange rates, the currencies,
// and the statements. Lists follow their watch query; the rest computes again
// after every committed write (dataRevisionProvider) unless said otherwise.
// Without a signed-in company every one gives its empty result and calls no
// repository. Reports, statements and ledgers are auto-disposed families: one
// member per parameter value, dropped when no screen shows it.
#pragma once

#include "accounting_reports/account_ledger.h"
#include "accounting_reports/balance_sheet.h"
#include "accounting_reports/income_statement.h"
#include "accounting_reports/trial_balance.h"
#include "dao/transaction_dao.h"
#include "providers/future_provider.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/currencies.h"

#include <QHash>

#include <nlohmann/json.hpp>

namespace tamvoria {

// The journal-entry detail screen's bundle.
struct TransactionDetailData {
    TransactionWithLines transaction;
    QHash<QString, Account> accountsById; // every account of the company
    std::optional<Journal> journal;
    std::optional<nlohmann::ordered_json> metadata; // the entry's metadata as an object
};

// At most 50 of the company's entries with the latest entry dates, newest first;
// all statuses, drafts only, posted only.
extern const StreamProvider<std::vector<Transaction>> transactionsProvider;
extern const StreamProvider<std::vector<Transaction>> draftTransactionsProvider;
extern const StreamProvider<std::vector<Transaction>> postedTransactionsProvider;
// Active currencies by display order; follows the tenant without passing it.
extern const StreamProvider<std::vector<Currency>> currenciesProvider;

extern const FutureProvider<std::vector<Account>> accountsProvider;
// Follows the database handle only.
extern const FutureProvider<std::vector<AccountType>> accountTypesProvider;

// By id, whatever company it belongs to.
extern const FutureFamily<std::optional<Account>, QString> accountProvider;
// The posted balance on the account's normal side; a failure is the error state.
extern const FutureFamily<double, QString> accountBalanceProvider;
// The latest recorded rate (from currency, to currency) of the company.
extern const FutureFamily<std::optional<double>, std::tuple<QString, QString>> exchangeRateProvider;
// The entry with its lines, accounts, journal and metadata; none for an unknown
// id or another company's entry. Follows the tenant; the detail screen invalidates
// it after posting, reversing or voiding.
extern const FutureFamily<std::optional<TransactionDetailData>, QString> transactionDetailProvider;

// (account id, from date or none, to date or none); whole days; none for an
// account of another company or one that does not exist.
using AccountLedgerArgs = std::tuple<QString, std::optional<QDateTime>, std::optional<QDateTime>>;
extern const FutureFamily<std::optional<AccountLedger>, AccountLedgerArgs> accountLedgerProvider;
// As of the end of that day.
extern const FutureFamily<std::optional<BalanceSheet>, QDateTime> balanceSheetProvider;
extern const FutureFamily<std::optional<TrialBalance>, QDateTime> trialBalanceReportProvider;
// (from date or none, to date): from the start of the first day to the end of the last.
using IncomeStatementArgs = std::tuple<std::optional<QDateTime>, QDateTime>;
extern const FutureFamily<std::optional<IncomeStatement>, IncomeStatementArgs> incomeStatementProvider;

} // namespace tamvoria
