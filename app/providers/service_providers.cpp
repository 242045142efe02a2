// Definitions of the repositories and services of the core graph that sit over
// the parties, people and catalogue tables. Each shares the handle and the
// repositories the container already holds, so one write path per table.
#include "database/app_database.h"
#include "providers/providers.h"
#include "providers/tenant_scope.h"
#include "repositories/account_repository.h"
#include "repositories/bank_transaction_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/employee_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/debt_service.h"
#include "services/expense_service.h"
#include "services/payroll_service.h"
#include "services/profile_service.h"
#include "services/shift_service.h"
#include "services/stock_service.h"

namespace tamvoria {

// Builds the profile, stock, party, debt, shift, expense and payroll objects, and gives list and
// detail values their shared pair of dependencies. Each builder asks the container for its
// collaborators with watch, so replacing the handle, the clock or the audit service also replaces
// what was built over it. Repositories feed the services further down, which thus work on the same
// instances the screens get. The function here watches the revision counter before the tenant id
// and drops the counter's value, so a caller without a company still depends on both.
std::optional<QString> watchRevisionAndTenant(ProviderRef& ref) {
    ref.watch(dataRevisionProvider);
    return ref.watch(currentTenantIdProvider);
}

const ValueProvider<ProfileService> profileServiceProvider{
    "profileServiceProvider", [](ProviderRef& ref) {
        // No audit service goes in here, so choosing another profile does not by itself rebuild
        // the service the profile picker works with.
        return std::make_shared<ProfileService>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<InventoryRepository> inventoryRepositoryProvider{
    "inventoryRepositoryProvider", [](ProviderRef& ref) {
        // Built without the audit service; StockService below receives that separately, beside
        // this repository.
        return std::make_shared<InventoryRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<StockCountRepository> stockCountRepositoryProvider{
    "stockCountRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<StockCountRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<EmployeeRepository> employeeRepositoryProvider{
    "employeeRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<EmployeeRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<BankTransactionRepository> bankTransactionRepositoryProvider{
    "bankTransactionRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<BankTransactionRepository>(ref.watch(databaseProvider),
                                                           ref.watch(clockProvider));
    }};

const ValueProvider<ProductRepository> productRepositoryProvider{
    "productRepositoryProvider", [](ProviderRef& ref) {
        // The audit service goes in as a borrowed address, since the container owns it. Watching
        // it is what keeps the address good: a new audit service brings a new repository instead
        // of leaving this one with the old pointer.
        return std::make_shared<ProductRepository>(ref.watch(databaseProvider), ref.watch(clockProvider),
                                                   &ref.watch(auditServiceProvider));
    }};

const ValueProvider<ContactRepository> contactRepositoryProvider{
    "contactRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<ContactRepository>(ref.watch(databaseProvider), ref.watch(clockProvider),
                                                   &ref.watch(auditServiceProvider));
    }};

const ValueProvider<DebtRepository> debtRepositoryProvider{
    "debtRepositoryProvider", [](ProviderRef& ref) {
        // DebtService gets its audit rows through this repository, as it is handed no audit
        // service of its own.
        return std::make_shared<DebtRepository>(ref.watch(databaseProvider), ref.watch(clockProvider),
                                                &ref.watch(auditServiceProvider));
    }};

const ValueProvider<StockService> stockServiceProvider{
    "stockServiceProvider", [](ProviderRef& ref) {
        // A profile switch arrives here by two routes, the audit service directly and the product
        // repository built over it. Both must be watched, or the service would keep working with
        // an object already replaced.
        return std::make_shared<StockService>(
            ref.watch(databaseProvider), ref.watch(clockProvider), ref.watch(inventoryRepositoryProvider),
            ref.watch(productRepositoryProvider), ref.watch(accountRepositoryProvider),
            ref.watch(transactionRepositoryProvider), &ref.watch(auditServiceProvider));
    }};

const ValueProvider<ShiftService> shiftServiceProvider{
    "shiftServiceProvider", [](ProviderRef& ref) {
        // The audit service is watched here directly because neither repository in this list is
        // built in this file with one.
        return std::make_shared<ShiftService>(
            ref.watch(databaseProvider), ref.watch(clockProvider), ref.watch(accountRepositoryProvider),
            ref.watch(transactionRepositoryProvider), &ref.watch(auditServiceProvider));
    }};

const ValueProvider<DebtService> debtServiceProvider{
    "debtServiceProvider", [](ProviderRef& ref) {
        // The repositories travel as addresses in a struct of named fields, so two of them cannot
        // be swapped unnoticed. C++ wants the names in the order the struct declares them, and the
        // container keeps ownership.
        return std::make_shared<DebtService>(
            ref.watch(databaseProvider), ref.watch(clockProvider),
            DebtServiceRepositories{.accounts = &ref.watch(accountRepositoryProvider),
                                    .debts = &ref.watch(debtRepositoryProvider),
                                    .transactions = &ref.watch(transactionRepositoryProvider)});
    }};

const ValueProvider<ExpenseService> expenseServiceProvider{
    "expenseServiceProvider", [](ProviderRef& ref) {
        // Same named-field form as the debt service, without the debt repository, so a change to
        // debts' repository does not rebuild expenses.
        return std::make_shared<ExpenseService>(
            ref.watch(databaseProvider), ref.watch(clockProvider),
            ExpenseServiceRepositories{.accounts = &ref.watch(accountRepositoryProvider),
                                       .transactions = &ref.watch(transactionRepositoryProvider)});
    }};

const ValueProvider<PayrollService> payrollServiceProvider{
    "payrollServiceProvider", [](ProviderRef& ref) {
        // The employee repository is not asked for here, so overriding employeeRepositoryProvider
        // does not change what this builder passes on.
        return std::make_shared<PayrollService>(ref.watch(databaseProvider), ref.watch(clockProvider),
                                                ref.watch(accountRepositoryProvider),
                                                ref.watch(transactionRepositoryProvider));
    }};

} // namespace tamvoria
