// Declaration of cash_shifts. No column has a default, and the profile and
// journal-entry links are ids only, without REFERENCES clauses.
#include "tables/cash_shifts.h"

namespace tamvoria {

// Describes the cash_shifts table, built on the first call and then shared. The columns fall into
// two groups: those known when a shift starts, and the closing figures, which are optional in the
// struct and stay null until the shift is closed. CashShift::isOpen looks at closed_at alone, so
// whoever closes a shift must fill that column together with the figures.
const TableSchema& CashShift::schema() {
    // There are no stamp or sync columns: opened_at and closed_at are the times a row has. The id
    // is the one key, so the table accepts several rows with a null closed_at for the same
    // company. As profile_id and transaction_id are plain ids, the database doesn't check that the
    // rows they name exist.
    static const TableSchema s = SchemaBuilder<CashShift>("cash_shifts", "CashShift", "CashShiftsCompanion")
                                     .col(&CashShift::id, "id")
                                     .max(36)
                                     .col(&CashShift::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&CashShift::profileId, "profile_id")
                                     .max(36)
                                     .col(&CashShift::profileName, "profile_name")
                                     .max(100)
                                     .col(&CashShift::openedAt, "opened_at")
                                     .col(&CashShift::openingBalance, "opening_balance")
                                     .col(&CashShift::closedAt, "closed_at")
                                     .col(&CashShift::cashIn, "cash_in")
                                     .col(&CashShift::cashOut, "cash_out")
                                     .col(&CashShift::expectedBalance, "expected_balance")
                                     .col(&CashShift::countedBalance, "counted_balance")
                                     .col(&CashShift::difference, "difference")
                                     .col(&CashShift::transactionId, "transaction_id")
                                     .max(36)
                                     .col(&CashShift::notes, "notes")
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
