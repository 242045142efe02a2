// The paid amount of an invoice and the reads of the invoice screens. Lists
// and figures are single statements over the company's indexes; the status
// after a payment comes from the invoice rules, the one owner of that rule.
#include "repositories/invoice_repository.h"

#include "database/app_database.h"
#include "repositories/joined_contact_rows.h"
#include "repositories/parties_queries.h"

namespace tamvoria {

namespace {

// Invoices of the company joined with their contacts, `where` on alias "i".
std::vector<InvoiceWithDetails> invoicesWithContacts(AppDatabase& db, const QString& where,
                                                     const SqlArgs& args) {
    const auto rows =
        db.select(QStringLiteral("SELECT ") + Invoice::schema().selectList(QStringLiteral("i")) +
                      QStringLiteral(", ") + Contact::schema().selectList(QStringLiteral("c")) +
                      QStringLiteral(" FROM invoices i LEFT OUTER JOIN contacts c "
                                     "ON c.id = i.contact_id ") +
                      where + QStringLiteral(" ORDER BY i.invoice_date DESC"),
                  args);
    return readJoinedWithContacts(rows, &InvoiceWithDetails::invoice, QStringLiteral("i"));
}

} // namespace

Invoice InvoiceRepository::_writePaidAmount(const Invoice& invoice, const InvoicePayment& payment) {
    _setColumn(invoice.id, InvoicesCompanion()
                               .set(&Invoice::paidAmount, payment.paidAmount)
                               .set(&Invoice::status, payment.status));
    return _read(invoice.id);
}

Invoice InvoiceRepository::recordPayment(const QString& invoiceId, double amount) {
    const Invoice invoice = _read(invoiceId);
    return _writePaidAmount(invoice, invoiceAfterPayment(invoice, amount));
}

Invoice InvoiceRepository::reversePayment(const QString& invoiceId, double amount) {
    const Invoice invoice = _read(invoiceId);
    return _writePaidAmount(invoice, invoiceAfterReversal(invoice, amount));
}

std::optional<InvoiceWithLines> InvoiceRepository::getInvoiceWithLines(const QString& invoiceId) {
    auto invoice = _db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {invoiceId});
    if (!invoice)
        return std::nullopt;
    InvoiceWithLines out{std::move(*invoice), invoiceLinesOf(_db, invoiceId), std::nullopt};
    if (out.invoice.contactId)
        out.contact = _db.contacts().selectOne(QStringLiteral("WHERE id = ?"), {*out.invoice.contactId});
    return out;
}

std::optional<Invoice> InvoiceRepository::getInvoiceByDebtId(const QString& debtId) {
    return _db.invoices().selectOne(
        QStringLiteral("WHERE deleted_at IS NULL AND (debt_id = ? OR insurer_debt_id = ?)"),
        {debtId, debtId});
}

InvoiceStats InvoiceRepository::getStats(const QString& tenantId) {
    // Two sums per type straight off the (tenant, deleted, type, status,
    // amounts) index: the lists of types and statuses let SQLite seek each
    // (type, status) range of the index and read only the entries that count,
    // with no test of the status per entry, no CASE, no read of the rows. A
    // draft is not a sale yet, and a cancelled invoice (a corrected one stands
    // beside its replacement) is owed by nobody: both stay out. What is still
    // owed is the total less the paid, per type. A sales return gives back
    // part of a sale, so it comes off the sales figures; it buys nothing.
    // Each invoice counts in the company currency at its own rate, which its
    // posting wrote on it (none: an invoice in the company currency).
    const auto rows = _db.select(
        QStringLiteral("SELECT invoice_type, TOTAL(total_amount * IFNULL(exchange_rate, 1)), "
                       "TOTAL(paid_amount * IFNULL(exchange_rate, 1)) FROM invoices "
                       "WHERE tenant_id = ? AND deleted_at IS NULL "
                       "AND invoice_type IN ('purchase', 'sale', 'sales', 'sales_return') "
                       "AND status IN ('paid', 'partial', 'pending') GROUP BY invoice_type"),
        {tenantId});
    InvoiceStats stats;
    for (const auto& r : rows) {
        const QString type = r.at(0).toText();
        const double total = r.at(1).toReal();
        const double owed = total - r.at(2).toReal();
        if (type == invoice_type::purchase) {
            stats.purchasesTotal += total;
            stats.purchasesOutstanding += owed;
        } else {
            const double sign = type == invoice_type::salesReturn ? -1.0 : 1.0;
            stats.salesTotal += sign * total;
            stats.salesOutstanding += sign * owed;
        }
    }
    return stats;
}

std::unique_ptr<InvoiceRepository::InvoicesWatch> InvoiceRepository::watchInvoices(const QString& tenantId) {
    AppDatabase* db = &_db;
    return std::make_unique<InvoicesWatch>(
        _db, QSet<QString>{QStringLiteral("invoices"), QStringLiteral("contacts")}, [db, tenantId] {
            return invoicesWithContacts(*db, QStringLiteral("WHERE i.tenant_id = ? AND i.deleted_at IS NULL"),
                                        {tenantId});
        });
}

std::vector<InvoiceWithContact> InvoiceRepository::getInvoices(const QString& tenantId, const QDateTime& from,
                                                               const QDateTime& to) {
    return invoicesWithContacts(_db,
                                QStringLiteral("WHERE i.tenant_id = ? AND i.deleted_at IS NULL "
                                               "AND i.invoice_type = ? AND i.invoice_date BETWEEN ? AND ?"),
                                {tenantId, invoice_type::sales.toString(), from, to});
}

} // namespace tamvoria
