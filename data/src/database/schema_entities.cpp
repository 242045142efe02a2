// The schema entity list: every table in the order a new database creates them.
#include "database/all_tables.h"
#include "database/migrations.h"

namespace tamvoria {

const std::vector<const TableSchema*>& allSchemaEntities() {
    static const std::vector<const TableSchema*> list = {
        &AccountType::schema(),
        &Account::schema(),
        &Journal::schema(),
        &Transaction::schema(),
        &TransactionLine::schema(),
        &PendingSync::schema(),
        &SyncConflict::schema(),
        &AppSetting::schema(),
        &Tenant::schema(),
        &Contact::schema(),
        &Debt::schema(),
        &DebtPayment::schema(),
        &Currency::schema(),
        &ExchangeRate::schema(),
        &Product::schema(),
        &Warehouse::schema(),
        &InventoryCategory::schema(),
        &InventoryItem::schema(),
        &InventoryMovement::schema(),
        &Invoice::schema(),
        &InvoiceLine::schema(),
        &BankTransaction::schema(),
        &AuditLog::schema(),
        &FiscalPeriod::schema(),
        &LocalProfile::schema(),
        &ProductUnit::schema(),
        &ProductBarcode::schema(),
        &StockCount::schema(),
        &StockCountLine::schema(),
        &Employee::schema(),
        &EmployeeAdvance::schema(),
        &PayrollRun::schema(),
        &PayrollLine::schema(),
        &CashShift::schema(),
    };
    return list;
}

} // namespace tamvoria
