// ProductSaving: what the product screens write for one product, or for many
// at once, as a single unit. A product's row, its sale units and barcodes, its
// stock item and its opening stock with the entry behind it go into one
// transaction (the repositories' own transactions become savepoints of it), so
// a failure at any step leaves nothing written and a retry never makes a
// second product.
#pragma once

#include "repositories/product_repository.h"

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;
class InventoryRepository;
class StockService;

// One save of the product form.
struct ProductSave {
    // None: a new product made from `product`; else the product `update` edits,
    // which must belong to the company `tenantId`.
    std::optional<QString> productId{};
    QString tenantId{};
    NewProduct product{};
    ProductUpdate update{};
    // Written for a stock good; a service keeps none.
    std::vector<ProductUnitInput> units{};
    std::vector<ProductBarcodeInput> barcodes{};
    // Where a stock item made now is kept (an existing item keeps its warehouse).
    std::optional<QString> preferredWarehouseId{};
    // Booked at the product's cost for a new tracked stock good when above 0.
    double openingQuantity = 0.0;
};

// One new product of a multi-row entry with its opening quantity.
struct NewProductWithStock {
    NewProduct product{};
    double openingQuantity = 0.0;
};

class ProductSaving {
  public:
    ProductSaving(AppDatabase& db, ProductRepository& products, InventoryRepository& inventory,
                  StockService& stock);

    // The saved product as stored after every step.
    Product save(const ProductSave& save);
    // Every product in order with its stock item (tracked stock goods) and
    // opening stock; all or nothing. Returns how many were created.
    int createAll(const std::vector<NewProductWithStock>& drafts,
                  const std::optional<QString>& preferredWarehouseId);

    // Flips the product's active mark, and its stock item with it: kept in step
    // for an active tracked stock good, retired otherwise. Returns the product.
    Product toggleActive(const QString& productId);
    // Deletes the product (refused for a stock good with stock on hand) and
    // retires its stock item, both or neither.
    void deleteProduct(const QString& productId);

  private:
    // Keeps the stock item in step with the product: refreshed for a tracked
    // stock good (with the opening stock when given), retired otherwise.
    void _followStock(const Product& product, const std::optional<QString>& preferredWarehouseId,
                      double openingQuantity);

    AppDatabase& _db;
    ProductRepository& _products;
    InventoryRepository& _inventory;
    StockService& _stock;
};

// Whether the product keeps a stock item: a stock good that tracks its stock.
bool keepsStockItem(const Product& product);

} // namespace tamvoria
