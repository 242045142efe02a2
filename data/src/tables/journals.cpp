// Declaration of journals.
#include "tables/journals.h"

namespace tamvoria {

const TableSchema& Journal::schema() {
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
                                     .col(&Journal::createdAt, "created_at")
                                     .col(&Journal::updatedAt, "updated_at")
                                     .col(&Journal::deletedAt, "deleted_at")
                                     .col(&Journal::version, "version")
                                     .def(1)
                                     .col(&Journal::serverVersion, "server_version")
                                     .def(0)
                                     .col(&Journal::isSynced, "is_synced")
                                     .def(false)
                                     .primaryKey({"id"})
                                     .build();
    return s;
}

} // namespace tamvoria
