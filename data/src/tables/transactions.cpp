// Declaration of transactions.
#include "tables/transactions.h"

namespace tamvoria {

// Describes how the header of a journal entry is stored, built once and then shared by reference.
// Of its ids, journal_id alone is declared as a reference; the two reversal ids are plain nullable
// text, so the schema ties them to no row.
const TableSchema& Transaction::schema() {
    // After postedAt, stamps adds createdAt and updatedAt, and syncState adds deletedAt, version,
    // serverVersion and isSynced. Their place in the chain must match the end of the struct.
    static const TableSchema s =
        SchemaBuilder<Transaction>("transactions", "Transaction", "TransactionsCompanion")
            .col(&Transaction::id, "id")
            .max(36)
            .col(&Transaction::tenantId, "tenant_id")
            .max(36)
            .col(&Transaction::journalId, "journal_id")
            .max(36)
            .references("journals", "id")
            .col(&Transaction::createdById, "created_by_id")
            .max(36)
            .def(QStringLiteral("system"))
            .col(&Transaction::reversedById, "reversed_by_id")
            .max(36)
            .col(&Transaction::originalTransactionId, "original_transaction_id")
            .max(36)
            .col(&Transaction::transactionNumber, "transaction_number")
            .max(50)
            .col(&Transaction::reference, "reference")
            .max(50)
            .col(&Transaction::transactionDate, "transaction_date")
            .col(&Transaction::description, "description")
            .col(&Transaction::status, "status")
            .max(20)
            .def(QStringLiteral("draft"))
            .col(&Transaction::metadata, "metadata")
            .col(&Transaction::postedAt, "posted_at")
            .stamps()
            .syncState()
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
