// The table members of AppDatabase, one per table, each built on first use.
#include "database/all_tables.h"
#include "database/app_database.h"

namespace tamvoria {

Table<AccountType>& AppDatabase::accountTypes() {
    return table<AccountType>();
}
Table<Account>& AppDatabase::accounts() {
    return table<Account>();
}
Table<Journal>& AppDatabase::journals() {
    return table<Journal>();
}
Table<Transaction>& AppDatabase::transactions() {
    return table<Transaction>();
}
Table<TransactionLine>& AppDatabase::transactionLines() {
    return table<TransactionLine>();
}
Table<PendingSync>& AppDatabase::pendingSyncs() {
    return table<PendingSync>();
}
Table<SyncConflict>& AppDatabase::syncConflicts() {
    return table<SyncConflict>();
}
Table<AppSetting>& AppDatabase::appSettings() {
    return table<AppSetting>();
}
Table<Tenant>& AppDatabase::tenants() {
    return table<Tenant>();
}
Table<Contact>& AppDatabase::contacts() {
    return table<Contact>();
}
Table<Debt>& AppDatabase::debts() {
    return table<Debt>();
}
Table<DebtPayment>& AppDatabase::debtPayments() {
    return table<DebtPayment>();
}
Table<Currency>& AppDatabase::currencies() {
    return table<Currency>();
}
Table<ExchangeRate>& AppDatabase::exchangeRates() {
    return table<ExchangeRate>();
}
Table<Product>& AppDatabase::products() {
    return table<Product>();
}
Table<Warehouse>& AppDatabase::warehouses() {
    return table<Warehouse>();
}
Table<InventoryCategory>& AppDatabase::inventoryCategories() {
    return table<InventoryCategory>();
}
Table<InventoryItem>& AppDatabase::inventoryItems() {
    return table<InventoryItem>();
}
Table<InventoryMovement>& AppDatabase::inventoryMovements() {
    return table<InventoryMovement>();
}
Table<Invoice>& AppDatabase::invoices() {
    return table<Invoice>();
}
Table<InvoiceLine>& AppDatabase::invoiceLines() {
    return table<InvoiceLine>();
}
Table<BankTransaction>& AppDatabase::bankTransactions() {
    return table<BankTransaction>();
}
Table<AuditLog>& AppDatabase::auditLogs() {
    return table<AuditLog>();
}
Table<FiscalPeriod>& AppDatabase::fiscalPeriods() {
    return table<FiscalPeriod>();
}
Table<LocalProfile>& AppDatabase::localProfiles() {
    return table<LocalProfile>();
}
Table<ProductUnit>& AppDatabase::productUnits() {
    return table<ProductUnit>();
}
Table<ProductBarcode>& AppDatabase::productBarcodes() {
    return table<ProductBarcode>();
}
Table<StockCount>& AppDatabase::stockCounts() {
    return table<StockCount>();
}
Table<StockCountLine>& AppDatabase::stockCountLines() {
    return table<StockCountLine>();
}
Table<Employee>& AppDatabase::employees() {
    return table<Employee>();
}
Table<EmployeeAdvance>& AppDatabase::employeeAdvances() {
    return table<EmployeeAdvance>();
}
Table<PayrollRun>& AppDatabase::payrollRuns() {
    return table<PayrollRun>();
}
Table<PayrollLine>& AppDatabase::payrollLines() {
    return table<PayrollLine>();
}
Table<CashShift>& AppDatabase::cashShifts() {
    return table<CashShift>();
}

} // namespace tamvoria
