// Definitions of the ledger's list, detail and report providers.
#include "providers/ledger_providers.h"

#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "providers/database_jobs.h"
#include "providers/derived_values.h"
#include "providers/providers.h"
#include "providers/tenant_scope.h"
#include "repositories/account_repository.h"
#include "repositories/currency_repository.h"
#include "repositories/transaction_repository.h"

namespace tamvoria {

namespace ledger_providers_detail {

using TransactionsSink = StreamSink<std::vector<Transaction>>;

// Supplies the ledger's lists, details and reports for the current company. Each provider first
// watches what its answer depends on, then hands a job to the database helpers with ids copied and
// repositories or the engine held by reference. Providers that need a company answer with an empty
// value at once when there is none, without starting a job. The three transaction lists share this
// function and differ only in the status they pass.
void followLatestTransactions(ProviderRef& ref, TransactionsSink& sink,
                              const std::optional<QString>& status) {
    const auto tenant = ref.watch(currentTenantIdProvider);
    if (!tenant) {
        // An empty list is sent before leaving, so a listener gets a value instead of waiting on a
        // stream that has sent nothing.
        sink.add({});
        return;
    }
    TransactionRepository& repo = ref.watch(transactionRepositoryProvider);
    AppDatabase& db = ref.watch(databaseProvider);
    // The table name ties the list to the transactions table. The job takes the tenant id and the
    // status by value, because both would otherwise refer to variables that end with this call.
    sink.listen(watchOnDatabase<std::vector<Transaction>>(
        ref, db, {Transaction::schema().tableName},
        [&repo, tenantId = *tenant, status] { return repo.latestTransactions(tenantId, status); }));
}

} // namespace ledger_providers_detail

const StreamProvider<std::vector<Transaction>> transactionsProvider{
    "transactionsProvider", [](ProviderRef& ref, ledger_providers_detail::TransactionsSink& sink) {
        // Passes no status, where the two lists below each name one.
        ledger_providers_detail::followLatestTransactions(ref, sink, std::nullopt);
    }};

const StreamProvider<std::vector<Transaction>> draftTransactionsProvider{
    "draftTransactionsProvider", [](ProviderRef& ref, ledger_providers_detail::TransactionsSink& sink) {
        ledger_providers_detail::followLatestTransactions(ref, sink, QStringLiteral("draft"));
    }};

const StreamProvider<std::vector<Transaction>> postedTransactionsProvider{
    "postedTransactionsProvider", [](ProviderRef& ref, ledger_providers_detail::TransactionsSink& sink) {
        ledger_providers_detail::followLatestTransactions(ref, sink, QStringLiteral("posted"));
    }};

const StreamProvider<std::vector<Currency>> currenciesProvider{
    "currenciesProvider", [](ProviderRef& ref, StreamSink<std::vector<Currency>>& sink) {
        // The tenant only decides whether to listen at all. Its id is not handed to
        // watchCurrencies, so nothing here narrows the currencies to one company.
        if (!ref.watch(currentTenantIdProvider)) {
            sink.add({});
            return;
        }
        sink.listen(ref.watch(currencyRepositoryProvider).watchCurrencies());
    }};

const FutureProvider<std::vector<Account>> accountsProvider{
    "accountsProvider", [](ProviderRef& ref) {
        // Watches the data revision along with the tenant, so the accounts are tied to both: a
        // change of data or of company calls for a new read.
        const auto tenant = watchRevisionAndTenant(ref);
        if (!tenant)
            return readyFuture(std::vector<Account>());
        AccountRepository& repo = ref.watch(accountRepositoryProvider);
        return runOnDatabase(ref, ref.watch(databaseProvider),
                             [&repo, tenantId = *tenant] { return repo.getAccounts(tenantId); });
    }};

// Needs no tenant and watches no data revision: the account types are read for the whole database,
// and a change in the books does not by itself ask for them again.
const FutureProvider<std::vector<AccountType>> accountTypesProvider{
    "accountTypesProvider", [](ProviderRef& ref) {
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(ref, db, [&db] { return db.getAllAccountTypes(); });
    }};

const FutureFamily<std::optional<Account>, QString> accountProvider{
    "accountProvider", [](ProviderRef& ref, const QString& id) {
        // The revision's value is not used. Watching it is what ties this result to the data, and
        // without it an edited account would keep showing its earlier state.
        ref.watch(dataRevisionProvider);
        AccountRepository& repo = ref.watch(accountRepositoryProvider);
        return runOnDatabase(ref, ref.watch(databaseProvider),
                             [&repo, id] { return repo.getAccountById(id); });
    }};

const FutureFamily<double, QString> accountBalanceProvider{
    "accountBalanceProvider", [](ProviderRef& ref, const QString& id) {
        // Watched for its effect alone, as in accountProvider: a balance moves with entries made
        // elsewhere, while the id that keys this provider stays the same.
        ref.watch(dataRevisionProvider);
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        return runOnDatabase(ref, ref.watch(databaseProvider),
                             [&engine, id] { return engine.getAccountBalance(id); });
    }};

// The order of the pair is part of the key, so a rate from one currency to another and the rate
// back are two separate entries.
const FutureFamily<std::optional<double>, std::tuple<QString, QString>> exchangeRateProvider{
    "exchangeRateProvider", [](ProviderRef& ref, const std::tuple<QString, QString>& pair) {
        const auto tenant = watchRevisionAndTenant(ref);
        // No company gives no rate, which callers can tell apart from a rate of 0 or 1.
        if (!tenant)
            return readyFuture(std::optional<double>());
        CurrencyRepository& repo = ref.watch(currencyRepositoryProvider);
        return runOnDatabase(ref, ref.watch(databaseProvider), [&repo, tenantId = *tenant, pair] {
            return repo.getLatestRate(tenantId, std::get<0>(pair), std::get<1>(pair));
        });
    }};

const FutureFamily<std::optional<TransactionDetailData>, QString> transactionDetailProvider{
    "transactionDetailProvider", [](ProviderRef& ref, const QString& id) {
        const auto tenant = ref.watch(currentTenantIdProvider);
        if (!tenant)
            return readyFuture(std::optional<TransactionDetailData>());
        TransactionRepository& transactions = ref.watch(transactionRepositoryProvider);
        AccountRepository& accounts = ref.watch(accountRepositoryProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        return runOnDatabase(
            ref, db,
            [&db, &transactions, &accounts, id,
             tenantId = *tenant]() -> std::optional<TransactionDetailData> {
                // A refused entry, a failed read and a missing id all reach the caller as no
                // detail; only the exceptions leave a line in the log.
                try {
                    // The entry, accounts and journals are read in one transaction, so they show
                    // the same state of the database. Separate reads could pair an entry with
                    // accounts changed in between.
                    return db.readTransaction([&]() -> std::optional<TransactionDetailData> {
                        // Another company's entry is refused here, and so shows as none.
                        auto entry = transactions.getTransactionById(id, tenantId);
                        if (!entry)
                            return std::nullopt;
                        // The entry is moved into the detail and its old variable is spent, which
                        // is why the steps below read it through detail.transaction.
                        TransactionDetailData detail{.transaction = std::move(*entry)};
                        // Takes in the company's whole account list and not just the accounts of
                        // this entry, so any of its lines can be looked up by id without another
                        // query.
                        for (const Account& account : accounts.getAccounts(tenantId))
                            detail.accountsById.insert(account.id, account);
                        // Stops at the first journal with the entry's id. If none matches,
                        // detail.journal keeps its initial value and the detail is still returned.
                        for (const Journal& journal : transactions.getJournals(tenantId))
                            if (journal.id == detail.transaction.transaction.journalId) {
                                detail.journal = journal;
                                break;
                            }
                        detail.metadata = decodeEntryMetadata(detail.transaction.transaction.metadata);
                        return detail;
                    });
                } catch (const std::exception& e) {
                    AppLogger::e(QStringLiteral("Loading journal entry %1 failed").arg(id), e);
                    return std::nullopt;
                }
            });
    }};

const FutureFamily<std::optional<AccountLedger>, AccountLedgerArgs> accountLedgerProvider{
    "accountLedgerProvider",
    [](ProviderRef& ref, const AccountLedgerArgs& args) {
        const auto tenant = watchRevisionAndTenant(ref);
        if (!tenant)
            return readyFuture(std::optional<AccountLedger>());
        AccountRepository& accounts = ref.watch(accountRepositoryProvider);
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        const QString id = std::get<0>(args);
        // Both ends are widened to whole days: from 5 March 14:30 to 7 March 09:00 covers the
        // start of the 5th to the end of the 7th. A bound that is not given stays open.
        const auto from = std::get<1>(args) ? std::optional(startOfDay(*std::get<1>(args))) : std::nullopt;
        const auto to = std::get<2>(args) ? std::optional(endOfDay(*std::get<2>(args))) : std::nullopt;
        return runOnDatabase(
            ref, ref.watch(databaseProvider),
            [&accounts, &engine, tenantId = *tenant, id, from, to]() -> std::optional<AccountLedger> {
                // The account check must stay ahead of the ledger read, because getAccountLedger
                // is not given the tenant. The check's result is dropped, so a refusal has effect
                // only as an exception, which ends below as a log line and no ledger.
                try {
                    // The id comes from a route: another company's account is refused.
                    accounts.getAccountById(id, tenantId);
                    return engine.getAccountLedger(id, from, to);
                } catch (const std::exception& e) {
                    AppLogger::e(QStringLiteral("Loading the ledger of account %1 failed").arg(id), e);
                    return std::nullopt;
                }
            });
    },
    Lifetime::autoDispose};

// Takes the sheet as of the end of the given day. The key is the date and time as passed in, so
// two times on the same day are separate entries that ask for the same cutoff; callers passing one
// fixed time per day share a single result.
const FutureFamily<std::optional<BalanceSheet>, QDateTime> balanceSheetProvider{
    "balanceSheetProvider",
    [](ProviderRef& ref, const QDateTime& asOf) {
        const auto tenant = watchRevisionAndTenant(ref);
        // No company gives no sheet at all, which a screen can tell from a sheet whose totals are
        // zero.
        if (!tenant)
            return readyFuture(std::optional<BalanceSheet>());
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        return runOnDatabase(
            ref, ref.watch(databaseProvider),
            [&engine, tenantId = *tenant, end = endOfDay(asOf)]() -> std::optional<BalanceSheet> {
                return engine.getBalanceSheet(tenantId, end);
            });
    },
    Lifetime::autoDispose};

// Uses the same end-of-day cutoff as balanceSheetProvider, so the two reports for one date cover
// entries up to the same moment. An exception from the engine is not caught here, unlike in
// accountLedgerProvider, and does not turn into an empty result.
const FutureFamily<std::optional<TrialBalance>, QDateTime> trialBalanceReportProvider{
    "trialBalanceReportProvider",
    [](ProviderRef& ref, const QDateTime& asOf) {
        const auto tenant = watchRevisionAndTenant(ref);
        if (!tenant)
            return readyFuture(std::optional<TrialBalance>());
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        return runOnDatabase(
            ref, ref.watch(databaseProvider),
            [&engine, tenantId = *tenant, end = endOfDay(asOf)]() -> std::optional<TrialBalance> {
                return engine.getTrialBalance(tenantId, end);
            });
    },
    Lifetime::autoDispose};

// Covers a span and not a single moment, so it takes a start, which may be missing, and an end,
// which must be given.
const FutureFamily<std::optional<IncomeStatement>, IncomeStatementArgs> incomeStatementProvider{
    "incomeStatementProvider",
    [](ProviderRef& ref, const IncomeStatementArgs& range) {
        const auto tenant = watchRevisionAndTenant(ref);
        if (!tenant)
            return readyFuture(std::optional<IncomeStatement>());
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        // The start moves back to the beginning of its day and the end forward to the close of its
        // own, so a range whose two dates are the same covers that full day. A missing start is
        // passed on as none and sets no lower bound here.
        const auto start = std::get<0>(range) ? std::optional(startOfDay(*std::get<0>(range))) : std::nullopt;
        return runOnDatabase(ref, ref.watch(databaseProvider),
                             [&engine, tenantId = *tenant, start,
                              end = endOfDay(std::get<1>(range))]() -> std::optional<IncomeStatement> {
                                 return engine.getIncomeStatement(tenantId, start, end);
                             });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
