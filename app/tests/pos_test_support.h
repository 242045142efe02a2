// Fixture of the counter's sale tests: the application's container over a
// fresh database of company "t1", with stocked products, customers and
// insurers made through the container's own services, the cart and the
// processor read from the container, and counts of what a sale writes.
#pragma once

#include "providers/pos_provider.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "services/fiscal_period_service.h"
#include "services/stock_service.h"
#include "tables/debt_payments.h"
#include "tables/invoice_lines.h"
#include "tables/invoices.h"
#include "tables/tenants.h"
#include "window_test_support.h"

namespace tamvoria::test {

class PosTest : public WindowTest {
  protected:
    const QString tenant = QStringLiteral("t1");

    // A stock good with `quantity` on hand, its opening booked at `cost`.
    std::shared_ptr<const Product> stocked(const QString& name, double price, double quantity = 100,
                                           double cost = 0.0, double taxRate = 0.0, NewProduct extra = {}) {
        extra.name = name;
        extra.tenantId = tenant;
        extra.unitPrice = price;
        extra.costPrice = cost;
        extra.taxRate = taxRate;
        auto& products = c().read(productRepositoryProvider);
        const Product made = products.createProduct(extra);
        c().read(stockServiceProvider).recordOpeningStock(made, quantity, cost);
        return std::make_shared<const Product>(*products.getProduct(made.id));
    }
    QString contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    std::optional<double> coverage = std::nullopt) {
        return c()
            .read(contactRepositoryProvider)
            .createContact({.tenantId = tenant, .name = name, .contactType = type, .defaultCoveragePercent = coverage})
            .id;
    }
    QString insurer(const QString& name, std::optional<double> coverage = std::nullopt) {
        return contact(name, QStringLiteral("insurer"), coverage);
    }
    // The company row, so the company currency is `currency`.
    void companyIn(const QString& currency) {
        AppDatabase& db = c().read(databaseProvider);
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, tenant)
                          .set(&Tenant::companyName, QStringLiteral("Corner Shop"))
                          .set(&Tenant::companyNameAr, QStringLiteral("متجر الزاوية"))
                          .set(&Tenant::phone, QStringLiteral("0912345678"))
                          .set(&Tenant::currency, currency)
                          .set(&Tenant::createdAt, clock.now())
                          .set(&Tenant::updatedAt, clock.now()));
        db.setSetting(QStringLiteral("current_tenant_id"), tenant);
    }
    void closeTheMonth() {
        auto& periods = c().read(fiscalPeriodServiceProvider);
        const FiscalPeriod p = periods.createPeriod(
            {.tenantId = tenant, .name = QStringLiteral("March"), .startDate = at(2025, 3, 1),
             .endDate = at(2025, 3, 31, 23, 59, 59)});
        periods.closePeriod(p.id);
    }

    PosCartNotifier& cart() { return c().read(posCartProvider); }
    PosSaleResult sell() {
        QFuture<PosSaleResult> sale = c().read(posSaleProcessorProvider).processSale();
        EXPECT_TRUE(waitUntil([&] { return sale.isFinished(); }));
        settle();
        return sale.result();
    }

    AppDatabase& db() { return c().read(databaseProvider); }
    int count(const QString& table) {
        return int(db().select(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0).toInt());
    }
    // Rows of every table a sale writes, to prove a refused sale wrote none.
    std::vector<int> writtenRows() {
        std::vector<int> rows;
        for (const char* table : {"invoices", "invoice_lines", "transactions", "transaction_lines", "debts",
                                  "debt_payments", "inventory_movements", "audit_logs"})
            rows.push_back(count(QString::fromLatin1(table)));
        return rows;
    }
    Invoice invoice(const QString& id) { return *db().invoices().selectOne(QStringLiteral("WHERE id = ?"), {id}); }
    std::vector<DebtPayment> paymentsOf(const std::optional<QString>& debtId) {
        return db().debtPayments().select(QStringLiteral("WHERE debt_id = ?"), {debtId.value_or(QString())});
    }
};

} // namespace tamvoria::test
