// Values the shell and the dashboard read beside the lists (the fixed sync
// status, the company currency), and the work started once signed in: the
// one-time repair of legacy debts, the inventory-ledger bootstrap and the read
// ahead of the search records. Each of
// those runs once per value of what it watches (the handle, the company); the
// services it only reads do not start it again, and a viewer runs neither.
#pragma once

#include "core/services/company_file_recovery.h"
#include "providers/future_provider.h"

#include <functional>
#include <variant>

namespace tamvoria {

class AppDatabase;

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
// Its value as the screens show money in: "SDG" while it is read or failed.
QString shownCompanyCurrency(ProviderContainer& container);
// That value for a screen that writes its amounts in it: the code shown now,
// and `changed` called whenever the code becomes another one (a write that
// only reads the same code again calls nothing).
class FollowedCompanyCurrency {
  public:
    FollowedCompanyCurrency(ProviderContainer& container, std::function<void()> changed);
    FollowedCompanyCurrency(const FollowedCompanyCurrency&) = delete;
    FollowedCompanyCurrency& operator=(const FollowedCompanyCurrency&) = delete;
    const QString& code() const { return _code; }

  private:
    QString _code;
    ProviderSubscription _subscription;
};
// Its value read on the handle's worker (inside a job of AppDatabase::run).
QString readCompanyCurrency(AppDatabase& db);

// The database setting that marks the repair as done, with the local time it ran.
inline constexpr char legacyDebtsRepairedKey[] = "legacy_debts_repaired_v1";
// Books the debts that older versions stored without an entry, in every company
// of the database, once per handle: the number booked, 0 when the marker was
// set already. The marker is written only after the whole run succeeded; a
// failure is the error state and the next handle tries again.
extern const FutureProvider<int> legacyDebtRepairProvider;
// Books the company's stock older than the stock ledger, once per company;
// failures are logged and swallowed.
extern const FutureProvider<std::monostate> inventoryLedgerBootstrapProvider;
// Starts reading the company's search records on a connection of their own,
// so the first search answers as fast as the rest; the shell starts it once
// the first window shows, and it holds up no other database work.
extern const FutureProvider<std::monostate> searchReadAheadProvider;

// Whether the start-up left the check of every page of the company file for
// behind the window (a crash left its log); false unless overridden.
extern const ValueProvider<bool> companyFileCheckOwedProvider;
// That check, started by the shell once the window shows, on a thread of its
// own beside the handle (CompanyFileCheckRun): the verdict, or none when it is
// not owed or did not run to its end (it is owed still then).
extern const FutureProvider<std::optional<CompanyFileProblem>> companyFileCheckProvider;

} // namespace tamvoria
