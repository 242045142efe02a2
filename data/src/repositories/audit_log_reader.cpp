// SQL of the audit-log pages. The conditions and the order match an index of
// database/schema_indexes.h (the company and time, with the entity type, the
// action or both in between), whose rows end in the row id, so a page is read
// without sorting the company's whole log, whatever the filters.
#include "repositories/audit_log_reader.h"

#include "database/app_database.h"

#include <algorithm>

namespace tamvoria {

namespace {

// The company, the filters and the bounds of a query, as conditions.
void auditLogWhere(const AuditLogQuery& query, const std::vector<qint64>* ids, QString& sql, SqlArgs& args) {
    sql += QStringLiteral(" WHERE tenant_id = ?");
    args.emplace_back(query.tenantId);
    if (ids) {
        QStringList marks;
        for (const qint64 id : *ids) {
            marks << QStringLiteral("?");
            args.emplace_back(id);
        }
        sql += QStringLiteral(" AND id IN (") + marks.join(u',') + u')';
    }
    // A page after (or before) a row ends at that row's second: one bound on
    // the time (a row value would hide it from the planner, which then prefers
    // the time index to the filter's own).
    std::optional<QDateTime> from = query.from;
    if (query.after && (!from || query.after->first > *from))
        from = query.after->first;
    if (from) {
        sql += QStringLiteral(" AND created_at >= ?");
        args.emplace_back(*from);
    }
    std::optional<QDateTime> to = query.to;
    if (query.before && (!to || query.before->first < *to))
        to = query.before->first;
    if (to) {
        sql += QStringLiteral(" AND created_at <= ?");
        args.emplace_back(*to);
    }
    if (query.before) {
        sql += QStringLiteral(" AND (created_at < ? OR id < ?)");
        args.emplace_back(query.before->first);
        args.emplace_back(query.before->second);
    }
    if (query.after) {
        sql += QStringLiteral(" AND (created_at > ? OR id > ?)");
        args.emplace_back(query.after->first);
        args.emplace_back(query.after->second);
    }
    if (query.action) {
        sql += QStringLiteral(" AND action = ?");
        args.emplace_back(*query.action);
    }
    if (query.entityType) {
        sql += QStringLiteral(" AND entity_type = ?");
        args.emplace_back(*query.entityType);
    }
}

} // namespace

AuditLogSelect auditLogSelect(const AuditLogQuery& query, const std::vector<qint64>* ids) {
    QString sql = QStringLiteral("SELECT * FROM \"audit_logs\"");
    SqlArgs args;
    auditLogWhere(query, ids, sql, args);
    // The rows above a row are the nearest ones, read upwards (turned back after).
    sql += query.after ? QStringLiteral(" ORDER BY created_at ASC, id ASC LIMIT ? OFFSET ?")
                       : QStringLiteral(" ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    args.emplace_back(query.limit);
    args.emplace_back(query.offset);
    return {sql, args};
}

std::vector<AuditLog> readAuditLogs(AppDatabase& db, const AuditLogQuery& query) {
    const AuditLogSelect select = auditLogSelect(query);
    std::vector<AuditLog> rows = readRows<AuditLog>(db.select(select.sql, select.args));
    if (query.after)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<AuditLog> readAuditLogsById(AppDatabase& db, const AuditLogQuery& query,
                                        const std::vector<qint64>& ids) {
    if (ids.empty())
        return {};
    AuditLogQuery filters = query;
    filters.before.reset();
    filters.after.reset();
    filters.offset = 0;
    filters.limit = qint64(ids.size());
    const AuditLogSelect select = auditLogSelect(filters, &ids);
    return readRows<AuditLog>(db.select(select.sql, select.args));
}

qint64 countAuditLogsThrough(AppDatabase& db, const AuditLogQuery& query,
                             const std::pair<QDateTime, qint64>& through) {
    // The row itself and those above it: the rows after its time and the id just below its own.
    AuditLogQuery bounds = query;
    bounds.before.reset();
    bounds.after = std::pair(through.first, through.second - 1);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM \"audit_logs\"");
    SqlArgs args;
    auditLogWhere(bounds, nullptr, sql, args);
    return db.select(sql, args).at(0).at(0).toInt();
}

qint64 countAuditLogs(AppDatabase& db, const QString& tenantId) {
    // Counting a company's entries decodes every one of them (87 ms for 1.6
    // million rows); a plain count only walks the pages (20 ms). Whether
    // another company has rows is two probes at the ends of its range; without
    // any, every row is this company's.
    const bool others =
        db.select(QStringLiteral("SELECT EXISTS(SELECT 1 FROM \"audit_logs\" WHERE tenant_id < ?) "
                                 "OR EXISTS(SELECT 1 FROM \"audit_logs\" WHERE tenant_id > ?)"),
                  {tenantId, tenantId})
            .at(0)
            .at(0)
            .toInt() != 0;
    if (!others)
        return db.select(QStringLiteral("SELECT COUNT(*) FROM \"audit_logs\"")).at(0).at(0).toInt();
    return db.select(QStringLiteral("SELECT COUNT(*) FROM \"audit_logs\" WHERE tenant_id = ?"), {tenantId})
        .at(0)
        .at(0)
        .toInt();
}

} // namespace tamvoria
