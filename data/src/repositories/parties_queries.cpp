// Parties and invoices reads. Values are always bound; the status texts come
// from the rule headers so that SQL and the row predicates cannot drift apart.
#include "repositories/parties_queries.h"

#include "database/app_database.h"
#include "tables/contact_rules.h"
#include "tables/debt_rules.h"
#include "tables/invoice_rules.h"

#include <algorithm>

namespace tamvoria {

QString generateContactCode(AppDatabase& db, const QString& tenantId, const QString& contactType) {
    const QString prefix = contactCodePrefix(contactType);
    QString upper = prefix;
    upper.back() = QChar(upper.back().unicode() + 1);
    const int p = static_cast<int>(prefix.size());
    // The highest code in text order, and the largest number among the codes
    // that are the prefix and up to 18 digits (an integer that cannot overflow).
    // The second is a range on (tenant_id, code), so both stay index reads.
    const auto row = db.select(
        QStringLiteral(
            "SELECT (SELECT code FROM contacts WHERE tenant_id = ? AND code LIKE ? AND deleted_at IS NULL "
            "ORDER BY code DESC LIMIT 1), "
            "(SELECT MAX(CAST(substr(code, ? + 1) AS INTEGER)) FROM contacts WHERE tenant_id = ? "
            "AND code >= ? AND code < ? AND deleted_at IS NULL AND length(code) BETWEEN ? + 1 AND ? + 18 "
            "AND substr(code, ? + 1) NOT GLOB '*[^0-9]*')"),
        {tenantId, prefix + u'%', p, tenantId, prefix, upper, p, p, p});
    const Value& highest = row.at(0).at(0);
    const Value& largest = row.at(0).at(1);
    return nextContactCode(prefix, highest.isNull() ? std::nullopt : std::optional<QString>(highest.toText()),
                           largest.isNull() ? std::nullopt : std::optional<qint64>(largest.toInt()));
}

bool contactHasOpenDebts(AppDatabase& db, const QString& contactId) {
    return !db.select(QStringLiteral("SELECT 1 FROM debts WHERE contact_id = ? AND status IN (?, ?) "
                                     "AND deleted_at IS NULL AND remaining_amount > 0.0005 LIMIT 1"),
                      {contactId, debt_status::open.toString(), debt_status::partial.toString()})
                .empty();
}

QString openBalancesIndexHint(AppDatabase& db) {
    const bool present =
        !db.select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = "
                                  "'idx_debts_open_balances'"))
             .empty();
    return present ? QStringLiteral("INDEXED BY idx_debts_open_balances ") : QString();
}

double openDebtTotal(AppDatabase& db, const QString& tenantId, const QString& debtType) {
    // Read off the partial index of open debts alone; the statuses stand in the
    // text so that the index's condition is seen to hold.
    const auto rows = db.select(
        QStringLiteral("SELECT TOTAL(remaining_amount * COALESCE(exchange_rate, 1.0)) FROM debts ") +
            openBalancesIndexHint(db) +
            QStringLiteral("WHERE tenant_id = ? AND debt_type = ? AND status IN ('open', 'partial') "
                           "AND deleted_at IS NULL"),
        {tenantId, debtType});
    return rows.at(0).at(0).toReal();
}

QString generateInvoiceNumber(AppDatabase& db, const QString& tenantId, const QString& invoiceType,
                              int year) {
    const QString stem = invoiceNumberStem(invoiceType, year);
    return firstFreeInvoiceNumber(
        stem, highestInvoiceNumberSuffix(db, tenantId, stem),
        [&](const QString& candidate) { return invoiceNumberTaken(db, tenantId, candidate); });
}

std::optional<qint64> highestInvoiceNumberSuffix(AppDatabase& db, const QString& tenantId,
                                                 const QString& stem) {
    // The highest whole-number suffix without reading the year's numbers: for
    // each suffix length the greatest text is the greatest number, and the
    // (tenant, length, number) index hands over each length's greatest at once.
    // The range [stem + "0", stem + ":") holds exactly the suffixes that start with a digit.
    const auto rows = db.select(
        QStringLiteral("WITH RECURSIVE len(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM len WHERE l < 18) "
                       "SELECT MAX((SELECT CAST(substr(invoice_number, ?1 + 1) AS INTEGER) FROM invoices "
                       "WHERE tenant_id = ?2 AND length(invoice_number) = ?1 + l AND invoice_number >= ?3 "
                       "AND invoice_number < ?4 AND substr(invoice_number, ?1 + 1) NOT GLOB '*[^0-9]*' "
                       "ORDER BY invoice_number DESC LIMIT 1)) FROM len"),
        {static_cast<qint64>(stem.size()), tenantId, stem + u'0', stem + u':'});
    const Value& highest = rows.at(0).at(0);
    return highest.isNull() ? std::nullopt : std::optional<qint64>(highest.toInt());
}

bool invoiceNumberTaken(AppDatabase& db, const QString& tenantId, const QString& number) {
    return !db.select(QStringLiteral("SELECT 1 FROM invoices WHERE tenant_id = ? AND invoice_number = ?"),
                      {tenantId, number})
                .empty();
}

std::vector<InvoiceLine> invoiceLinesOf(AppDatabase& db, const QString& invoiceId) {
    return db.table<InvoiceLine>().select(QStringLiteral("WHERE invoice_id = ? ORDER BY line_order"),
                                          {invoiceId});
}

QHash<QString, double> returnedQuantitiesByLine(AppDatabase& db, const QString& soldInvoiceId) {
    const auto rows = db.select(
        QStringLiteral("SELECT l.return_of_line_id, TOTAL(l.quantity) FROM invoice_lines l "
                       "JOIN invoices i ON i.id = l.invoice_id "
                       "WHERE i.return_of_invoice_id = ? AND i.deleted_at IS NULL AND i.status NOT IN (?, ?) "
                       "AND l.return_of_line_id IS NOT NULL GROUP BY l.return_of_line_id"),
        {soldInvoiceId, invoice_status::cancelled.toString(), invoice_status::draft.toString()});
    QHash<QString, double> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& r : rows)
        out.insert(r.at(0).toText(), r.at(1).toReal());
    return out;
}

} // namespace tamvoria
