// Declaration of debt_payments.
#include "tables/debt_payments.h"

namespace tamvoria {

// Ties the payment row to its columns and declares the link to the debt it pays. The schema is
// built once, on first use, and handed out by reference.
const TableSchema& DebtPayment::schema() {
    // transaction_id has no reference clause, unlike debt_id, and stays empty until the journal
    // entry is linked.
    static const TableSchema s =
        SchemaBuilder<DebtPayment>("debt_payments", "DebtPayment", "DebtPaymentsCompanion")
            .col(&DebtPayment::id, "id")
            .max(36)
            .col(&DebtPayment::debtId, "debt_id")
            .max(36)
            .references("debts", "id")
            .col(&DebtPayment::amount, "amount")
            .col(&DebtPayment::paymentMethod, "payment_method")
            .max(20)
            .def(QStringLiteral("cash"))
            .col(&DebtPayment::notes, "notes")
            .col(&DebtPayment::paymentDate, "payment_date")
            .col(&DebtPayment::transactionId, "transaction_id")
            .max(36)
            .stamps()
            .syncState()
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
