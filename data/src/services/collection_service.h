// CollectionService: one amount received from a customer (or paid to a
// vendor) spread over that contact's open debts of one kind, oldest first.
// A debt that an invoice owns is paid through the invoice; any other through
// a manual payment. Also the open debts and their totals per currency, for
// the collection dialog.
#pragma once

#include "tables/debts.h"

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;
class DebtService;
class InvoicePaymentRecorder;

// Arguments of CollectionService::collect. The amount is in the debts'
// currency; without a currency the contact's open debts must all be in one.
struct Collection {
    QString tenantId{};
    QString contactId{};
    QString debtType{}; // "receivable" to collect, "payable" to pay
    double amount = 0.0;
    std::optional<QString> currency{};
    std::optional<double> exchangeRate{};
    QString paymentMethod{};
};

// One debt that received part of a collection, in the order paid.
struct AppliedPayment {
    std::optional<QString> invoiceNumber; // the owning invoice's number, none for a manual debt
    bool operator==(const AppliedPayment&) const = default;
};

// The open remaining amount of a contact in one currency, unconverted.
struct CurrencyTotal {
    QString currency;
    double total = 0.0;
    bool operator==(const CurrencyTotal&) const = default;
};

class CollectionService {
  public:
    CollectionService(AppDatabase& db, InvoicePaymentRecorder& invoices, DebtService& debts);

    // All parts are booked in one transaction, or none.
    std::vector<AppliedPayment> collect(const Collection& collection);
    // Live debts of the contact and type, neither paid nor cancelled, with more
    // than 0.0001 remaining; oldest debt date first, then oldest created.
    std::vector<Debt> openDebts(const QString& tenantId, const QString& contactId, const QString& debtType,
                                const std::optional<QString>& currency = std::nullopt);
    // Remaining amounts of the open debts per currency, currencies in the order
    // the oldest-first debts meet them.
    std::vector<CurrencyTotal> totalsByCurrency(const QString& tenantId, const QString& contactId,
                                                const QString& debtType);

  private:
    AppDatabase& _db;
    InvoicePaymentRecorder& _invoices;
    DebtService& _debts;
};

} // namespace tamvoria
