// The tables of the company database, listed once: row type and table member of
// AppDatabase, in the order a new database creates them. The forward declarations,
// the table members and the schema entity list are all derived from it.
#pragma once

// Holds the table list as an X-macro: the caller passes a macro taking a row type and a member
// name, and the list expands it once per entry, in order. In table_members.cpp, X(Account,
// accounts) becomes the definition of AppDatabase::accounts(), returning table<Account>(). Nothing
// separates the entries, so the passed macro must supply any semicolon or comma its expansion
// needs. Member names must be unique, or that expansion defines one function twice. Each line but
// the last ends in a backslash; a // comment inside the list would swallow the entries after it,
// because lines are joined before comments are removed.
#define TAMVORIA_TABLES(X)                                                                                   \
    X(AccountType, accountTypes)                                                                             \
    X(Account, accounts)                                                                                     \
    X(Journal, journals)                                                                                     \
    X(Transaction, transactions)                                                                             \
    X(TransactionLine, transactionLines)                                                                     \
    X(PendingSync, pendingSyncs)                                                                             \
    X(SyncConflict, syncConflicts)                                                                           \
    X(AppSetting, appSettings)                                                                               \
    X(Tenant, tenants)                                                                                       \
    X(Contact, contacts)                                                                                     \
    X(Debt, debts)                                                                                           \
    X(DebtPayment, debtPayments)                                                                             \
    X(Currency, currencies)                                                                                  \
    X(ExchangeRate, exchangeRates)                                                                           \
    X(Product, products)                                                                                     \
    X(Warehouse, warehouses)                                                                                 \
    X(InventoryCategory, inventoryCategories)                                                                \
    X(InventoryItem, inventoryItems)                                                                         \
    X(InventoryMovement, inventoryMovements)                                                                 \
    X(Invoice, invoices)                                                                                     \
    X(InvoiceLine, invoiceLines)                                                                             \
    X(BankTransaction, bankTransactions)                                                                     \
    X(AuditLog, auditLogs)                                                                                   \
    X(FiscalPeriod, fiscalPeriods)                                                                           \
    X(LocalProfile, localProfiles)                                                                           \
    X(ProductUnit, productUnits)                                                                             \
    X(ProductBarcode, productBarcodes)                                                                       \
    X(StockCount, stockCounts)                                                                               \
    X(StockCountLine, stockCountLines)                                                                       \
    X(Employee, employees)                                                                                   \
    X(EmployeeAdvance, employeeAdvances)                                                                     \
    X(PayrollRun, payrollRuns)                                                                               \
    X(PayrollLine, payrollLines)                                                                             \
    X(CashShift, cashShifts)
