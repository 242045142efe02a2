// Definitions of the catalogue and stock providers.
#include "providers/catalogue_providers.h"

#include "providers/derived_values.h"
#include "providers/tenant_scope.h"
#include "services/stock_service.h"

namespace tamvoria {

namespace catalogue_providers_detail {

// Binds the catalogue and stock repositories to the signed-in company. Lists hand a watch query to
// followTenantList, which supplies the tenant id; single rows listen to their own query and give
// none without a company. One-off reads go through queryForTenant, which takes the repository, the
// result to give without a company, and the read itself. Where a repository call takes only a
// row's id, the code here compares the row's company before it lets the data out.
void followProducts(ProviderRef& ref, const StreamSink<std::vector<Product>>& sink,
                    const std::optional<QString>& productType) {
    followTenantList(ref, sink, [&ref, &productType](const QString& tenantId) {
        return ref.watch(productRepositoryProvider).watchProducts(tenantId, productType);
    });
}

} // namespace catalogue_providers_detail

const StreamProvider<std::vector<Product>> allProductsProvider{
    "allProductsProvider", [](ProviderRef& ref, StreamSink<std::vector<Product>>& sink) {
        // The optional made from nullopt lives only until this call returns, and followProducts
        // captures it by reference, so its lambda must not be kept beyond the call.
        catalogue_providers_detail::followProducts(ref, sink, std::nullopt);
    }};

const StreamFamily<std::vector<Product>, std::optional<QString>> productsWithTypeProvider{
    "productsWithTypeProvider",
    [](ProviderRef& ref, const std::optional<QString>& productType, StreamSink<std::vector<Product>>& sink) {
        catalogue_providers_detail::followProducts(ref, sink, productType);
    }};

const StreamFamily<std::optional<Product>, QString> productProvider{
    "productProvider", [](ProviderRef& ref, const QString& id, StreamSink<std::optional<Product>>& sink) {
        // Watched, so signing in or switching company builds the stream again with the new id.
        const auto tenant = ref.watch(currentTenantIdProvider);
        if (!tenant) {
            // One empty value is sent so that observers leave the loading state; with no value at
            // all they would wait on.
            sink.add(std::nullopt);
            return;
        }
        // watchProduct knows nothing of companies, so each row it emits passes through ownRow. The
        // tenant id is copied into the listener because the listener outlives this function.
        sink.listen(ref.watch(productRepositoryProvider).watchProduct(id),
                    [tenantId = *tenant](const std::optional<Product>& product) {
                        return ownRow(product, tenantId);
                    });
    }};

const StreamProvider<std::vector<InventoryItemWithCategory>> inventoryItemsProvider{
    "inventoryItemsProvider", [](ProviderRef& ref, StreamSink<std::vector<InventoryItemWithCategory>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(inventoryRepositoryProvider).watchItems(tenantId);
        });
    }};

const StreamProvider<std::vector<InventoryItemWithCategory>> lowStockItemsProvider{
    "lowStockItemsProvider", [](ProviderRef& ref, StreamSink<std::vector<InventoryItemWithCategory>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(inventoryRepositoryProvider).watchLowStockItems(tenantId);
        });
    }};

const StreamProvider<std::vector<Warehouse>> warehousesProvider{
    "warehousesProvider", [](ProviderRef& ref, StreamSink<std::vector<Warehouse>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(inventoryRepositoryProvider).watchWarehouses(tenantId);
        });
    }};

const StreamFamily<std::optional<Warehouse>, QString> warehouseProvider{
    "warehouseProvider", [](ProviderRef& ref, const QString& id, StreamSink<std::optional<Warehouse>>& sink) {
        // Without a company the repository would skip its company check, so none.
        const auto tenant = ref.watch(currentTenantIdProvider);
        if (!tenant) {
            sink.add(std::nullopt);
            return;
        }
        // Here the query takes the tenant itself, so its rows need no ownRow filter as in
        // productProvider.
        sink.listen(ref.watch(inventoryRepositoryProvider).watchWarehouse(id, tenant));
    }};

const StreamProvider<std::vector<StockCount>> stockCountsProvider{
    "stockCountsProvider", [](ProviderRef& ref, StreamSink<std::vector<StockCount>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(stockCountRepositoryProvider).watchCounts(tenantId);
        });
    }};

const FutureProvider<ProductStats> productStatsProvider{
    "productStatsProvider", [](ProviderRef& ref) {
        // The third argument is what observers get without a company: statistics in their default
        // state rather than an error.
        return queryForTenant(ref, productRepositoryProvider, ProductStats(),
                              [](ProductRepository& products, const QString& tenantId) {
                                  return products.getProductStats(tenantId);
                              });
    }};

const FutureProvider<QStringList> productCategoriesProvider{
    "productCategoriesProvider", [](ProviderRef& ref) {
        return queryForTenant(ref, productRepositoryProvider, QStringList(),
                              [](ProductRepository& products, const QString& tenantId) {
                                  return products.getCategories(tenantId);
                              });
    }};

const FutureFamily<std::vector<Product>, int> nearExpiryProductsProvider{
    "nearExpiryProductsProvider", [](ProviderRef& ref, const int& days) {
        // The captured days is a copy, so the read does not depend on the lifetime of the family's
        // argument.
        return queryForTenant(ref, productRepositoryProvider, std::vector<Product>(),
                              [days](ProductRepository& products, const QString& tenantId) {
                                  return products.getNearExpiryProducts(tenantId, days);
                              });
    }};

const FutureFamily<std::vector<InventoryMovement>, QString> productMovementsProvider{
    "productMovementsProvider", [](ProviderRef& ref, const QString& productId) {
        return queryForTenant(ref, inventoryRepositoryProvider, std::vector<InventoryMovement>(),
                              [productId](InventoryRepository& inventory, const QString& tenantId) {
                                  // getMovements takes no tenant. Looking the item up under the
                                  // tenant first is what keeps another company's movements out; a
                                  // product without an item there gives an empty list.
                                  if (!inventory.getItem(productId, tenantId))
                                      return std::vector<InventoryMovement>();
                                  return inventory.getMovements(productId);
                              });
    }};

const FutureFamily<std::vector<ProductUnit>, QString> productUnitsProvider{
    "productUnitsProvider",
    [](ProviderRef& ref, const QString& productId) {
        return queryForTenant(ref, productRepositoryProvider, std::vector<ProductUnit>(),
                              [productId](ProductRepository& products, const QString& tenantId) {
                                  // getUnits takes only the product id, so the product is fetched
                                  // first and its company compared. An unknown product and another
                                  // company's product give the same empty list.
                                  if (!ownRow(products.getProduct(productId), tenantId))
                                      return std::vector<ProductUnit>();
                                  return products.getUnits(productId);
                              });
    },
    Lifetime::autoDispose};

const FutureFamily<std::optional<StockCountWithLines>, QString> stockCountProvider{
    "stockCountProvider",
    [](ProviderRef& ref, const QString& id) {
        return queryForTenant(ref, stockCountRepositoryProvider, std::optional<StockCountWithLines>(),
                              [id](StockCountRepository& counts,
                                   const QString& tenantId) -> std::optional<StockCountWithLines> {
                                  // The lookup is by id alone, so the company is compared after
                                  // the read. A missing count and a foreign one both end as none,
                                  // and a caller cannot tell them apart.
                                  auto count = counts.getCountWithLines(id);
                                  if (!count || count->count.tenantId != tenantId)
                                      return std::nullopt;
                                  return count;
                              });
    },
    Lifetime::autoDispose};

const FutureFamily<StockCard, StockCardArgs> stockCardProvider{
    "stockCardProvider",
    [](ProviderRef& ref, const StockCardArgs& args) {
        // The tuple is unpacked into copies, because the read below runs from a lambda that must
        // not refer to args.
        const std::optional<QDateTime> from = std::get<0>(args);
        const QString productId = std::get<1>(args);
        // A to date picked as 31 March 00:00 becomes the end of 31 March, so a movement at 15:00
        // that day is still on the card. No date stays none and leaves the period open.
        const std::optional<QDateTime> to =
            std::get<2>(args) ? std::optional(endOfDay(*std::get<2>(args))) : std::nullopt;
        // Serves twice: it is the answer when there is nothing to show, still carrying the asked
        // period, and it takes from and to into the read below.
        const StockCard empty{.from = from, .to = to};
        // Makes the card depend on committed writes as well as on the company, so it is computed
        // again after either changes.
        const auto tenant = watchRevisionAndTenant(ref);
        if (!tenant)
            return readyFuture(empty);
        // The services and the handle are watched here, while the provider is being built; the
        // lambda then uses only these references and does not touch ref.
        StockService& stock = ref.watch(stockServiceProvider);
        InventoryRepository& inventory = ref.watch(inventoryRepositoryProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        // The period, product id and tenant id are captured by value, since this function's locals
        // are gone if the read runs later.
        return readOnDatabase(ref, db, [&db, &stock, &inventory, empty, productId, tenantId = *tenant] {
            // One read transaction covers the company check and the card, so a write between the
            // two cannot give a card that mixes two states.
            return db.readTransaction([&] {
                // The product's item carries its company.
                if (!inventory.getItem(productId, tenantId))
                    return empty;
                return stock.getStockCard(productId, empty.from, empty.to);
            });
        });
    },
    Lifetime::autoDispose};

const FutureFamily<double, std::optional<QString>> inventoryValueForWarehouseProvider{
    "inventoryValueForWarehouseProvider", [](ProviderRef& ref, const std::optional<QString>& warehouseId) {
        // Without a company the value is 0.0, the same figure as for an empty stock.
        return queryForTenant(ref, inventoryRepositoryProvider, 0.0,
                              [warehouseId](InventoryRepository& inventory, const QString& tenantId) {
                                  // The optional is passed on as it is: an id limits the sum to
                                  // that warehouse, none takes them all.
                                  return inventory.getInventoryValue(tenantId, warehouseId);
                              });
    }};

const FutureProvider<double> totalInventoryValueProvider{
    "totalInventoryValueProvider", [](ProviderRef& ref) {
        return queryForTenant(ref, inventoryRepositoryProvider, 0.0,
                              [](InventoryRepository& inventory, const QString& tenantId) {
                                  // Leaves out the warehouse argument, so the sum is not limited
                                  // to one. Kept apart from the family so that screens needing the
                                  // total pass no key.
                                  return inventory.getInventoryValue(tenantId);
                              });
    }};

} // namespace tamvoria
