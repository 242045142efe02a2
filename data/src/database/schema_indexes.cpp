// The index set. Each one serves a named reader; an index that no reader uses
// would only slow down the writes.
#include "database/schema_indexes.h"

#include "database/app_database.h"

namespace tamvoria {

const std::vector<QString>& schemaIndexStatements() {
    static const std::vector<QString> statements = {
        // Posted totals of a company over a date window: every report.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transactions_tenant_status_date\" ON \"transactions\" "
            "(\"tenant_id\", \"status\", \"transaction_date\");"),
        // The company's entries by date whatever their status: recent entries.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_transactions_tenant_date\" ON \"transactions\" "
                       "(\"tenant_id\", \"transaction_date\");"),
        // An entry's lines in order.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transaction_lines_transaction\" ON \"transaction_lines\" "
            "(\"transaction_id\", \"line_order\");"),
        // An account's lines: balances and statements.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transaction_lines_account\" ON \"transaction_lines\" "
            "(\"account_id\");"),
        // The company's journal of a kind, found on every system posting.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_journals_tenant_code\" ON \"journals\" "
                       "(\"tenant_id\", \"code\");"),
        // The rate of a pair on a day, newest first (repositories/exchange_rate_lookup.h).
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_exchange_rates_pair\" ON \"exchange_rates\" "
            "(\"tenant_id\", \"from_currency\", \"to_currency\", \"effective_date\", \"created_at\");"),
        // Pages of the audit log, newest first; the row id ends every index row.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_audit_logs_tenant_created\" ON \"audit_logs\" "
                       "(\"tenant_id\", \"created_at\");"),
        // The stock card of an item.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_item_date\" ON \"inventory_movements\" "
            "(\"item_id\", \"movement_date\");"),
        // A scanned code against the products' main barcodes.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_barcode\" ON \"products\" "
                       "(\"tenant_id\", \"barcode\");"),
        // The product lists of a company in name order, without a sort.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_name\" ON \"products\" "
                       "(\"tenant_id\", \"name\");"),
        // A product's extra barcodes, read and replaced with its units.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_product_barcodes_product\" ON \"product_barcodes\" "
                       "(\"product_id\");"),
        // The stock card: an item's movements by date, then creation time, then row id.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_item_chrono\" ON "
                       "\"inventory_movements\" (\"item_id\", \"movement_date\", \"created_at\");"),
        // The item lists of a company in name order.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_inventory_items_tenant_name\" ON \"inventory_items\" "
                       "(\"tenant_id\", \"name\");"),
        // The stock counts of a company, newest first, and the next count number.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_counts_tenant_created\" ON \"stock_counts\" "
                       "(\"tenant_id\", \"created_at\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_counts_tenant_number\" ON \"stock_counts\" "
                       "(\"tenant_id\", \"count_number\");"),
        // Whether an entry was reversed already, and which document owns an entry.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_transactions_original\" ON \"transactions\" "
                       "(\"original_transaction_id\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_invoices_transaction\" ON \"invoices\" (\"transaction_id\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_debts_transaction\" ON \"debts\" (\"transaction_id\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debt_payments_transaction\" ON \"debt_payments\" "
                       "(\"transaction_id\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_transaction\" ON \"inventory_movements\" "
            "(\"transaction_id\");"),
        // The invoice list of a company by date.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_date\" ON \"invoices\" "
                       "(\"tenant_id\", \"invoice_date\");"),
        // Returns of a sold invoice.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_return_of\" ON \"invoices\" "
                       "(\"return_of_invoice_id\");"),
        // An invoice's lines in order.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoice_lines_invoice\" ON \"invoice_lines\" "
                       "(\"invoice_id\", \"line_order\");"),
        // A contact's debts, and the open debts of a company.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_contact\" ON \"debts\" (\"contact_id\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_tenant_status\" ON \"debts\" (\"tenant_id\", "
                       "\"status\");"),
        // A debt's payments.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_debt_payments_debt\" ON \"debt_payments\" (\"debt_id\");"),
        // A company's contacts, and the next contact code.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_contacts_tenant_code\" ON \"contacts\" "
                       "(\"tenant_id\", \"code\");"),
    };
    return statements;
}

void createSchemaIndexes(AppDatabase& db) {
    db.transaction([&] {
        for (const QString& sql : schemaIndexStatements())
            db.execute(sql);
    });
}

} // namespace tamvoria
