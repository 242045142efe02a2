// Fixture of the invoice tests: the parties fixture (company "t1" in SDG, the
// clock at 15 March 2026 10:00, the audit service, contacts and debts, readers
// of entries by account code) with the catalogue, the stock service and the
// invoice service wired over the same handle as the application wires them.
// Helpers make stocked goods, sales lines, sales and purchases.
#pragma once

#include "parties_services_fixture.h"

#include "repositories/inventory_repository.h"
#include "repositories/invoice_repository.h"
#include "repositories/product_repository.h"
#include "services/invoice_service.h"
#include "services/stock_service.h"

#include <memory>

namespace tamvoria::test {

// Tests derive from this class and call the invoice service through it, then check the result with
// readers that go straight to the tables. The helpers fill in the company, customer, currency and
// date, so a test states only what it is about.
class InvoiceTest : public PartiesServicesTest {
  protected:
    void SetUp() override {
        PartiesServicesTest::SetUp();
        // Order matters here: the stock service takes references to the two repositories made
        // before it, and the invoice service to all three, so each must exist before it is
        // dereferenced.
        products = std::make_unique<ProductRepository>(*db, clock, audit.get());
        inventory = std::make_unique<InventoryRepository>(*db, clock);
        invoices = std::make_unique<InvoiceRepository>(*db, clock);
        stock = std::make_unique<StockService>(*db, clock, *inventory, *products, *accounts, *transactions,
                                               audit.get());
        // The debts repository and the audit service are passed as pointers, the other
        // repositories as references.
        service = std::make_unique<InvoiceService>(*db, clock,
                                                   InvoiceServiceRepositories{.accounts = *accounts,
                                                                              .contacts = *contacts,
                                                                              .debts = debts.get(),
                                                                              .inventory = *inventory,
                                                                              .invoices = *invoices,
                                                                              .products = *products,
                                                                              .transactions = *transactions},
                                                   audit.get());
        customer = contact(QStringLiteral("Customer")).id;
    }

    // A tracked stock good with `quantity` on hand at `cost`, its opening booked.
    Product good(const QString& name, double quantity, double cost, double price = 0.0) {
        const Product p = products->createProduct(
            {.name = name, .tenantId = tenant, .costPrice = cost, .unitPrice = price});
        // The product is created with a cost but no quantity; this call puts the stock on hand and
        // books its value. For 10 at 30 that is 300.
        stock->recordOpeningStock(p, quantity, cost);
        // The copy made above predates the opening, so the product is read again to return the
        // current quantity.
        return *products->getProduct(p.id);
    }
    Product serviceProduct(const QString& name) {
        return products->createProduct(
            {.name = name, .productType = QStringLiteral("service"), .tenantId = tenant});
    }
    // Reads afresh on each call, as a copy taken before a sale keeps its old quantity. The id must
    // exist, because the result is dereferenced unchecked.
    Product product(const QString& id) { return *products->getProduct(id); }

    static InvoiceLineInput line(const std::optional<QString>& productId, double quantity, double price,
                                 double taxPercent = 0.0,
                                 const QString& description = QStringLiteral("item")) {
        // Discounts and unit factors keep their defaults; tests that need them set them on the
        // returned line.
        return {.productId = productId,
                .description = description,
                .quantity = quantity,
                .unitPrice = price,
                .taxPercent = taxPercent};
    }

    // A sale of the fixture's customer in SDG, dated now, posted unless told otherwise.
    NewSalesInvoice sale(std::vector<InvoiceLineInput> lines, bool post = true) {
        // The date is read from the clock when this is called, so moving the clock later does not
        // change an input already built. No exchange rate is set, which leaves its choice to the
        // service.
        return {.customerId = customer,
                .currency = QStringLiteral("SDG"),
                .invoiceDate = clock.now(),
                .lines = std::move(lines),
                .tenantId = tenant,
                .createAccountingEntry = post};
    }
    NewPurchaseInvoice purchase(const QString& supplierId, std::vector<InvoiceLineInput> lines,
                                bool post = true) {
        return {.supplierId = supplierId,
                .createAccountingEntry = post,
                .currency = QStringLiteral("SDG"),
                .invoiceDate = clock.now(),
                .lines = std::move(lines),
                .tenantId = tenant};
    }
    Invoice pay(const Invoice& invoice, double amount, const QString& method = QStringLiteral("cash"),
                const InvoicePaymentOptions& options = {}) {
        // Only the id of the passed invoice is used, so an older copy will do. That copy is not
        // updated; the returned one holds the new state.
        return service->recordPayment(invoice.id, method, tenant, amount, options);
    }

    Invoice invoice(const QString& id) {
        return *db->invoices().selectOne(QStringLiteral("WHERE id = ?"), {id});
    }
    using PartiesServicesTest::debt;
    // Takes the optional link straight from an invoice. A missing link throws here and fails the
    // test, instead of reading some other row.
    Debt debt(const std::optional<QString>& id) { return PartiesServicesTest::debt(id.value()); }
    std::vector<InvoiceLine> linesOfInvoice(const QString& id) {
        // Sorting by line order lets tests address a stored line by its position in the input.
        return db->invoiceLines().select(QStringLiteral("WHERE invoice_id = ? ORDER BY line_order"), {id});
    }
    std::vector<InventoryMovement> movementsOf(const QString& invoiceId) {
        // Row id order is the order of writing, so the balances of successive movements can be
        // followed from one to the next.
        return db->inventoryMovements().select(QStringLiteral("WHERE invoice_id = ? ORDER BY rowid"),
                                               {invoiceId});
    }

    // The readers of entries, also for the entry link of an invoice or payment.
    using PartiesServicesTest::entry;
    using PartiesServicesTest::journalCodeOf;
    using PartiesServicesTest::linesOf;
    using PartiesServicesTest::lineTextsOf;
    Transaction entry(const std::optional<QString>& id) { return PartiesServicesTest::entry(id.value()); }
    std::vector<Line> linesOf(const std::optional<QString>& id) {
        // The overload would hide the base version taking a plain id, which is why the using
        // declarations above bring that one back in.
        return PartiesServicesTest::linesOf(id.value());
    }
    QStringList lineTextsOf(const std::optional<QString>& id) {
        return PartiesServicesTest::lineTextsOf(id.value());
    }
    QString journalCodeOf(const std::optional<QString>& id) {
        return PartiesServicesTest::journalCodeOf(id.value());
    }
    // Entries whose reference is this text, in the order written.
    std::vector<Transaction> entriesWithReference(const QString& reference) {
        return db->transactions().select(QStringLiteral("WHERE reference = ? ORDER BY rowid"), {reference});
    }
    std::vector<AuditLog> auditRowsOfAction(const QString& action) {
        // Rows come in the order written, so the last element is the latest action of that kind.
        return db->auditLogs().select(QStringLiteral("WHERE action = ? ORDER BY rowid"), {action});
    }

    const QString tenant = QStringLiteral("t1");
    std::unique_ptr<ProductRepository> products;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<InvoiceRepository> invoices;
    // Members are destroyed in reverse order, so the two services go before the repositories they
    // refer to. Keep them declared after those.
    std::unique_ptr<StockService> stock;
    std::unique_ptr<InvoiceService> service;
    QString customer;
};

} // namespace tamvoria::test
