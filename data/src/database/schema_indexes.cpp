// The index set. Each one serves a named reader; an index that no reader uses
// would only slow down the writes.
#include "database/schema_indexes.h"

#include "database/app_database.h"

#include <QRegularExpression>
#include <QSet>

namespace tamvoria {

const std::vector<QString>& schemaIndexStatements() {
    static const std::vector<QString> statements = {
        // Posted totals of a company over a date window: every report. The
        // creation time and the key let a statement walk the entries in its
        // order without reading an entry's row until one has a line on the
        // account (the opening stock's 50,000 entries of one hour hold a
        // handful of cash lines).
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transactions_tenant_status_date_created\" ON \"transactions\" "
            "(\"tenant_id\", \"status\", \"transaction_date\", \"created_at\", \"id\");"),
        // The company's entries by date whatever their status: recent entries.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_transactions_tenant_date\" ON \"transactions\" "
                       "(\"tenant_id\", \"transaction_date\");"),
        // An entry's lines, and its lines on one account in order: a statement
        // asks each entry it walks for the account's lines, and the entries
        // that have none are passed on the index alone.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transaction_lines_transaction_account\" ON \"transaction_lines\" "
            "(\"transaction_id\", \"account_id\", \"line_order\");"),
        // An account's lines: balances and statements.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transaction_lines_account\" ON \"transaction_lines\" "
            "(\"account_id\");"),
        // An account's whole statement (the workbook, the ledger report): each
        // line with all its row shows, in the order of its entry's key, so the
        // lines are read without their table (one page of it in two or three
        // holds a line of the cash box)...
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transaction_lines_account_statement\" ON \"transaction_lines\" "
            "(\"account_id\", \"transaction_id\", \"line_order\", \"debit\", \"credit\", \"description\");"),
        // ...and each line's entry as the row shows it, looked up by its key in
        // that same order: one walk along this index, none through the table.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transactions_statement\" ON \"transactions\" "
            "(\"id\", \"tenant_id\", \"status\", \"transaction_date\", \"created_at\", "
            "\"transaction_number\", \"description\", \"reference\");"),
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
        // The same pages filtered by entity type, by action, or by both: a filter
        // that matches few rows (2,000 contact rows among 1.6 million) would
        // otherwise read the whole log to fill one page.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_audit_logs_tenant_entity_created\" ON \"audit_logs\" "
            "(\"tenant_id\", \"entity_type\", \"created_at\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_audit_logs_tenant_action_created\" ON \"audit_logs\" "
            "(\"tenant_id\", \"action\", \"created_at\");"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_audit_logs_tenant_entity_action_created\" ON \"audit_logs\" "
            "(\"tenant_id\", \"entity_type\", \"action\", \"created_at\");"),
        // A scanned code against the products' main barcodes.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_barcode\" ON \"products\" "
                       "(\"tenant_id\", \"barcode\");"),
        // The product lists of a company in name order, without a sort, and the
        // global search, which stops at the sixth match.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_name\" ON \"products\" "
                       "(\"tenant_id\", \"name\");"),
        // The global search's first hits while its records are still being
        // read: the products, contacts and entries whose Arabic name or entry
        // number begins with what was typed, found without a scan.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_name_ar\" ON \"products\" "
                       "(\"tenant_id\", \"name_ar\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_contacts_tenant_name_ar\" ON \"contacts\" "
                       "(\"tenant_id\", \"name_ar\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_transactions_tenant_number\" ON \"transactions\" "
                       "(\"tenant_id\", \"transaction_number\");"),
        // The order of the product list (current products by name), read off the
        // index alone whenever a product is added or renamed.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_list_order\" ON \"products\" "
                       "(\"tenant_id\", \"deleted_at\", \"is_active\", \"name\");"),
        // The distinct categories of a company's products, read off the index in
        // order after every write (the category filter of the product screens).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_category\" ON \"products\" "
                       "(\"tenant_id\", \"category\", \"deleted_at\", \"is_active\");"),
        // The product counts above the product list, after every write, without
        // reading the product rows. No stock column: a sale would rewrite it.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_kind\" ON \"products\" "
                       "(\"tenant_id\", \"deleted_at\", \"product_type\", \"is_active\");"),
        // The low-stock count: only products with a reorder level are watched,
        // so only their sales move an entry here.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_reorder\" ON \"products\" "
                       "(\"tenant_id\", \"deleted_at\", \"product_type\", \"track_inventory\", "
                       "\"reorder_level\", \"stock_quantity\") WHERE \"reorder_level\" IS NOT NULL;"),
        // The next generated product code: the highest digits-only code of each
        // length, without reading the company's codes (repositories/product_repository.cpp).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_code_length\" ON \"products\" "
                       "(\"tenant_id\", length(\"code\"), \"code\");"),
        // A product's extra barcodes, read and replaced with its units.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_product_barcodes_product\" ON \"product_barcodes\" "
                       "(\"product_id\");"),
        // The stock card: an item's movements by date, then creation time, then row id.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_item_chrono\" ON "
                       "\"inventory_movements\" (\"item_id\", \"movement_date\", \"created_at\");"),
        // The item lists of a company in name order.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_inventory_items_tenant_name\" ON \"inventory_items\" "
            "(\"tenant_id\", \"name\");"),
        // The stock counts of a company, newest first, and the next count number.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_counts_tenant_created\" ON \"stock_counts\" "
                       "(\"tenant_id\", \"created_at\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_counts_tenant_number\" ON \"stock_counts\" "
                       "(\"tenant_id\", \"count_number\");"),
        // A count's lines (its sheet), and the line of one product of a count,
        // looked up after every sale while the sheet is open.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_count_lines_count_product\" ON "
                       "\"stock_count_lines\" (\"count_id\", \"product_id\");"),
        // The first lines of a count sheet, shelved products first in shelf order.
        // Only shelved products are in it, and a sale does not touch it.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_shelf\" ON \"products\" "
                       "(\"tenant_id\", \"shelf_location\", \"name\") WHERE \"shelf_location\" IS NOT NULL;"),
        // Whether an entry was reversed already, and which document owns an entry.
        // Readers look a link up by value, so rows without one (most of them: a
        // sale's debt and stock movements have no entry of their own) stay out.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_transactions_original_linked\" ON \"transactions\" "
                       "(\"original_transaction_id\") WHERE \"original_transaction_id\" IS NOT NULL;"),
        // Every posted invoice has its entry (and nearly every one its debt,
        // below): an index of the linked rows alone would hold nearly as many.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_invoices_transaction\" ON \"invoices\" (\"transaction_id\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_transaction_linked\" ON \"debts\" "
                       "(\"transaction_id\") WHERE \"transaction_id\" IS NOT NULL;"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debt_payments_transaction\" ON \"debt_payments\" "
                       "(\"transaction_id\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_transaction_linked\" ON "
                       "\"inventory_movements\" (\"transaction_id\") WHERE \"transaction_id\" IS NOT NULL;"),
        // The invoice list of a company by date.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_date\" ON \"invoices\" "
                       "(\"tenant_id\", \"invoice_date\");"),
        // The invoice list narrowed to one status, by date (a status among
        // 200,000 invoices is found without walking the others).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_status_date\" ON \"invoices\" "
                       "(\"tenant_id\", \"status\", \"invoice_date\");"),
        // The invoice list narrowed to insured sales, by date; only those rows.
        // It also holds every column the insurance claims read, so listing the
        // claims never seeks the invoice rows, which lie scattered among the
        // uninsured ones (one page read each).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_insured_claims\" ON \"invoices\" "
                       "(\"tenant_id\", \"invoice_date\", \"insurer_contact_id\", \"deleted_at\", "
                       "\"invoice_type\", \"id\", \"invoice_number\", \"claim_reference\", "
                       "\"insurance_coverage_amount\", \"contact_id\", \"debt_id\", \"insurer_debt_id\") "
                       "WHERE \"insurer_contact_id\" IS NOT NULL;"),
        // The invoice figures of a company, summed after every write without
        // reading the invoice rows (drafts and cancelled invoices left out).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_status_rated_totals\" ON \"invoices\" "
                       "(\"tenant_id\", \"deleted_at\", \"invoice_type\", \"status\", \"total_amount\", "
                       "\"paid_amount\", \"exchange_rate\");"),
        // The highest number of a company's invoice stem, one suffix length at a
        // time, without reading the year's numbers (repositories/parties_queries.h).
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_tenant_number_length\" ON \"invoices\" "
                       "(\"tenant_id\", length(\"invoice_number\"), \"invoice_number\");"),
        // Returns of a sold invoice.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_return_of_linked\" ON \"invoices\" "
                       "(\"return_of_invoice_id\") WHERE \"return_of_invoice_id\" IS NOT NULL;"),
        // The stock an invoice moved, by type: the costs a return and a
        // correction put goods back at.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_invoice\" ON "
                       "\"inventory_movements\" (\"invoice_id\", \"movement_type\");"),
        // An invoice's lines in order.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoice_lines_invoice\" ON \"invoice_lines\" "
                       "(\"invoice_id\", \"line_order\");"),
        // A contact's debts. (A company's open debts are read off the index of
        // open balances below.)
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_contact\" ON \"debts\" (\"contact_id\");"),
        // A debt's payments.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_debt_payments_debt\" ON \"debt_payments\" (\"debt_id\");"),
        // A company's contacts, and the next contact code.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_contacts_tenant_code\" ON \"contacts\" "
                       "(\"tenant_id\", \"code\");"),
        // The contact lists and the global search, by name.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_contacts_tenant_name\" ON \"contacts\" "
                       "(\"tenant_id\", \"name\");"),
        // The debt list of a company, newest debt date first.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_tenant_date\" ON \"debts\" "
                       "(\"tenant_id\", \"debt_date\");"),
        // The debts screen's pages of one type, newest first, and their count.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_tenant_type_date\" ON \"debts\" "
                       "(\"tenant_id\", \"debt_type\", \"deleted_at\", \"debt_date\");"),
        // What is still open, per contact and type: the contact list's balances
        // (grouped in index order) and the receivables and payables totals
        // after every write. Only open debts are in it (a busy shop's debts are
        // mostly paid), and it covers those readers, so they never read a debt row.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debts_open_balances\" ON \"debts\" "
                       "(\"tenant_id\", \"contact_id\", \"debt_type\", \"remaining_amount\", "
                       "\"exchange_rate\") WHERE \"status\" IN ('open', 'partial') AND \"deleted_at\" IS NULL;"),
        // The invoice that owns a debt: collections and the debt repair.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_debt\" ON \"invoices\" (\"debt_id\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_invoices_insurer_debt_linked\" ON \"invoices\" "
                       "(\"insurer_debt_id\") WHERE \"insurer_debt_id\" IS NOT NULL;"),
        // The transfer register of a company, newest first.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_bank_transactions_tenant_created\" ON "
                       "\"bank_transactions\" (\"tenant_id\", \"created_at\");"),
        // Entries recorded since a cash shift opened.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_transactions_created\" ON \"transactions\" (\"created_at\");"),
        // A company's shifts, newest first, and its open one.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_cash_shifts_tenant_opened\" ON \"cash_shifts\" "
                       "(\"tenant_id\", \"opened_at\");"),
        // An employee's advances oldest first, and the payroll lines behind the
        // accrued end-of-service provision.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_employee_advances_employee\" ON \"employee_advances\" "
            "(\"employee_id\", \"advance_date\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_payroll_lines_employee\" ON \"payroll_lines\" "
                       "(\"employee_id\");"),
        // The products that carry an expiry date, soonest first: the expiry alert.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_products_tenant_expiry\" ON \"products\" "
                       "(\"tenant_id\", \"expiry_date\") WHERE \"expiry_date\" IS NOT NULL;"),
        // The stock moved by hand (no invoice) within one day, for the daily summary.
        // Only those rows are indexed, so a sale writes nothing more.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"idx_inventory_movements_manual_date\" ON "
            "\"inventory_movements\" (\"invoice_id\", \"movement_date\") WHERE \"invoice_id\" IS NULL;"),
        // The money collected on debts within one day, for the cloud's day summary.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_debt_payments_date\" ON \"debt_payments\" "
                       "(\"payment_date\");"),
    };
    return statements;
}

const std::vector<QString>& retiredSchemaIndexes() {
    static const std::vector<QString> names = {
        QStringLiteral("idx_products_tenant_stats"),  QStringLiteral("idx_transactions_original"),
        QStringLiteral("idx_debts_transaction"),      QStringLiteral("idx_inventory_movements_transaction"),
        QStringLiteral("idx_invoices_return_of"),     QStringLiteral("idx_invoices_insurer_debt"),
        QStringLiteral("idx_invoices_tenant_totals"), QStringLiteral("idx_debts_tenant_status"),
        QStringLiteral("idx_invoices_tenant_insured_date"), QStringLiteral("idx_invoices_tenant_status_totals"),
        QStringLiteral("idx_transactions_tenant_status_date"), QStringLiteral("idx_transaction_lines_transaction"),
    };
    return names;
}

void createSchemaIndexes(AppDatabase& db) {
    // Opening a file that has them all is a plain read: it must not queue behind,
    // or block, another connection's write.
    QSet<QString> indexes, tables;
    for (const auto& row : db.select(QStringLiteral("SELECT type, name FROM sqlite_master")))
        (row.at(0).toText() == QStringLiteral("index") ? indexes : tables).insert(row.at(1).toText());
    // A file that lacks a table (an import source made by hand, say) still opens:
    // its indexes are simply not made.
    static const QRegularExpression pattern(QStringLiteral("IF NOT EXISTS \"([^\"]+)\" ON \"([^\"]+)\""));
    std::vector<QString> missing;
    for (const QString& sql : schemaIndexStatements()) {
        const auto match = pattern.match(sql);
        if (!indexes.contains(match.captured(1)) && tables.contains(match.captured(2)))
            missing.push_back(sql);
    }
    // Indexes of earlier versions: ones every sale still had to write, or ones
    // a wider index took over.
    for (const QString& name : retiredSchemaIndexes())
        if (indexes.contains(name))
            missing.push_back(QStringLiteral("DROP INDEX IF EXISTS \"%1\";").arg(name));
    if (missing.empty())
        return;
    db.transaction([&] {
        for (const QString& sql : missing)
            db.execute(sql);
    });
}

} // namespace tamvoria
