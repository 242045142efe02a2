// The product screens' writes as single transactions: the form's save and the
// multi-row entry.
#include "services/product_saving.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "repositories/inventory_repository.h"
#include "services/stock_service.h"

namespace tamvoria {

namespace {
const QString kSavedStockGood = QStringLiteral("product");
} // namespace

// A service fails this test even with trackInventory set, so both conditions must hold. The save,
// the multi-row entry and the toggle share this one rule.
bool keepsStockItem(const Product& product) {
    return product.productType == kSavedStockGood && product.trackInventory;
}

ProductSaving::ProductSaving(AppDatabase& db, ProductRepository& products, InventoryRepository& inventory,
                             StockService& stock)
    : _db(db), _products(products), _inventory(inventory), _stock(stock) {}

void ProductSaving::_followStock(const Product& product, const std::optional<QString>& preferredWarehouseId,
                                 double openingQuantity) {
    // A product that was tracked before and no longer passes the test loses its item here, on the
    // save that changed it. Any opening quantity is then ignored.
    if (!keepsStockItem(product)) {
        _inventory.deactivateProductInventoryItem(product.id);
        return;
    }
    // The item is synced before the opening stock is booked. A quantity of zero or below books
    // nothing.
    _inventory.syncProductInventoryItem(product, preferredWarehouseId);
    if (openingQuantity > 0)
        _stock.recordOpeningStock(product, openingQuantity, product.costPrice);
}

Product ProductSaving::save(const ProductSave& save) {
    return _db.transaction([&] {
        const bool isNew = !save.productId;
        if (!isNew) {
            // An id from a route may name another company's product: not this company's to edit.
            const auto stored = _products.getProduct(*save.productId);
            // A missing product and one of another company give the same message, and both stop
            // the save before anything is written.
            if (!stored || stored->tenantId != save.tenantId)
                throw AppException(QStringLiteral("الصنف غير موجود"));
        }
        const Product product = isNew ? _products.createProduct(save.product)
                                      : _products.updateProduct(*save.productId, save.update);
        // A service sells in its base unit only: its units and barcodes go.
        const bool stockGood = product.productType == kSavedStockGood;
        _products.saveUnitsAndBarcodes(product,
                                       stockGood ? save.barcodes : std::vector<ProductBarcodeInput>(),
                                       stockGood ? save.units : std::vector<ProductUnitInput>());
        // The quantity of an existing product moves only through invoices and stock movements.
        _followStock(product, save.preferredWarehouseId, isNew ? save.openingQuantity : 0.0);
        // Read again because `product` was taken before the units, barcodes and stock were
        // written. The row was written in this same transaction, so the result is dereferenced
        // directly.
        return *_products.getProduct(product.id);
    });
}

int ProductSaving::createAll(const std::vector<NewProductWithStock>& drafts,
                             const std::optional<QString>& preferredWarehouseId) {
    return _db.transaction([&] {
        int created = 0;
        for (const NewProductWithStock& draft : drafts) {
            const Product product = _products.createProduct(draft.product);
            // Asked here as well, so a product just created never reaches the retiring branch of
            // _followStock.
            if (keepsStockItem(product))
                _followStock(product, preferredWarehouseId, draft.openingQuantity);
            // Services count too. An exception ends the whole entry, so a returned number equals
            // the number of drafts.
            ++created;
        }
        return created;
    });
}

Product ProductSaving::toggleActive(const QString& productId) {
    return _db.transaction([&] {
        const Product product = _products.toggleActive(productId);
        // Tests the state after the flip. A service switched on still takes the other branch,
        // since it keeps no stock item.
        if (product.isActive && keepsStockItem(product))
            _inventory.syncProductInventoryItem(product);
        else
            _inventory.deactivateProductInventoryItem(product.id);
        return product;
    });
}

void ProductSaving::deleteProduct(const QString& productId) {
    _db.transaction([&] {
        // Goes first, so a refusal ends the transaction before the stock item is touched.
        _products.deleteProduct(productId);
        _inventory.deactivateProductInventoryItem(productId);
    });
}

} // namespace tamvoria
