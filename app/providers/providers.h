// The core of the provider container: the one database handle, the repositories
// and services built over it, the values derived from the sign-in state (tenant
// id, active profile, role), and the data-revision counter that list and report
// values watch to follow every committed write. The first group is what the
// container is given: the entry function and tests override them.
#pragma once

#include "core/models/role_permissions.h"
#include "database/file_access.h"
#include "providers/future_provider.h"

#include <optional>

namespace tamvoria {

class AccountRepository;
class AppDatabase;
class AuditService;
class BankTransactionRepository;
class Clock;
class ContactRepository;
class CurrencyRepository;
class DebtRepository;
class DebtService;
class EmployeeRepository;
class ExpenseService;
class FiscalPeriodService;
class InventoryRepository;
class LocalAccountingEngine;
class OfflineAuthService;
class PayrollService;
class PreferenceStore;
class ProductRepository;
class ProfileService;
class ShiftService;
class StockCountRepository;
class StockService;
class TransactionRepository;
struct LocalProfile;

// ---- what the container is given ----
// The company database file; none is the default file in Documents.
extern const ValueProvider<std::optional<QString>> databaseFileProvider;
// Whether this device is a paired read-only viewer, from the device-wide viewer
// service. Read once by each provider that depends on it, when it is built.
extern const ValueProvider<bool> viewerModeProvider;
// Whether the company file can be written, as the start-up found it (writable
// unless overridden). A file that cannot be written is opened read-only.
extern const ValueProvider<DatabaseFileAccess> companyFileAccessProvider;
// Nothing may be written into the company database: viewer mode, or a company
// file that cannot be written. The background writers stay away then, and the
// session has the read-only viewer role.
extern const ValueProvider<bool> readOnlyDataProvider;
// Where services take "now" from; the system clock unless overridden.
extern const ValueProvider<Clock> clockProvider;
// The device's preference store.
extern const ValueProvider<PreferenceStore> preferenceStoreProvider;
// The device-wide local account store that the sign-in state reads
// (OfflineAuthService::instance() unless overridden).
extern const ValueProvider<OfflineAuthService> offlineAuthServiceProvider;

// ---- the core graph ----
// The one long-lived handle, read-only with readOnlyDataProvider; closed when disposed.
extern const ValueProvider<AppDatabase> databaseProvider;
// The signed-in company's id, none before sign-in, during setup and after the
// account is deleted. currentTenantIdProvider is the same provider.
extern const ValueProvider<std::optional<QString>> userTenantIdProvider;
extern const ValueProvider<std::optional<QString>>& currentTenantIdProvider;
// The local profile chosen in the profile picker; none until then.
extern const StateProvider<std::optional<LocalProfile>> activeProfileProvider;
// Viewer while the data is read-only (viewer mode or a company file that cannot
// be written; fixed for the life of the value), else the profile's role.
extern const ValueProvider<AppRole> activeRoleProvider;
// Audit rows name the active profile; everything built over it follows a switch.
extern const ValueProvider<AuditService> auditServiceProvider;
extern const ValueProvider<AccountRepository> accountRepositoryProvider;
extern const ValueProvider<TransactionRepository> transactionRepositoryProvider;
extern const ValueProvider<CurrencyRepository> currencyRepositoryProvider;
extern const ValueProvider<LocalAccountingEngine> accountingEngineProvider;
extern const ValueProvider<FiscalPeriodService> fiscalPeriodServiceProvider;
// The company's local profiles and their PINs (the profile picker, the guard).
extern const ValueProvider<ProfileService> profileServiceProvider;
extern const ValueProvider<InventoryRepository> inventoryRepositoryProvider;
extern const ValueProvider<StockCountRepository> stockCountRepositoryProvider;
extern const ValueProvider<EmployeeRepository> employeeRepositoryProvider;
extern const ValueProvider<BankTransactionRepository> bankTransactionRepositoryProvider;
// These write audit rows, so a profile switch rebuilds them and what uses them.
extern const ValueProvider<ProductRepository> productRepositoryProvider;
extern const ValueProvider<ContactRepository> contactRepositoryProvider;
extern const ValueProvider<DebtRepository> debtRepositoryProvider;
extern const ValueProvider<StockService> stockServiceProvider;
extern const ValueProvider<ShiftService> shiftServiceProvider;
// Over the debt repository, so a profile switch rebuilds it too.
extern const ValueProvider<DebtService> debtServiceProvider;
extern const ValueProvider<ExpenseService> expenseServiceProvider;
extern const ValueProvider<PayrollService> payrollServiceProvider;
// Committed write units on the current handle since it was built: 1, 2, 3...
// (one per statement outside a transaction, one per transaction); loading until
// the first. Watched, not read: what follows every write watches it and computes
// at once, without waiting for the first value.
extern const StreamProvider<qint64> dataRevisionProvider;

} // namespace tamvoria
