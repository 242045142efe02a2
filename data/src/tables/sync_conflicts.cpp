// Declaration of sync_conflicts. The change-set name is empty: the table has none.
#include "tables/sync_conflicts.h"

namespace tamvoria {

// Builds the schema of a conflict record on the first call and returns that same object
// afterwards. The three payload texts have no length limit, while the ids, entity_type and
// resolution do.
const TableSchema& SyncConflict::schema() {
    // Only resolved_at has an optional field, so a conflict can be stored before it has a
    // resolution time. The false default of is_resolved becomes DEFAULT 0 in the create statement,
    // because sqlLiteral writes booleans as 1 or 0.
    static const TableSchema s = SchemaBuilder<SyncConflict>("sync_conflicts", "SyncConflict", "")
                                     .col(&SyncConflict::id, "id")
                                     .max(36)
                                     .col(&SyncConflict::entityType, "entity_type")
                                     .max(50)
                                     .col(&SyncConflict::entityId, "entity_id")
                                     .max(36)
                                     .col(&SyncConflict::clientPayload, "client_payload")
                                     .col(&SyncConflict::serverPayload, "server_payload")
                                     .col(&SyncConflict::localData, "local_data")
                                     .col(&SyncConflict::resolution, "resolution")
                                     .max(20)
                                     .col(&SyncConflict::isResolved, "is_resolved")
                                     .def(false)
                                     .col(&SyncConflict::resolvedAt, "resolved_at")
                                     .stamps()
                                     .primaryKey({"id"})
                                     .build();
    // TableBase compares schemas by address, so callers must keep this reference and not a copy.
    return s;
}

} // namespace tamvoria
