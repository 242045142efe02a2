// warehouses: the places where a tenant keeps stock, with a code unique within
// the tenant. At most one row per tenant is the default (the warehouse of new
// items); the schema does not enforce that, the inventory repository does by
// clearing the tenant's other default before it writes one.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Warehouse {
    QString id;
    QString tenantId;
    QString code;
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> address;
    std::optional<QString> phone;
    bool isDefault = false;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Warehouse&) const = default;
};

using WarehousesTable = Table<Warehouse>;
using WarehousesCompanion = Companion<Warehouse>;

} // namespace tamvoria
