// Declaration of account_types.
#include "tables/account_types.h"

namespace tamvoria {

// Builds the description of the account_types table on the first call and returns the same object
// on every later one, so callers may hold the reference instead of a copy. The database numbers
// the ids, and display_order falls back to 0.
const TableSchema& AccountType::schema() {
    static const TableSchema s =
        SchemaBuilder<AccountType>("account_types", "AccountType", "AccountTypesCompanion")
            .col(&AccountType::id, "id")
            .autoIncrement()
            .col(&AccountType::code, "code")
            .max(20)
            .col(&AccountType::nameEn, "name_en")
            .max(50)
            .col(&AccountType::nameAr, "name_ar")
            .max(50)
            .col(&AccountType::normalBalance, "normal_balance")
            .max(10)
            .col(&AccountType::displayOrder, "display_order")
            .def(0)
            .build();
    return s;
}

} // namespace tamvoria
