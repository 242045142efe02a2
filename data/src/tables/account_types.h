// account_types: the five top-level kinds of ledger account, shared by all
// companies of the file. Services find a type by its code, never by its id.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct AccountType {
    qint64 id = 0;
    QString code;
    QString nameEn;
    QString nameAr;
    QString normalBalance;
    qint64 displayOrder = 0;

    static const TableSchema& schema();
    bool operator==(const AccountType&) const = default;
};

using AccountTypesTable = Table<AccountType>;
using AccountTypesCompanion = Companion<AccountType>;

} // namespace tamvoria
