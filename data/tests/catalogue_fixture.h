// Fixture of the catalogue and stock tests: a fresh database, a clock that
// stands still, the product, inventory and stock-count repositories and the
// stock service over them (with an audit service), and readers of what the
// ledger booked, by account code.
#pragma once

#include "ledger_posting_fixture.h"
#include "repositories/account_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/fiscal_period_service.h"
#include "services/stock_service.h"
#include "tables/accounts.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <memory>

namespace tamvoria::test {

class CatalogueTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        audit = std::make_unique<AuditService>(*db, clock);
        products = std::make_unique<ProductRepository>(*db, clock, audit.get());
        inventory = std::make_unique<InventoryRepository>(*db, clock);
        counts = std::make_unique<StockCountRepository>(*db, clock);
        accounts = std::make_unique<AccountRepository>(*db, clock);
        transactions = std::make_unique<TransactionRepository>(*db, clock);
        stock = std::make_unique<StockService>(*db, clock, *inventory, *products, *accounts, *transactions,
                                               audit.get());
    }

    // A tracked stock good of company t1 with a generated code.
    NewProduct good(const QString& name, double cost = 0.0, double price = 0.0) {
        return {.name = name, .tenantId = tenant, .costPrice = cost, .unitPrice = price};
    }
    Product createGood(const QString& name, double cost = 0.0, double price = 0.0) {
        return products->createProduct(good(name, cost, price));
    }
    // A tracked good with its item and opening stock booked (so the bootstrap has run).
    Product stockedGood(const QString& name, double quantity, double cost) {
        const Product p = createGood(name, cost);
        stock->recordOpeningStock(p, quantity, cost);
        return *products->getProduct(p.id);
    }

    // An inventory item of company t1 with no product row behind it (an item of the older model).
    struct BareItem {
        double quantity = 0.0;
        double unitCost = 0.0;
        std::optional<double> reorderLevel{};
        bool isActive = true;
        bool trackStock = true;
    };
    InventoryItem bareItem(const QString& id, const BareItem& values) {
        InventoryItem i;
        i.id = id;
        i.tenantId = tenant;
        i.sku = id;
        i.name = id;
        i.quantity = values.quantity;
        i.unitCost = values.unitCost;
        i.reorderLevel = values.reorderLevel;
        i.isActive = values.isActive;
        i.trackStock = values.trackStock;
        i.createdAt = i.updatedAt = clock.now();
        db->inventoryItems().insert(i);
        return i;
    }

    // Posted balance of the company's account with this code on its normal side; 0 when it has none.
    double balanceOf(const QString& code, const QString& company = QStringLiteral("t1")) {
        const auto account =
            db->accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {company, code});
        return account ? db->calculateAccountBalance(account->id) : 0.0;
    }
    // (account code, debit, credit, line description) of an entry, in line order.
    std::vector<std::tuple<QString, double, double, QString>> linesOf(const QString& transactionId) {
        std::vector<std::tuple<QString, double, double, QString>> out;
        for (const auto& r : db->select(
                 QStringLiteral(
                     "SELECT a.code, l.debit, l.credit, COALESCE(l.description, '') FROM transaction_lines l "
                     "JOIN accounts a ON a.id = l.account_id WHERE l.transaction_id = ? ORDER BY "
                     "l.line_order"),
                 {transactionId}))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal(), r.at(3).toText());
        return out;
    }
    // Entries of the company's inventory journal, oldest first.
    std::vector<Transaction> inventoryEntries(const QString& company = QStringLiteral("t1")) {
        return db->transactions().select(
            QStringLiteral(
                "WHERE tenant_id = ? AND journal_id IN (SELECT id FROM journals WHERE code = 'IJ') "
                "ORDER BY transaction_number"),
            {company});
    }
    // Closes March 2025, the month the clock stands in, so every posting dated now is refused.
    void closeMarch() {
        FiscalPeriodService periods(*db, clock);
        const auto period = periods.createPeriod({.tenantId = tenant,
                                                  .name = QStringLiteral("March"),
                                                  .startDate = at(2025, 3, 1),
                                                  .endDate = at(2025, 3, 31)});
        periods.closePeriod(period.id);
    }
    qint64 rowCount(const QString& table) {
        return db->select(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0).toInt();
    }
    std::vector<AuditLog> auditRows(const QString& action) {
        return db->auditLogs().select(QStringLiteral("WHERE action = ? ORDER BY id"), {action});
    }
    // Lets a watch run until its latest result satisfies `holds` (commits
    // announced earlier may still be queued). The bound only ends a run that
    // never holds: an instrumented build on busy cores takes seconds for the
    // first query, so it is far above that.
    template <class W, class P> static bool settles(W& watch, P holds) {
        QSignalSpy spy(&watch, &QueryWatchBase::updated);
        QDeadlineTimer deadline(30000);
        while (!(watch.latest() && holds(*watch.latest()))) {
            if (deadline.hasExpired())
                return false;
            spy.wait(50);
        }
        return true;
    }
    // Whether the watch re-runs after `write`, once earlier announcements
    // have been delivered: waited for as long as a busy machine may take.
    template <class W, class F> static bool rerunsAfter(W& watch, F write) {
        QSignalSpy spy(&watch, &QueryWatchBase::updated);
        quiet(spy);
        const int before = spy.count();
        write();
        QDeadlineTimer deadline(30000);
        while (spy.count() == before && !deadline.hasExpired())
            spy.wait(50);
        return spy.count() > before;
    }
    // Whether the watch stays as it was for 300 ms after `write`, once earlier
    // announcements have been delivered (a busy machine may only make a
    // re-run that should not come late enough to be missed, never one that
    // was not).
    template <class W, class F> static bool staysAfter(W& watch, F write) {
        QSignalSpy spy(&watch, &QueryWatchBase::updated);
        quiet(spy);
        const int before = spy.count();
        write();
        spy.wait(300);
        return spy.count() == before;
    }
    // Until the watch has been quiet for a while: what earlier writes announced is in.
    static void quiet(QSignalSpy& spy) {
        while (spy.wait(250)) {
        }
    }

    FixedClock clock{at(2025, 3, 15, 10, 0)};
    const QString tenant = QStringLiteral("t1");
    std::unique_ptr<AuditService> audit;
    std::unique_ptr<ProductRepository> products;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<StockCountRepository> counts;
    std::unique_ptr<AccountRepository> accounts;
    std::unique_ptr<TransactionRepository> transactions;
    std::unique_ptr<StockService> stock;
};

} // namespace tamvoria::test
