// local_profiles: a person who works at this computer for one company, with a
// display name, a role ("owner", "cashier", "accountant") and the hash of a PIN,
// never the PIN. A deactivated profile (is_active false) stays in the table,
// hidden from every list; no operation activates it again.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct LocalProfile {
    QString id;
    QString tenantId;
    QString name;
    QString pinHash;
    QString role;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;

    static const TableSchema& schema();
    bool operator==(const LocalProfile&) const = default;
};

using LocalProfilesTable = Table<LocalProfile>;
using LocalProfilesCompanion = Companion<LocalProfile>;

} // namespace tamvoria
