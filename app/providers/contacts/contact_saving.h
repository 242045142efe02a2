// Writes of the contact and debt screens that take more than one service
// call, run on the database worker: a new contact together with its opening
// debt (the previous balance) in one transaction, so a refused debt leaves no
// contact behind and saving again never makes a second one; and a payment on
// one debt, routed through the invoice that owns it. The screens hand in
// values they have already checked.
#pragma once

#include "repositories/contact_repository.h"

#include <QDateTime>

#include <optional>

namespace tamvoria {

class AppDatabase;
class DebtService;
class InvoiceRepository;
class InvoiceService;
struct NewManualPayment;

// The previous balance of a new contact, booked against opening balance equity.
struct OpeningDebtRequest {
    QString debtType; // "receivable" or "payable"
    double amount = 0.0;
    QString description;
    QDateTime debtDate;
    std::optional<QDateTime> dueDate;
};

// On the worker. The opening debt is recorded in the company's currency.
Contact createContactWithOpeningDebt(AppDatabase& db, ContactRepository& contacts, DebtService& debts,
                                     const NewContact& contact, const std::optional<OpeningDebtRequest>& opening);

// On the worker, in one transaction. A debt an invoice owns (the customer's
// share or the insurer's claim) is paid through the invoice with that debt as
// the target, so the invoice's paid amount and status follow; any other debt
// by hand.
void recordDebtPayment(AppDatabase& db, InvoiceRepository& invoices, InvoiceService& invoiceService,
                       DebtService& debts, const NewManualPayment& payment);

} // namespace tamvoria
