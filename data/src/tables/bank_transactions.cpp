// Declaration of bank_transactions.
#include "tables/bank_transactions.h"

namespace tamvoria {

// Describes the bank_transactions table once, on the first call, and shares that object
// afterwards. Besides the id, the pair of company and reference number is unique, so a second row
// for the same transfer is refused by the database itself. The comparison is on exact text, which
// is why verifiedTransferRow brings the number into one form before it is stored.
const TableSchema& BankTransaction::schema() {
    // invoice_id and debt_id are both optional in the struct, so a row may name an invoice, a debt
    // or neither. The defaults for currency, method and status repeat the initial values in
    // BankTransaction and have to change with them. Columns follow the order of the struct's
    // members, with verified_at between the stamps and the sync columns. The same reference number
    // may occur in two companies, since the tenant is part of the key.
    static const TableSchema s =
        SchemaBuilder<BankTransaction>("bank_transactions", "BankTransaction", "BankTransactionsCompanion")
            .col(&BankTransaction::id, "id")
            .max(36)
            .col(&BankTransaction::tenantId, "tenant_id")
            .max(36)
            .col(&BankTransaction::invoiceId, "invoice_id")
            .max(36)
            .references("invoices", "id")
            .col(&BankTransaction::debtId, "debt_id")
            .max(36)
            .references("debts", "id")
            .col(&BankTransaction::referenceNumber, "reference_number")
            .max(50)
            .col(&BankTransaction::amount, "amount")
            .col(&BankTransaction::currency, "currency")
            .max(3)
            .def(QStringLiteral("SDG"))
            .col(&BankTransaction::senderName, "sender_name")
            .max(100)
            .col(&BankTransaction::senderPhone, "sender_phone")
            .max(20)
            .col(&BankTransaction::receiverName, "receiver_name")
            .max(100)
            .col(&BankTransaction::receiverPhone, "receiver_phone")
            .max(20)
            .col(&BankTransaction::transactionDate, "transaction_date")
            .col(&BankTransaction::extractedText, "extracted_text")
            .col(&BankTransaction::imageHash, "image_hash")
            .max(64)
            .col(&BankTransaction::verificationMethod, "verification_method")
            .max(20)
            .def(QStringLiteral("ocr"))
            .col(&BankTransaction::status, "status")
            .max(20)
            .def(QStringLiteral("pending"))
            .col(&BankTransaction::notes, "notes")
            .stamps()
            .col(&BankTransaction::verifiedAt, "verified_at")
            .syncState()
            .primaryKey({"id"})
            .unique({"tenant_id", "reference_number"})
            .build();
    return s;
}

} // namespace tamvoria
