// What the product form holds, as plain values: the texts of its fields and
// its choices, filled from a stored product, and turned into the repository's
// arguments for a new product or an edit. No widgets: the form screen reads
// its fields into these values when it saves, and the tests drive the rules
// here directly.
#pragma once

#include "repositories/product_repository.h"
#include "tables/inventory_items.h"

#include <optional>

namespace tamvoria {

// Plain decimal text only: an optional sign, digits and one decimal point,
// blanks around ignored; Arabic-Indic digits and separators do not read.
std::optional<double> parsePlainDecimal(const QString& text);

struct ProductFormValues {
    QString productType = QStringLiteral("product");
    QString name{};
    QString nameAr{};
    QString genericName{};
    QString genericNameAr{};
    QString code{};
    QString description{};
    QString category{};
    QString salePrice = QStringLiteral("0");
    QString wholesalePrice{};
    QString minSalePrice{};
    QString cost = QStringLiteral("0");
    QString baseUnit = QStringLiteral("piece");
    QString taxRate = QStringLiteral("0");
    QString currency = QStringLiteral("SDG");
    std::optional<QString> dispensingUnit{};
    QString dispensingFactor{};
    QString dispensingPrice{};
    std::optional<QString> packUnit{};
    QString packFactor{};
    QString packPrice{};
    bool trackInventory = true;
    QString stockQuantity = QStringLiteral("0");
    double stockAtLoad = 0.0;
    QString reorderLevel{};
    QString mainBarcode{};
    std::optional<QString> warehouseId{};
    std::optional<QString> revenueAccountId{};
    std::optional<QString> expenseAccountId{};
    std::optional<QString> inventoryAccountId{};
    QString notes{};
    std::optional<QDateTime> expiryDate{};
    QString batchNumber{};
    QString shelfLocation{};
    QString extraField1{};
    QString extraField2{};
    QString extraField3{};

    bool operator==(const ProductFormValues&) const = default;

    bool isStockGood() const { return productType == QStringLiteral("product"); }
    // Stock is tracked only for a stock good with its switch on.
    bool tracksStock() const { return isStockGood() && trackInventory; }
};

// The values of a stored product; the warehouse is its stock item's.
ProductFormValues productFormValuesFrom(const Product& product, const std::optional<InventoryItem>& item);

// An existing product with stock on hand keeps its moving-average cost while tracked.
bool productCostLocked(bool isEdit, const ProductFormValues& values);

// The saved name: the trimmed English name, else the trimmed Arabic name.
QString productSavedName(const ProductFormValues& values);

// The arguments of a new product from the form (its code generated when blank).
NewProduct newProductFromForm(const ProductFormValues& values, const QString& tenantId);

// The edit of a stored product: the fields the form always writes, and every
// other field only where it differs from what was loaded, so an untouched
// field is not written and an emptied one is cleared.
ProductUpdate productUpdateFromForm(const ProductFormValues& values, const ProductFormValues& loaded,
                                    bool costLocked);

} // namespace tamvoria
