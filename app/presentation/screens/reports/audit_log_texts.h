// What the audit log shows of a row, as pure tables and functions: the filter
// choices with their stored values, each action's label, icon and colour,
// each entity type's label, a tile's title and subtitle, the short id, and
// the period button's text. The log's own words stand in Arabic and English side
// by side (the shared table's English of some, such as "فاتورة", is a count's
// plural); a description the program wrote reads in the interface's language.
#pragma once

#include "core/theme/app_icons.h"
#include "tables/audit_logs.h"

#include <QColor>
#include <QHash>
#include <QLocale>

#include <optional>
#include <vector>

namespace tamvoria {

struct AuditFilterChoice {
    QString label; // Arabic
    QString english;
    std::optional<QString> value; // none: all

    QString text(const QLocale& locale) const;
};

// "الكل" first, then the entity types and the actions the services write.
const std::vector<AuditFilterChoice>& auditEntityChoices();
const std::vector<AuditFilterChoice>& auditActionChoices();

// The stored text itself for an action or entity type the tables do not name.
QString auditActionLabel(const QString& action, const QLocale& locale = QLocale(QLocale::Arabic));
AppIcon auditActionIcon(const QString& action);
QColor auditActionColor(const QString& action);
QString auditEntityLabel(const QString& entityType, const QLocale& locale = QLocale(QLocale::Arabic));

// The action and entity labels, then " - " and the description when there is one.
QString auditTileTitle(const AuditLog& log, const QLocale& locale = QLocale(QLocale::Arabic));
// "yyyy/MM/dd HH:mm", then " · " and the user's name when known.
QString auditTileSubtitle(const AuditLog& log, const std::optional<QString>& userName);
// The first 8 characters of the entity id (all of it when shorter).
QString auditShortId(const QString& entityId);
// "فترة" without a start; else "MM/dd - MM/dd", or "MM/dd - الآن" without an end.
QString auditPeriodText(const std::optional<QDate>& start, const std::optional<QDate>& end,
                        const QLocale& locale = QLocale(QLocale::Arabic));

} // namespace tamvoria
