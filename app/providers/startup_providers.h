// Values the shell and the dashboard read beside the lists (the fixed sync
// status, the company currency), and the work started once signed in: the
// one-time repair of legacy debts, the inventory-ledger bootstrap and the read
// ahead of the search records. Each of
// those runs once per value of what it watches (the handle, the company); the
// services it only reads do not start it again, and a viewer runs neither.
#pragma once

#include "core/services/company_file_recovery.h"
#include "providers/future_provider.h"

#include <QLocale>

#include <functional>
#include <optional>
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
// That code as the screens show money in, once it is known: the code read
// (the last one kept while it is read again after a write), the default only
// when it cannot be read at all, and none while its first read runs. A
// screen shows no amount until it is known, and shows its amounts when it
// arrives: never one in a currency that is not the company's.
std::optional<QString> knownCompanyCurrency(const AsyncValue<QString>& value);
std::optional<QString> knownCompanyCurrency(ProviderContainer& container);
// An amount in the company's currency as a screen shows it (moneyOnScreen);
// empty while the code is not known yet, which a screen holds as an empty code.
QString companyMoneyOnScreen(const QLocale& locale, const QString& code, double amount);
// That value for a screen that writes its amounts in it: the code known now,
// and `changed` called whenever it becomes known or another one (a write
// that only reads the same code again calls nothing).
class FollowedCompanyCurrency {
  public:
    FollowedCompanyCurrency(ProviderContainer& container, std::function<void()> changed);
    FollowedCompanyCurrency(const FollowedCompanyCurrency&) = delete;
    FollowedCompanyCurrency& operator=(const FollowedCompanyCurrency&) = delete;
    bool isKnown() const { return _code.has_value(); }
    // Empty until it is known.
    const QString& code() const;
    // The amount as a screen shows money in it; empty until it is known.
    QString money(const QLocale& locale, double amount) const;

  private:
    std::optional<QString> _code;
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
