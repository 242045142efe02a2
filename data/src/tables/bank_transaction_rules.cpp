// The verified-transfer row.
#include "tables/bank_transaction_rules.h"

#include "decimal_utils/decimal_parse.h"
#include "tables/debt_rules.h"

namespace tamvoria {

// Turns a transfer that has been checked into the row to be stored. The operation number passes
// through transferReferenceKey on its way in, and a caller who searches by number has to use the
// same function, or the texts won't match. Nothing is written to the database here.
QString transferReferenceKey(const QString& referenceNumber) {
    return toAsciiDigits(referenceNumber.trimmed());
}

BankTransaction verifiedTransferRow(const QString& id, const VerifiedTransfer& transfer,
                                    const QDateTime& now) {
    BankTransaction row;
    row.id = id;
    row.tenantId = transfer.tenantId;
    row.invoiceId = transfer.invoiceId;
    row.debtId = transfer.debtId;
    // The unique key covers company and this text, so the raw input must not be stored: " 00123 "
    // and 00123 both become 00123, with leading zeros kept.
    row.referenceNumber = transferReferenceKey(transfer.referenceNumber);
    row.amount = transfer.amount;
    row.currency = transfer.currency;
    // Method and status are set explicitly because a new BankTransaction starts as "ocr" and
    // "pending".
    row.verificationMethod = QStringLiteral("manual");
    row.status = transfer_status::verified.toString();
    row.notes = storedNote(transfer.notes);
    row.createdAt = now;
    row.updatedAt = now;
    return row;
}

} // namespace tamvoria
