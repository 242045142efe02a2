// Declaration of accounts.
#include "tables/accounts.h"

namespace tamvoria {

// Describes the accounts table for the generic table code, binding each member of Account to its
// column. The description is a function-local static: it is built once, on first use, and later
// calls return the same object. A new member needs an entry here as well as in the struct, and the
// defaults given here repeat the struct's initial values, so the two are changed together.
const TableSchema& Account::schema() {
    // A modifier such as max or def applies to the col just before it, so moving a line moves its
    // limit to another column. The unique key is the pair of company and code: two companies may
    // both have code 1000, but one company can't have it twice. SystemLedger, which looks accounts
    // up by that pair, therefore meets at most one row. account_type_id is tied to its table by a
    // reference; parent_id is a plain id.
    static const TableSchema s = SchemaBuilder<Account>("accounts", "Account", "AccountsCompanion")
                                     .col(&Account::id, "id")
                                     .max(36)
                                     .col(&Account::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Account::accountTypeId, "account_type_id")
                                     .references("account_types", "id")
                                     .col(&Account::parentId, "parent_id")
                                     .max(36)
                                     .col(&Account::code, "code")
                                     .max(20)
                                     .col(&Account::nameEn, "name_en")
                                     .max(255)
                                     .col(&Account::nameAr, "name_ar")
                                     .max(255)
                                     .col(&Account::description, "description")
                                     .col(&Account::classification, "classification")
                                     .max(20)
                                     .col(&Account::level, "level")
                                     .def(0)
                                     .col(&Account::isActive, "is_active")
                                     .def(true)
                                     .col(&Account::isSystem, "is_system")
                                     .def(false)
                                     .col(&Account::isHeader, "is_header")
                                     .def(false)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .unique({"tenant_id", "code"})
                                     .build();
    return s;
}

} // namespace tamvoria
