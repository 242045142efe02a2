// Declaration of transaction_lines.
#include "tables/transaction_lines.h"

namespace tamvoria {

// Describes how a journal line is stored, with its entry and its account declared as references to
// other tables. The schema is built on the first call and shared from then on.
const TableSchema& TransactionLine::schema() {
    // The col calls follow the field order of the struct, which the test over all tables requires.
    static const TableSchema s =
        SchemaBuilder<TransactionLine>("transaction_lines", "TransactionLine", "TransactionLinesCompanion")
            .col(&TransactionLine::id, "id")
            .max(36)
            .col(&TransactionLine::transactionId, "transaction_id")
            .max(36)
            .references("transactions", "id")
            .col(&TransactionLine::accountId, "account_id")
            .max(36)
            .references("accounts", "id")
            .col(&TransactionLine::debit, "debit")
            .def(0.0)
            .col(&TransactionLine::credit, "credit")
            .def(0.0)
            .col(&TransactionLine::description, "description")
            .col(&TransactionLine::lineOrder, "line_order")
            .def(0)
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
