// inventory_items: the stock record of a stock product. A tracked product keeps
// one item under its own id, mirroring the product's names, stock, cost and
// flags; only the warehouse and the category belong to the item alone. Items of
// the older model have ids of their own until they are moved onto their product.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct InventoryItem {
    QString id;
    QString tenantId;
    std::optional<QString> warehouseId;
    std::optional<QString> categoryId;
    QString sku;
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> description;
    QString unit = QStringLiteral("piece");
    double quantity = 0.0;
    double unitCost = 0.0;
    double sellingPrice = 0.0;
    QString currency = QStringLiteral("SDG");
    std::optional<double> reorderLevel;
    std::optional<QString> barcode;
    bool isActive = true;
    bool trackStock = true;
    std::optional<QString> inventoryAccountId;
    std::optional<QString> cogsAccountId;
    std::optional<QString> salesAccountId;
    std::optional<QDateTime> expiryDate;
    std::optional<QString> batchNumber;
    std::optional<QString> extraField1;
    std::optional<QString> extraField2;
    std::optional<QString> extraField3;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const InventoryItem&) const = default;
};

// The sku of a product's item: its code without surrounding blanks, or the
// product's id when the code is missing or blank. With the unique key on
// (tenant_id, sku) this is how an item of the older model is found for its product.
QString inventorySkuFor(const std::optional<QString>& productCode, const QString& productId);

using InventoryItemsTable = Table<InventoryItem>;
using InventoryItemsCompanion = Companion<InventoryItem>;

} // namespace tamvoria
