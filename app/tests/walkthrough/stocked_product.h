// A product of the walkthrough shops: a stocked good with 40 in stock at a
// cost of 12.5, sold at 25, made through the real repositories and the stock
// service (its opening stock posted as the books post it).
#pragma once

#include "providers/providers.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"
#include "ui_thread_check.h"

namespace tamvoria::test {

inline Product stockedProduct(ProviderContainer& c, const QString& name) {
    AllowDatabaseOnUiThread seeding;
    ProductRepository& products = c.read(productRepositoryProvider);
    NewProduct good;
    good.name = name;
    good.tenantId = QStringLiteral("t1");
    good.costPrice = 12.5;
    good.unitPrice = 25;
    const Product created = products.createProduct(good);
    c.read(inventoryRepositoryProvider).syncProductInventoryItem(created);
    c.read(stockServiceProvider).recordOpeningStock(created, 40, 12.5);
    return *products.getProduct(created.id);
}

} // namespace tamvoria::test
