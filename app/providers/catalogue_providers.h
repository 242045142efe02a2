// The list, detail and statistics providers over the catalogue and the stock:
// products, inventory items and their value, warehouses, categories, stock
// counts, movements and stock cards. Lists follow their watch query; the rest
// computes again after every committed write. Without a signed-in company each
// gives its empty result, and an id of another company's row gives none (or
// an empty list or card).
#pragma once

#include "inventory_reports/stock_card.h"
#include "providers/future_provider.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"

#include <QStringList>

namespace tamvoria {

// Active products by name: all of them, or of one type (none or "all": every type).
extern const StreamProvider<std::vector<Product>> allProductsProvider;
extern const StreamFamily<std::vector<Product>, std::optional<QString>> productsWithTypeProvider;
// The product as stored (a deleted one too), following every change of it.
extern const StreamFamily<std::optional<Product>, QString> productProvider;
// Current items by name; the low-stock list keeps those at or below their reorder level.
extern const StreamProvider<std::vector<InventoryItemWithCategory>> inventoryItemsProvider;
extern const StreamProvider<std::vector<InventoryItemWithCategory>> lowStockItemsProvider;
// Active warehouses, the default first.
extern const StreamProvider<std::vector<Warehouse>> warehousesProvider;
extern const StreamFamily<std::optional<Warehouse>, QString> warehouseProvider;
// Drafts and posted counts, newest first.
extern const StreamProvider<std::vector<StockCount>> stockCountsProvider;

extern const FutureProvider<ProductStats> productStatsProvider;
// The distinct categories of the active products (ProductRepository::getCategories).
extern const FutureProvider<QStringList> productCategoriesProvider;
// Active stock goods expiring within that many days (expired ones included), soonest first.
extern const FutureFamily<std::vector<Product>, int> nearExpiryProductsProvider;
// The product's movements, latest first.
extern const FutureFamily<std::vector<InventoryMovement>, QString> productMovementsProvider;

// Dropped when no screen shows them.
extern const FutureFamily<std::vector<ProductUnit>, QString> productUnitsProvider;
extern const FutureFamily<std::optional<StockCountWithLines>, QString> stockCountProvider;
// (from date or none, product id, to date or none); the to date counts to the end of its day.
using StockCardArgs = std::tuple<std::optional<QDateTime>, QString, std::optional<QDateTime>>;
extern const FutureFamily<StockCard, StockCardArgs> stockCardProvider;

// Quantity x unit cost over the current items of one warehouse, or of all for
// none: one aggregate read per write, never the items themselves.
extern const FutureFamily<double, std::optional<QString>> inventoryValueForWarehouseProvider;
// The same over every warehouse as one aggregate read after each write, so a
// sale does not read every item again.
extern const FutureProvider<double> totalInventoryValueProvider;

} // namespace tamvoria
