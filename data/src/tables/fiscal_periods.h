// fiscal_periods: a named span of days of one company that can be closed; while
// closed, the ledger services refuse to post entries dated inside it. Both ends
// are stored as the local start (00:00) of their day. Status:
//   1. "open"   when created, and after reopening (closed_at, closed_by null);
//   2. "closed" after closing (closed_at set); any other text reads as open.
// Nothing checks overlaps or that the end follows the start.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct FiscalPeriod {
    QString id;
    QString tenantId;
    QString name;
    QDateTime startDate;
    QDateTime endDate;
    QString status = QStringLiteral("open");
    std::optional<QDateTime> closedAt;
    std::optional<QString> closedBy;
    QDateTime createdAt;
    QDateTime updatedAt;

    static const TableSchema& schema();
    bool operator==(const FiscalPeriod&) const = default;
};

using FiscalPeriodsTable = Table<FiscalPeriod>;
using FiscalPeriodsCompanion = Companion<FiscalPeriod>;

} // namespace tamvoria
