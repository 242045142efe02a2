// The three payment actions of the invoice details: record a payment, mark the
// invoice paid, and take a bank-app transfer through the transfer verifier.
// The details sheet reaches them through this interface (tests may replace it
// in the container); each acts after a wait only while the sheet is shown, and
// the bank-app follow-up shows its message over the screen under the sheet.
#pragma once

#include "providers/provider_kinds.h"
#include "tables/invoices.h"

#include <QFuture>

namespace tamvoria {

class InvoiceDetailsSheet;

class InvoicePaymentActions {
  public:
    virtual ~InvoicePaymentActions() = default;
    virtual QFuture<void> verifyBankakTransfer(InvoiceDetailsSheet* sheet, Invoice invoice) = 0;
    virtual QFuture<void> recordPayment(InvoiceDetailsSheet* sheet, Invoice invoice) = 0;
    virtual QFuture<void> markAsPaid(InvoiceDetailsSheet* sheet, Invoice invoice) = 0;
};

// The product's actions, over the sheet's container and router.
class SheetInvoicePaymentActions final : public InvoicePaymentActions {
  public:
    QFuture<void> verifyBankakTransfer(InvoiceDetailsSheet* sheet, Invoice invoice) override;
    QFuture<void> recordPayment(InvoiceDetailsSheet* sheet, Invoice invoice) override;
    QFuture<void> markAsPaid(InvoiceDetailsSheet* sheet, Invoice invoice) override;
};

extern const ValueProvider<InvoicePaymentActions> invoicePaymentActionsProvider;

} // namespace tamvoria
