// products: one tenant's catalogue, one row per stock good ("product") or
// service. Created by the product repository; the inventory repository writes
// stock_quantity and cost_price, which mirror the product's inventory item.
// Rows are soft-deleted through deleted_at and keep their code under the unique key.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Product {
    QString id;
    QString tenantId;
    QString productType;
    std::optional<QString> code;
    QString name;
    std::optional<QString> nameAr;
    std::optional<QString> genericName;
    std::optional<QString> genericNameAr;
    std::optional<QString> description;
    std::optional<QString> category;
    double unitPrice = 0.0;
    double costPrice = 0.0;
    std::optional<double> wholesalePrice;
    std::optional<double> minSalePrice;
    QString unit = QStringLiteral("piece");
    std::optional<QString> dispensingUnit;
    std::optional<double> dispensingUnitFactor;
    std::optional<double> dispensingUnitPrice;
    std::optional<QString> packUnit;
    std::optional<double> packUnitFactor;
    std::optional<double> packUnitPrice;
    double taxRate = 0.0;
    QString currency = QStringLiteral("SDG");
    std::optional<QString> revenueAccountId;
    std::optional<QString> expenseAccountId;
    std::optional<QString> inventoryAccountId;
    bool trackInventory = true;
    double stockQuantity = 0.0;
    std::optional<double> reorderLevel;
    std::optional<QString> barcode;
    std::optional<QString> imageUrl;
    std::optional<QString> notes;
    std::optional<QDateTime> expiryDate;
    std::optional<QString> batchNumber;
    std::optional<QString> shelfLocation;
    std::optional<QString> extraField1;
    std::optional<QString> extraField2;
    std::optional<QString> extraField3;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Product&) const = default;

    // Whether the dispensing or the pack unit counts as a packaging unit: only
    // with a name that is not blank and a factor above 1 (isPackagingUnit).
    bool offersDispensingUnit() const;
    bool offersPackUnit() const;
};

using ProductsTable = Table<Product>;
using ProductsCompanion = Companion<Product>;

} // namespace tamvoria
