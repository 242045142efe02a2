// Declaration of journals.
#include "tables/journals.h"

namespace tamvoria {

// Describes the journals table, mapping members of Journal to columns in a single builder chain
// where each max() or def() belongs to the col() before it. A journal is declared with type
// "general", active and not a system journal unless other values are given. The primary key on id
// is the only key declared, and tenant_id carries no reference, so the schema itself does not tie
// a journal to a tenant row.
const TableSchema& Journal::schema() {
    // Initialised on the first call and shared by later ones; const because every caller sees this
    // one object.
    static const TableSchema s = SchemaBuilder<Journal>("journals", "Journal", "JournalsCompanion")
                                     .col(&Journal::id, "id")
                                     .max(36)
                                     .col(&Journal::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Journal::journalType, "journal_type")
                                     .max(20)
                                     .def(QStringLiteral("general"))
                                     .col(&Journal::code, "code")
                                     .max(10)
                                     .col(&Journal::nameEn, "name_en")
                                     .max(100)
                                     .col(&Journal::nameAr, "name_ar")
                                     .max(100)
                                     .col(&Journal::description, "description")
                                     .col(&Journal::isActive, "is_active")
                                     .def(true)
                                     .col(&Journal::isSystem, "is_system")
                                     .def(false)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
