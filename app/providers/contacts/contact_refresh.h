// What a write of the contact and debt screens asks to load again, beyond
// what follows the database on its own: after a contact is saved, the contact
// lists and counts and the debt lists and totals; after a debt or payment is
// recorded by a dialog, the debt lists and totals.
#pragma once

namespace tamvoria {

class ProviderContainer;

// allContactsProvider, contactStatsProvider, contactsWithBalanceProvider (every
// type), debtsProvider (both types) and debtTotalsProvider.
void refreshContactLists(ProviderContainer& container);
// debtsProvider (both types) and debtTotalsProvider.
void refreshDebtLists(ProviderContainer& container);

} // namespace tamvoria
