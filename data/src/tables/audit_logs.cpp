// Declaration of audit_logs.
#include "tables/audit_logs.h"

namespace tamvoria {

// Describes the audit_logs table, built on the first call and shared by all later ones. The id
// comes from the database, so no separate primary key is named. The company, user and entity
// columns are plain ids without references, so an entry doesn't depend on the record it speaks of
// still being there.
const TableSchema& AuditLog::schema() {
    // The default of user_id repeats the struct's initial value "system"; change both together.
    // The description, the old and new values and the metadata have no length limit. AuditLog has
    // no updatedAt or deletedAt member, so creation is the one time kept.
    static const TableSchema s = SchemaBuilder<AuditLog>("audit_logs", "AuditLog", "AuditLogsCompanion")
                                     .col(&AuditLog::id, "id")
                                     .autoIncrement()
                                     .col(&AuditLog::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&AuditLog::userId, "user_id")
                                     .max(36)
                                     .def(QStringLiteral("system"))
                                     .col(&AuditLog::action, "action")
                                     .max(20)
                                     .col(&AuditLog::entityType, "entity_type")
                                     .max(50)
                                     .col(&AuditLog::entityId, "entity_id")
                                     .max(36)
                                     .col(&AuditLog::entityDescription, "entity_description")
                                     .col(&AuditLog::oldValue, "old_value")
                                     .col(&AuditLog::newValue, "new_value")
                                     .col(&AuditLog::metadata, "metadata")
                                     .stamps()
                                     .build();
    return s;
}

} // namespace tamvoria
