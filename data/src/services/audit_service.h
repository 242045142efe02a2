// AuditService: the one writer of a company's audit log (who did what to which
// record, with optional before and after values as JSON) and its reader for the
// audit-log screen. A row written inside a caller's database transaction is part
// of it, so a rolled-back change leaves no audit row.
#pragma once

#include "core/clock.h"
#include "services/staff_rights.h"
#include "tables/audit_logs.h"

#include <nlohmann/json.hpp>

namespace tamvoria {

class AppDatabase;

// Arguments of AuditService::log. The values are maps from text to JSON values.
struct AuditLogEntry {
    QString action{};
    std::optional<QString> entityDescription{};
    QString entityId{};
    QString entityType{};
    QString tenantId{};
    std::optional<nlohmann::ordered_json> newValue{};
    std::optional<nlohmann::ordered_json> oldValue{};
};

// Arguments of AuditService::getLogs; from and to are inclusive.
struct AuditLogFilter {
    std::optional<QDateTime> from{};
    qint64 limit = 50;
    QString tenantId{};
    std::optional<QDateTime> to{};
    std::optional<QString> action{};
    std::optional<QString> entityType{};
    qint64 offset = 0;
    // The rows after this one (its created_at and id), as the next page.
    std::optional<std::pair<QDateTime, qint64>> before{};
};

class AuditService {
  public:
    // userId: the active local profile's id, none when no profile is active;
    // rights: how far that person may write. The services that record who
    // acted ask it before they write what a role may not.
    AuditService(AppDatabase& db, Clock& clock, std::optional<QString> userId = std::nullopt,
                 WriteRights rights = WriteRights::all);

    const std::optional<QString>& userId() const { return _userId; }
    WriteRights writeRights() const { return _rights; }

    // A value too long for its column, or a map that cannot be written as JSON,
    // raises InvalidDataError and nothing is written.
    void log(const AuditLogEntry& entry) const;
    // Newest first; rows of the same second in reverse order of writing.
    std::vector<AuditLog> getLogs(const AuditLogFilter& filter) const;
    // Every row of the company; the filters of getLogs do not apply.
    qint64 getLogCount(const QString& tenantId) const;

  private:
    AppDatabase& _db;
    Clock& _clock;
    std::optional<QString> _userId;
    WriteRights _rights;
};

} // namespace tamvoria
