// The set-based reads behind the parties and invoices rules: the highest code
// or number a new contact or invoice continues from, the open-debt checks and
// totals, the lines of an invoice and what was already returned of each sold
// line. Each is one statement, never a query per row.
#pragma once

#include "tables/invoice_lines.h"

#include <QHash>

namespace tamvoria {

class AppDatabase;

// Next code for a new contact of this type: prefix + one above the number of
// the tenant's highest live code with that prefix, at least four digits. The
// number is the larger of what the highest code in text order reads as and the
// largest all-digit number of the prefix, so numbering goes on past 9999 and
// past a stray code such as "CUSTOM".
QString generateContactCode(AppDatabase& db, const QString& tenantId, const QString& contactType);

// Whether the contact has a live "open" or "partial" debt with more than 0.0005
// remaining, which keeps it from being deleted.
bool contactHasOpenDebts(AppDatabase& db, const QString& contactId);

// "INDEXED BY idx_debts_open_balances " where the file has that index, else
// nothing: a file opened read-only from before the index answers the same,
// only slower. The planner, without statistics, would not pick the partial
// index by itself.
QString openBalancesIndexHint(AppDatabase& db);

// Sum over the tenant's live "open" and "partial" debts of this type of
// remaining x rate (an empty rate counting as 1), unrounded; 0 when none.
double openDebtTotal(AppDatabase& db, const QString& tenantId, const QString& debtType);

// Next free invoice number of the tenant for this type in `year`, the calendar
// year at numbering (not the invoice date). Every invoice of the tenant counts,
// deleted ones included, so a number is never handed out twice.
QString generateInvoiceNumber(AppDatabase& db, const QString& tenantId, const QString& invoiceType, int year);
// Its two reads: the largest whole-number suffix of up to 18 digits after
// `stem` among the tenant's invoice numbers (none: empty), and whether the
// tenant has an invoice of this number.
std::optional<qint64> highestInvoiceNumberSuffix(AppDatabase& db, const QString& tenantId,
                                                 const QString& stem);
bool invoiceNumberTaken(AppDatabase& db, const QString& tenantId, const QString& number);

// The lines of an invoice in ascending line_order.
std::vector<InvoiceLine> invoiceLinesOf(AppDatabase& db, const QString& invoiceId);

// Quantity already returned per line of the sold invoice, keyed by the sold
// line's id; only returns that are not deleted and neither "cancelled" nor
// "draft" count. Lines never returned are absent.
QHash<QString, double> returnedQuantitiesByLine(AppDatabase& db, const QString& soldInvoiceId);

} // namespace tamvoria
