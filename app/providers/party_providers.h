// The list, detail and statistics providers over the parties: contacts with
// their balances and statements, debts and their totals, and the bank
// transfers still waiting to be checked. Lists follow their watch query; the
// rest computes again after every committed write. Without a signed-in company
// each gives its empty result; a contact id from another company gives none.
#pragma once

#include "providers/future_provider.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "tables/bank_transactions.h"

namespace tamvoria {

// The company's active contacts by name; contactsProvider is the same provider.
extern const StreamProvider<std::vector<Contact>> allContactsProvider;
extern const StreamProvider<std::vector<Contact>>& contactsProvider;
// The live debts of one type ("receivable", "payable") with their contacts,
// newest debt date first.
extern const StreamFamily<std::vector<DebtWithContact>, QString> debtsProvider;
// The transfers whose status is exactly "pending", newest first.
extern const StreamProvider<std::vector<BankTransaction>> pendingBankTransactionsProvider;

extern const FutureProvider<ContactStats> contactStatsProvider;
// Receivables, then payables, in the base currency as booked.
extern const FutureProvider<DebtTotals> debtTotalsProvider;
// The active contacts of a type (none or "all": every type) with their open
// balances, by name, from one grouped query.
extern const FutureFamily<std::vector<ContactWithBalance>, std::optional<QString>>
    contactsWithBalanceProvider;
extern const FutureFamily<std::optional<ContactWithBalance>, QString> contactWithBalanceProvider;
// Empty for another company's contact.
extern const FutureFamily<std::vector<ContactStatementEntry>, QString> contactStatementProvider;

} // namespace tamvoria
