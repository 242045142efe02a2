// Writing is one insert on the handle, so it joins whatever transaction the
// caller has open; reading is the shared audit-log reader.
#include "services/audit_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "repositories/audit_log_reader.h"

namespace tamvoria {

namespace {

// A value that was not given stays SQL null, never the text "null".
std::optional<QString> jsonText(const std::optional<nlohmann::ordered_json>& value) {
    if (!value)
        return std::nullopt;
    try {
        // dump() throws when a string inside the value is not valid UTF-8. A value that was given
        // but holds a JSON null does come out as the text "null"; only an absent one stays SQL
        // null.
        return QString::fromStdString(value->dump());
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as InvalidDataError so that callers of log meet the database layer's own error
        // type and need not know the JSON library.
        throw InvalidDataError(QStringLiteral("audit value cannot be written as JSON: ") +
                               QString::fromUtf8(e.what()));
    }
}

} // namespace

// The user and the rights are fixed for the life of the service, so a change of profile needs a
// new one. The rights are only kept for others to ask: log itself does not test them.
AuditService::AuditService(AppDatabase& db, Clock& clock, std::optional<QString> userId, WriteRights rights)
    : _db(db), _clock(clock), _userId(std::move(userId)), _rights(rights) {}

void AuditService::log(const AuditLogEntry& entry) const {
    // Both values become text before the insert starts, so one that cannot be written throws while
    // the log is still untouched.
    const auto oldValue = jsonText(entry.oldValue);
    const auto newValue = jsonText(entry.newValue);
    // Without an active profile the row is signed "system". The time comes from the injected
    // clock, not from the database.
    _db.auditLogs().insert(AuditLogsCompanion()
                               .set(&AuditLog::tenantId, entry.tenantId)
                               .set(&AuditLog::userId, _userId.value_or(QStringLiteral("system")))
                               .set(&AuditLog::action, entry.action)
                               .set(&AuditLog::entityType, entry.entityType)
                               .set(&AuditLog::entityId, entry.entityId)
                               .set(&AuditLog::entityDescription, entry.entityDescription)
                               .set(&AuditLog::oldValue, oldValue)
                               .set(&AuditLog::newValue, newValue)
                               .set(&AuditLog::metadata, std::nullopt)
                               .set(&AuditLog::createdAt, _clock.now()));
}

// The filter is handed on field by field, offset and before alike; the tenant is part of it, so a
// default filter asks for an empty tenant id.
std::vector<AuditLog> AuditService::getLogs(const AuditLogFilter& filter) const {
    return readAuditLogs(_db, AuditLogQuery{.tenantId = filter.tenantId,
                                            .from = filter.from,
                                            .to = filter.to,
                                            .action = filter.action,
                                            .entityType = filter.entityType,
                                            .limit = filter.limit,
                                            .offset = filter.offset,
                                            .before = filter.before});
}

qint64 AuditService::getLogCount(const QString& tenantId) const {
    return countAuditLogs(_db, tenantId);
}

} // namespace tamvoria
