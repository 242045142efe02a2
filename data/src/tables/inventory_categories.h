// inventory_categories: a tenant's inventory categories, created once by the
// first-run setup from the business type's presets and never edited. Items refer
// to them by category_id; a product's own category is free text and does not.
// No unique key: two categories of a tenant may share a name.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct InventoryCategory {
    QString id;
    QString tenantId;
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> parentId;
    std::optional<QString> description;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const InventoryCategory&) const = default;
};

using InventoryCategoriesTable = Table<InventoryCategory>;
using InventoryCategoriesCompanion = Companion<InventoryCategory>;

} // namespace tamvoria
