// Fixture of the invoice tests: company "t1" keeping its books in SDG, a clock
// standing at 15 March 2026 10:00, and the repositories, stock service and
// invoice service wired over one handle as the application wires them, with
// an audit service. Helpers make contacts, stocked goods and sales lines, and
// read back what was booked by account code, so each expectation reads like
// the journal.
#pragma once

#include "ledger_posting_fixture.h"
#include "parties_services_fixture.h"

#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/currency_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/invoice_repository.h"
#include "repositories/product_repository.h"
#include "services/audit_service.h"
#include "services/fiscal_period_service.h"
#include "services/invoice_service.h"
#include "services/stock_service.h"
#include "tables/accounts.h"
#include "tables/audit_logs.h"
#include "tables/debts.h"
#include "tables/tenants.h"

#include <memory>

namespace tamvoria::test {

// One journal line as the tests write it: account code, debit, credit.
using EntryLine = std::tuple<QString, double, double>;

class InvoiceTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        saveTenant(tenant, QStringLiteral("SDG"));
        audit = std::make_unique<AuditService>(*db, clock);
        accounts = std::make_unique<AccountRepository>(*db, clock);
        transactions = std::make_unique<TransactionRepository>(*db, clock);
        contacts = std::make_unique<ContactRepository>(*db, clock, audit.get());
        debts = std::make_unique<DebtRepository>(*db, clock, audit.get());
        products = std::make_unique<ProductRepository>(*db, clock, audit.get());
        inventory = std::make_unique<InventoryRepository>(*db, clock);
        invoices = std::make_unique<InvoiceRepository>(*db, clock);
        stock = std::make_unique<StockService>(*db, clock, *inventory, *products, *accounts, *transactions,
                                               audit.get());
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

    void saveTenant(const QString& id, const QString& currency) {
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, id)
                           .set(&Tenant::companyName, id)
                           .set(&Tenant::currency, currency)
                           .set(&Tenant::createdAt, at(2026, 1, 1))
                           .set(&Tenant::updatedAt, at(2026, 1, 1)));
    }

    Contact contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    const QString& company = QStringLiteral("t1")) {
        return contacts->createContact({.tenantId = company, .name = name, .contactType = type});
    }

    // A tracked stock good with `quantity` on hand at `cost`, its opening booked.
    Product good(const QString& name, double quantity, double cost, double price = 0.0) {
        const Product p =
            products->createProduct({.name = name, .tenantId = tenant, .costPrice = cost, .unitPrice = price});
        stock->recordOpeningStock(p, quantity, cost);
        return *products->getProduct(p.id);
    }
    Product serviceProduct(const QString& name) {
        return products->createProduct(
            {.name = name, .productType = QStringLiteral("service"), .tenantId = tenant});
    }
    Product product(const QString& id) { return *products->getProduct(id); }

    static InvoiceLineInput line(const std::optional<QString>& productId, double quantity, double price,
                                 double taxPercent = 0.0, const QString& description = QStringLiteral("item")) {
        return {.productId = productId,
                .description = description,
                .quantity = quantity,
                .unitPrice = price,
                .taxPercent = taxPercent};
    }

    // A sale of the fixture's customer in SDG, dated now, posted unless told otherwise.
    NewSalesInvoice sale(std::vector<InvoiceLineInput> lines, bool post = true) {
        return {.customerId = customer,
                .currency = QStringLiteral("SDG"),
                .invoiceDate = clock.now(),
                .lines = std::move(lines),
                .tenantId = tenant,
                .createAccountingEntry = post};
    }
    NewPurchaseInvoice purchase(const QString& supplierId, std::vector<InvoiceLineInput> lines, bool post = true) {
        return {.supplierId = supplierId,
                .createAccountingEntry = post,
                .currency = QStringLiteral("SDG"),
                .invoiceDate = clock.now(),
                .lines = std::move(lines),
                .tenantId = tenant};
    }
    Invoice pay(const Invoice& invoice, double amount, const QString& method = QStringLiteral("cash"),
                const InvoicePaymentOptions& options = {}) {
        return service->recordPayment(invoice.id, method, tenant, amount, options);
    }

    void recordRate(const QString& currency, double rate, const QDateTime& effective) {
        CurrencyRepository(*db, clock).recordRate({.effectiveDate = effective,
                                                   .fromCurrency = currency,
                                                   .tenantId = tenant,
                                                   .toCurrency = QStringLiteral("SDG"),
                                                   .rate = rate});
    }

    // Closes the company's books from start to end.
    void closePeriod(const QDateTime& start, const QDateTime& end) {
        FiscalPeriodService periods(*db, clock);
        const auto period = periods.createPeriod(
            {.tenantId = tenant, .name = QStringLiteral("closed"), .startDate = start, .endDate = end});
        periods.closePeriod(period.id);
    }

    Invoice invoice(const QString& id) {
        return *db->invoices().selectOne(QStringLiteral("WHERE id = ?"), {id});
    }
    Debt debt(const std::optional<QString>& id) { return *debts->getDebt(id.value()); }
    std::vector<InvoiceLine> linesOfInvoice(const QString& id) {
        return db->invoiceLines().select(QStringLiteral("WHERE invoice_id = ? ORDER BY line_order"), {id});
    }
    std::vector<InventoryMovement> movementsOf(const QString& invoiceId) {
        return db->inventoryMovements().select(QStringLiteral("WHERE invoice_id = ? ORDER BY rowid"), {invoiceId});
    }

    // The entry's lines in order, each with its account's code.
    std::vector<EntryLine> entryLines(const std::optional<QString>& entryId) {
        std::vector<EntryLine> out;
        for (const auto& r :
             db->select(QStringLiteral("SELECT a.code, l.debit, l.credit FROM transaction_lines l "
                                       "JOIN accounts a ON a.id = l.account_id "
                                       "WHERE l.transaction_id = ? ORDER BY l.line_order"),
                        {entryId.value()}))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal());
        return out;
    }
    QStringList entryTexts(const std::optional<QString>& entryId) {
        QStringList out;
        for (const auto& l : db->getTransactionLines(entryId.value()))
            out << l.description.value_or(QString());
        return out;
    }
    Transaction entry(const std::optional<QString>& id) {
        return *db->transactions().selectOne(QStringLiteral("WHERE id = ?"), {id.value()});
    }
    QString journalCodeOf(const std::optional<QString>& entryId) {
        return db->journals().selectOne(QStringLiteral("WHERE id = ?"), {entry(entryId).journalId})->code;
    }
    // Entries whose reference is this text, in the order written.
    std::vector<Transaction> entriesWithReference(const QString& reference) {
        return db->transactions().select(QStringLiteral("WHERE reference = ? ORDER BY rowid"), {reference});
    }

    // Posted balance of the company's account with this code, on its normal side.
    double balance(const QString& code) {
        const auto a =
            db->accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {tenant, code});
        return a ? db->calculateAccountBalance(a->id) : 0.0;
    }
    qint64 count(const QString& table) {
        return db->select(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInt();
    }
    std::vector<AuditLog> auditRows(const QString& action) {
        return db->auditLogs().select(QStringLiteral("WHERE action = ? ORDER BY rowid"), {action});
    }

    const QString tenant = QStringLiteral("t1");
    FixedClock clock{at(2026, 3, 15, 10, 0)};
    std::unique_ptr<AuditService> audit;
    std::unique_ptr<AccountRepository> accounts;
    std::unique_ptr<TransactionRepository> transactions;
    std::unique_ptr<ContactRepository> contacts;
    std::unique_ptr<DebtRepository> debts;
    std::unique_ptr<ProductRepository> products;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<InvoiceRepository> invoices;
    std::unique_ptr<StockService> stock;
    std::unique_ptr<InvoiceService> service;
    QString customer;
};

} // namespace tamvoria::test
