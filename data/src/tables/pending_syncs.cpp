// Declaration of pending_syncs. The change-set name is empty: the table has none.
#include "tables/pending_syncs.h"

namespace tamvoria {

// Describes the queue table pending_syncs, whose integer key SQLite assigns on insert.
const TableSchema& PendingSync::schema() {
    // No primaryKey() call is needed: autoIncrement() makes PRIMARY KEY AUTOINCREMENT the
    // constraint of id, and build(), finding the key list empty, fills it with that column's
    // position, here 0. last_error takes null because its field is optional.
    static const TableSchema s = SchemaBuilder<PendingSync>("pending_syncs", "PendingSync", "")
                                     .col(&PendingSync::id, "id")
                                     .autoIncrement()
                                     .col(&PendingSync::entityType, "entity_type")
                                     .max(50)
                                     .col(&PendingSync::entityId, "entity_id")
                                     .max(36)
                                     .col(&PendingSync::operation, "operation")
                                     .max(20)
                                     .col(&PendingSync::payload, "payload")
                                     .col(&PendingSync::createdAt, "created_at")
                                     .col(&PendingSync::retryCount, "retry_count")
                                     .def(0)
                                     .col(&PendingSync::lastError, "last_error")
                                     .build();
    return s;
}

} // namespace tamvoria
