// Values the shell and the dashboard read beside the lists: the fixed sync
// status and the company currency. The providers that start background work
// (cloud connection, automatic backup, debt repair, inventory bootstrap) join
// them once their services exist.
#pragma once

#include "providers/future_provider.h"

#include <variant>

namespace tamvoria {

// Cloud synchronisation of single entries does not exist; the status always
// says not connected, with nothing pending and no conflicts.
struct SyncStatus {
    bool isConnected = false;
    bool isOnline = false;
    bool isSyncing = false;
    bool hasError = false;
    int pendingCount = 0;
    int conflictCount = 0;
    std::optional<QDateTime> lastSyncAt;
    bool operator==(const SyncStatus&) const = default;
};

extern const ValueProvider<AsyncValue<SyncStatus>> syncStatusProvider;

// The currency code of the database's current company ("current_tenant_id",
// else the first company), "SDG" without one; follows every write.
extern const FutureProvider<QString> companyCurrencyProvider;

// Books the company's stock older than the ledger, once per company (the
// stock service keeps the marker); started by the guard once signed in. A
// failure is logged and swallowed: the value is always data.
extern const FutureProvider<std::monostate> inventoryLedgerBootstrapProvider;

} // namespace tamvoria
