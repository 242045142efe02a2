// sync_conflicts: disagreements between a client, a server and the local data
// of one record, with their resolution. Like pending_syncs, the schema carries
// the table but nothing writes or reads its rows, so it has no change-set type.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct SyncConflict {
    QString id;
    QString entityType;
    QString entityId;
    QString clientPayload;
    QString serverPayload;
    QString localData;
    QString resolution;
    bool isResolved = false;
    std::optional<QDateTime> resolvedAt;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const SyncConflict&) const = default;
};

using SyncConflictsTable = Table<SyncConflict>;

} // namespace tamvoria
