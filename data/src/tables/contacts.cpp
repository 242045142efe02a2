// Declaration of contacts.
#include "tables/contacts.h"

namespace tamvoria {

// Describes the contacts table, which holds customers, vendors and insurers alike, told apart by
// the contact_type text. The object is built on the first call and shared by later ones. The id is
// the one key declared: codes are not unique in the table, so keeping them apart rests on the code
// that assigns them, with nextContactCode working out the next one from the highest in use.
const TableSchema& Contact::schema() {
    // The receivable and payable accounts are plain ids without references, so the database
    // doesn't check that they exist. A new contact starts active, at the "retail" price level,
    // with a credit limit and payment term of 0. default_coverage_percent has no default on
    // purpose of its reader: prefilledCoveragePercent takes a missing value as no prefill.
    // contact_type is free text of limited length, and the table doesn't hold it to the names in
    // contact_type. The limit of 20 on code leaves 17 places for digits after a three-letter
    // prefix such as CUS.
    static const TableSchema s = SchemaBuilder<Contact>("contacts", "Contact", "ContactsCompanion")
                                     .col(&Contact::id, "id")
                                     .max(36)
                                     .col(&Contact::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Contact::name, "name")
                                     .max(255)
                                     .col(&Contact::nameAr, "name_ar")
                                     .max(255)
                                     .col(&Contact::contactType, "contact_type")
                                     .max(20)
                                     .col(&Contact::code, "code")
                                     .max(20)
                                     .col(&Contact::phone, "phone")
                                     .max(20)
                                     .col(&Contact::mobile, "mobile")
                                     .max(20)
                                     .col(&Contact::email, "email")
                                     .max(255)
                                     .col(&Contact::address, "address")
                                     .col(&Contact::city, "city")
                                     .max(100)
                                     .col(&Contact::country, "country")
                                     .max(100)
                                     .col(&Contact::taxNumber, "tax_number")
                                     .max(50)
                                     .col(&Contact::receivableAccountId, "receivable_account_id")
                                     .max(36)
                                     .col(&Contact::payableAccountId, "payable_account_id")
                                     .max(36)
                                     .col(&Contact::creditLimit, "credit_limit")
                                     .def(0.0)
                                     .col(&Contact::paymentTermDays, "payment_term_days")
                                     .def(0)
                                     .col(&Contact::defaultCoveragePercent, "default_coverage_percent")
                                     .col(&Contact::priceLevel, "price_level")
                                     .max(20)
                                     .def(QStringLiteral("retail"))
                                     .col(&Contact::notes, "notes")
                                     .col(&Contact::isActive, "is_active")
                                     .def(true)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
