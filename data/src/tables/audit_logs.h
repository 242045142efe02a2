// audit_logs: the append-only trail of business actions of a company: who
// (user_id: the working profile's id, or "system") did what (action) to which
// record (entity_type, entity_id). Rows are never updated; ids come from
// AUTOINCREMENT, so they rise and are never reused, also after a wipe. Read
// through repositories/audit_log_reader.h.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct AuditLog {
    qint64 id = 0;
    QString tenantId;
    QString userId = QStringLiteral("system");
    QString action;
    QString entityType;
    QString entityId;
    std::optional<QString> entityDescription;
    std::optional<QString> oldValue;
    std::optional<QString> newValue;
    std::optional<QString> metadata;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const AuditLog&) const = default;
};

using AuditLogsTable = Table<AuditLog>;
using AuditLogsCompanion = Companion<AuditLog>;

} // namespace tamvoria
