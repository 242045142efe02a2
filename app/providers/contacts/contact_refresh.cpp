// Invalidation after the contact and debt screens' writes.
#include "providers/contacts/contact_refresh.h"

#include "providers/party_providers.h"

namespace tamvoria {

// Marks providers stale in the container after a write; the contact refresh ends in the debt
// refresh, so saving a contact also reloads what a debt write does.
void refreshContactLists(ProviderContainer& container) {
    container.invalidate(allContactsProvider);
    container.invalidate(contactStatsProvider);
    container.invalidate(contactsWithBalanceProvider);
    refreshDebtLists(container);
}

void refreshDebtLists(ProviderContainer& container) {
    container.invalidate(debtsProvider);
    container.invalidate(debtTotalsProvider);
}

} // namespace tamvoria
