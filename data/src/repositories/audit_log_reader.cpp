// SQL of the audit-log pages. The conditions and the order match the index
// (tenant_id, created_at) of database/schema_indexes.h, whose rows end in the row id, so
// a page is read without sorting the company's whole log.
#include "repositories/audit_log_reader.h"

#include "database/app_database.h"

namespace tamvoria {

AuditLogSelect auditLogSelect(const AuditLogQuery& query) {
    QString sql = QStringLiteral("SELECT * FROM \"audit_logs\" WHERE tenant_id = ?");
    SqlArgs args{query.tenantId};
    if (query.from) {
        sql += QStringLiteral(" AND created_at >= ?");
        args.emplace_back(*query.from);
    }
    if (query.to) {
        sql += QStringLiteral(" AND created_at <= ?");
        args.emplace_back(*query.to);
    }
    if (query.action) {
        sql += QStringLiteral(" AND action = ?");
        args.emplace_back(*query.action);
    }
    if (query.entityType) {
        sql += QStringLiteral(" AND entity_type = ?");
        args.emplace_back(*query.entityType);
    }
    sql += QStringLiteral(" ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    args.emplace_back(query.limit);
    args.emplace_back(query.offset);
    return {sql, args};
}

std::vector<AuditLog> readAuditLogs(AppDatabase& db, const AuditLogQuery& query) {
    const AuditLogSelect select = auditLogSelect(query);
    return readRows<AuditLog>(db.select(select.sql, select.args));
}

qint64 countAuditLogs(AppDatabase& db, const QString& tenantId) {
    return db.select(QStringLiteral("SELECT COUNT(*) FROM \"audit_logs\" WHERE tenant_id = ?"), {tenantId})
        .at(0)
        .at(0)
        .toInt();
}

} // namespace tamvoria
