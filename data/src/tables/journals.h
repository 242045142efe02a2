// journals: the books of one company into which journal entries are posted.
// The ledger services create one per code and company on first use ("SJ", "PJ",
// "CRJ", "IJ", "GJ", "OPEN") and find it again by (tenant_id, code); nothing in
// SQL keeps that pair unique, only the creation on first use does.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Journal {
    QString id;
    QString tenantId;
    QString journalType = QStringLiteral("general");
    QString code;
    QString nameEn;
    std::optional<QString> nameAr;
    std::optional<QString> description;
    bool isActive = true;
    bool isSystem = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    qint64 serverVersion = 0;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Journal&) const = default;
};

using JournalsTable = Table<Journal>;
using JournalsCompanion = Companion<Journal>;

} // namespace tamvoria
