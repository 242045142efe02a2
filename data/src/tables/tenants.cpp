// Declaration of tenants.
#include "tables/tenants.h"

namespace tamvoria {

// Maps each Tenant field to its column through a builder chain, where a length limit or default
// applies to the column added just before it. The chain runs once, on the first call, and later
// calls return a reference to the same object. createdAt and updatedAt have no col call of their
// own; stamps adds their columns.
const TableSchema& Tenant::schema() {
    // The defaults "Sudan" and "SDG" are also the initialisers of the struct fields, so a change
    // must be made in both places.
    static const TableSchema s = SchemaBuilder<Tenant>("tenants", "Tenant", "TenantsCompanion")
                                     .col(&Tenant::id, "id")
                                     .max(36)
                                     .col(&Tenant::companyName, "company_name")
                                     .max(255)
                                     .col(&Tenant::companyNameAr, "company_name_ar")
                                     .max(255)
                                     .col(&Tenant::logoPath, "logo_path")
                                     .col(&Tenant::email, "email")
                                     .col(&Tenant::phone, "phone")
                                     .col(&Tenant::address, "address")
                                     .col(&Tenant::city, "city")
                                     .col(&Tenant::country, "country")
                                     .def(QStringLiteral("Sudan"))
                                     .col(&Tenant::taxNumber, "tax_number")
                                     .col(&Tenant::commercialRegister, "commercial_register")
                                     .col(&Tenant::currency, "currency")
                                     .def(QStringLiteral("SDG"))
                                     .col(&Tenant::website, "website")
                                     .col(&Tenant::industry, "industry")
                                     .stamps()
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
