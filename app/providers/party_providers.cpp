// Definitions of the parties' providers.
#include "providers/party_providers.h"

#include "providers/derived_values.h"
#include "providers/tenant_scope.h"
#include "repositories/bank_transaction_repository.h"

namespace tamvoria {

// Connects the contact, debt and bank-transfer repositories to the provider container. The lists
// hand followTenantList a function that opens a watch query for a tenant id; the other providers
// hand queryForTenant a repository provider, the result to give without a company, and the query
// to run. Both helpers pass the tenant id in, so no provider here looks it up itself. Lookups by
// contact id compare the contact's company with that tenant before they return anything.
const StreamProvider<std::vector<Contact>> allContactsProvider{
    "allContactsProvider", [](ProviderRef& ref, StreamSink<std::vector<Contact>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(contactRepositoryProvider).watchContacts(tenantId);
        });
    }};

// A reference and not a second provider, so both names lead to the same object.
const StreamProvider<std::vector<Contact>>& contactsProvider = allContactsProvider;

const StreamFamily<std::vector<DebtWithContact>, QString> debtsProvider{
    "debtsProvider",
    [](ProviderRef& ref, const QString& debtType, StreamSink<std::vector<DebtWithContact>>& sink) {
        // debtType is captured by reference, so the family's argument has to live as long as
        // followTenantList may call this function. The one-off queries below capture their
        // argument by value.
        followTenantList(ref, sink, [&ref, &debtType](const QString& tenantId) {
            return ref.watch(debtRepositoryProvider).watchDebts(tenantId, debtType);
        });
    }};

const StreamProvider<std::vector<BankTransaction>> pendingBankTransactionsProvider{
    "pendingBankTransactionsProvider", [](ProviderRef& ref, StreamSink<std::vector<BankTransaction>>& sink) {
        followTenantList(
            ref, sink,
            [&ref](const QString& tenantId) {
                // This call names no status; the pending transfers are picked from its rows by
                // pendingBankTransactions, handed over as the last argument.
                return ref.watch(bankTransactionRepositoryProvider).watchTransactions(tenantId);
            },
            &pendingBankTransactions);
    }};

const FutureProvider<ContactStats> contactStatsProvider{
    "contactStatsProvider", [](ProviderRef& ref) {
        return queryForTenant(ref, contactRepositoryProvider, ContactStats(),
                              [](ContactRepository& contacts, const QString& tenantId) {
                                  return contacts.getContactStats(tenantId);
                              });
    }};

const FutureProvider<DebtTotals> debtTotalsProvider{
    "debtTotalsProvider", [](ProviderRef& ref) {
        return queryForTenant(ref, debtRepositoryProvider, DebtTotals(),
                              [](DebtRepository& debts, const QString& tenantId) {
                                  // Two calls fill one value, so a screen gets both totals
                                  // together. If either throws, totals is not returned and neither
                                  // figure is shown alone.
                                  DebtTotals totals;
                                  totals.totalReceivables = debts.getTotalReceivables(tenantId);
                                  totals.totalPayables = debts.getTotalPayables(tenantId);
                                  return totals;
                              });
    }};

const FutureFamily<std::vector<ContactWithBalance>, std::optional<QString>> contactsWithBalanceProvider{
    "contactsWithBalanceProvider", [](ProviderRef& ref, const std::optional<QString>& type) {
        return queryForTenant(ref, contactRepositoryProvider, std::vector<ContactWithBalance>(),
                              [type](ContactRepository& contacts, const QString& tenantId) {
                                  // An absent type is passed on as it is, so the choice between
                                  // one type and every type is left to the repository.
                                  return contacts.getContactsWithBalance(tenantId, {.type = type});
                              });
    }};

const FutureFamily<std::optional<ContactWithBalance>, QString> contactWithBalanceProvider{
    "contactWithBalanceProvider", [](ProviderRef& ref, const QString& id) {
        return queryForTenant(
            ref, contactRepositoryProvider, std::optional<ContactWithBalance>(),
            [id](ContactRepository& contacts, const QString& tenantId) -> std::optional<ContactWithBalance> {
                auto found = contacts.getContactWithBalance(id);
                // The lookup takes the id alone, so the owner is checked on the row that came
                // back. An unknown id and another company's contact both end as none, and the
                // caller cannot tell them apart.
                if (!found || found->contact.tenantId != tenantId)
                    return std::nullopt;
                return found;
            });
    }};

const FutureFamily<std::vector<ContactStatementEntry>, QString> contactStatementProvider{
    "contactStatementProvider", [](ProviderRef& ref, const QString& id) {
        return queryForTenant(ref, contactRepositoryProvider, std::vector<ContactStatementEntry>(),
                              [id](ContactRepository& contacts, const QString& tenantId) {
                                  // The statement is asked for by contact id without a tenant, so
                                  // the contact is loaded first, just to check its owner. This has
                                  // to stay ahead of getContactStatement.
                                  if (!ownRow(contacts.getContact(id), tenantId))
                                      return std::vector<ContactStatementEntry>();
                                  return contacts.getContactStatement(id);
                              });
    }};

} // namespace tamvoria
