// Declaration of debts.
#include "tables/debts.h"

namespace tamvoria {

// Maps a debt row to its table. Only the contact is declared as a reference; the tenant and the
// journal entry are held as plain ids. The schema is created on the first call and the same object
// serves every later one.
const TableSchema& Debt::schema() {
    // The default status is written as a literal and must stay equal to debt_status::open, because
    // the debt rules compare status texts exactly; a differently spelled default would drop new
    // debts from the open totals. The exchange rate has no default: an empty one is kept as empty,
    // and the debt rules count it as 1.
    static const TableSchema s = SchemaBuilder<Debt>("debts", "Debt", "DebtsCompanion")
                                     .col(&Debt::id, "id")
                                     .max(36)
                                     .col(&Debt::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Debt::contactId, "contact_id")
                                     .max(36)
                                     .references("contacts", "id")
                                     .col(&Debt::debtType, "debt_type")
                                     .max(20)
                                     .col(&Debt::originalAmount, "original_amount")
                                     .col(&Debt::remainingAmount, "remaining_amount")
                                     .col(&Debt::currency, "currency")
                                     .max(3)
                                     .def(QStringLiteral("SDG"))
                                     .col(&Debt::exchangeRate, "exchange_rate")
                                     .col(&Debt::description, "description")
                                     .col(&Debt::dueDate, "due_date")
                                     .col(&Debt::debtDate, "debt_date")
                                     .col(&Debt::status, "status")
                                     .max(20)
                                     .def(QStringLiteral("open"))
                                     .col(&Debt::transactionId, "transaction_id")
                                     .max(36)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .build();
    // One shared object, so callers must not expect a fresh copy.
    return s;
}

} // namespace tamvoria
