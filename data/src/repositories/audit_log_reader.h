// Pages of a company's audit log, newest first, and its row count. Rows written
// within one second share created_at, so the order adds id (descending) as the
// tie-break: consecutive pages then never repeat or skip a row.
#pragma once

#include "tables/audit_logs.h"

namespace tamvoria {

class AppDatabase;

struct AuditLogQuery {
    QString tenantId;
    std::optional<QDateTime> from; // created_at at or after; whole seconds count
    std::optional<QDateTime> to;   // created_at at or before; whole seconds count
    std::optional<QString> action;
    std::optional<QString> entityType;
    qint64 limit = 50;
    qint64 offset = 0;
    // Rows after this one in the order (its created_at and id): the next page
    // found through the index instead of stepping over `offset` rows.
    std::optional<std::pair<QDateTime, qint64>> before;
    // Rows before this one in the order (newer), the nearest `limit` of them,
    // still newest first: the page above, found through the index the same way.
    std::optional<std::pair<QDateTime, qint64>> after;
};

// The select that readAuditLogs runs, with its bound values.
struct AuditLogSelect {
    QString sql;
    SqlArgs args;
};
// With `ids`, only those rows.
AuditLogSelect auditLogSelect(const AuditLogQuery& query, const std::vector<qint64>* ids = nullptr);

std::vector<AuditLog> readAuditLogs(AppDatabase& db, const AuditLogQuery& query);
// Those of the rows `ids` that match the query's company and filters (its
// limit, offset and `before` aside), newest first.
std::vector<AuditLog> readAuditLogsById(AppDatabase& db, const AuditLogQuery& query,
                                        const std::vector<qint64>& ids);

// The rows of the query (its limit, offset and `before` aside) from the newest
// down to and including the row `through` (its created_at and id).
qint64 countAuditLogsThrough(AppDatabase& db, const AuditLogQuery& query,
                             const std::pair<QDateTime, qint64>& through);

// Every row of the company; the filters of a page do not apply. A file that
// holds one company's rows only is counted off the table's smallest B-tree.
qint64 countAuditLogs(AppDatabase& db, const QString& tenantId);

} // namespace tamvoria
