// pending_syncs: a queue of single-record changes for a remote copy. The schema
// carries the table but nothing inserts, reads or updates its rows; it exists to
// be created and emptied by the wipe. It therefore has no change-set type.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct PendingSync {
    qint64 id = 0;
    QString entityType;
    QString entityId;
    QString operation;
    QString payload;
    QDateTime createdAt;
    qint64 retryCount = 0;
    std::optional<QString> lastError;

    static const TableSchema& schema();
    bool operator==(const PendingSync&) const = default;
};

using PendingSyncsTable = Table<PendingSync>;

} // namespace tamvoria
