// Helpers of the stock screen tests: goods with a stock item in company "t1",
// stock given to them through the stock service, and the journal lines a
// movement wrote, read straight from the company file.
#pragma once

#include "product_screens_test_support.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"

namespace tamvoria::test {

class StockScreensTest : public ProductScreensTest {
  protected:
    ProductRepository& products() { return c().read(productRepositoryProvider); }
    InventoryRepository& inventory() { return c().read(inventoryRepositoryProvider); }

    Product good(const QString& name, double cost = 2.0, double stock = 0.0, NewProduct extra = {}) {
        extra.name = name;
        extra.tenantId = QStringLiteral("t1");
        extra.costPrice = cost;
        extra.unitPrice = cost * 2;
        const Product p = products().createProduct(extra);
        inventory().syncProductInventoryItem(p);
        if (stock > 0)
            c().read(stockServiceProvider).recordOpeningStock(p, stock, cost);
        return *products().getProduct(p.id);
    }

    // Takes `quantity` out of the product's stock for `reason`.
    void withdraw(const Product& p, double quantity, const QString& reason = QStringLiteral("damaged")) {
        c().read(stockServiceProvider)
            .adjustStock({.productId = p.id,
                          .direction = QStringLiteral("out"),
                          .reason = reason,
                          .tenantId = QStringLiteral("t1"),
                          .quantity = quantity});
    }

    // (account code, debit, credit) of every line the stock movements booked.
    std::vector<std::tuple<QString, double, double>> stockLines() {
        std::vector<std::tuple<QString, double, double>> out;
        for (const auto& r : database().select(QStringLiteral(
                 "SELECT a.code, l.debit, l.credit FROM transaction_lines l JOIN accounts a ON a.id = "
                 "l.account_id ORDER BY l.rowid")))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal());
        return out;
    }
};

} // namespace tamvoria::test
