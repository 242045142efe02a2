// accounts: one ledger account of one company's chart of accounts.
// Edited by replacing the whole row with a changed copy.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Account {
    QString id;
    QString tenantId;
    qint64 accountTypeId = 0;
    std::optional<QString> parentId;
    QString code;
    QString nameEn;
    std::optional<QString> nameAr;
    std::optional<QString> description;
    std::optional<QString> classification;
    qint64 level = 0;
    bool isActive = true;
    bool isSystem = false;
    bool isHeader = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    qint64 serverVersion = 0;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Account&) const = default;
};

using AccountsTable = Table<Account>;
using AccountsCompanion = Companion<Account>;

} // namespace tamvoria
