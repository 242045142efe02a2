// Declaration of currencies.
#include "tables/currencies.h"

namespace tamvoria {

// Describes the currencies table to the generic table code: each member of the row struct is tied
// to a column name, with length limits and defaults. The description is built on the first call
// and shared by later callers.
const TableSchema& Currency::schema() {
    // The defaults here repeat the member initialisers in the struct, for example decimals 2 and
    // is_active true, so a change to one needs the same change in the other.
    static const TableSchema s = SchemaBuilder<Currency>("currencies", "Currency", "CurrenciesCompanion")
                                     .col(&Currency::code, "code")
                                     .max(3)
                                     .col(&Currency::nameEn, "name_en")
                                     .max(50)
                                     .col(&Currency::nameAr, "name_ar")
                                     .max(50)
                                     .col(&Currency::symbol, "symbol")
                                     .max(5)
                                     .col(&Currency::decimals, "decimals")
                                     .def(2)
                                     .col(&Currency::isActive, "is_active")
                                     .def(true)
                                     .col(&Currency::isDefault, "is_default")
                                     .def(false)
                                     .col(&Currency::displayOrder, "display_order")
                                     .def(0)
                                     .primaryKey({"code"})
                                     .build();
    // The static outlives the call, so the reference stays valid.
    return s;
}

} // namespace tamvoria
