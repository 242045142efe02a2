// The three payment actions of the invoice details: check a bank-app transfer,
// record a payment, mark the invoice paid. The details sheet reaches them
// through this interface; until the payment screens are built the container
// gives a stand-in that records each call and says the action comes later.
#pragma once

#include "providers/provider_kinds.h"
#include "tables/invoices.h"

class QWidget;

namespace tamvoria {

class InvoicePaymentActions {
  public:
    virtual ~InvoicePaymentActions() = default;
    // Each works over the window of `sheet` (the details sheet, which it may close).
    virtual void verifyBankakTransfer(QWidget* sheet, const Invoice& invoice) = 0;
    virtual void recordPayment(QWidget* sheet, const Invoice& invoice) = 0;
    virtual void markAsPaid(QWidget* sheet, const Invoice& invoice) = 0;
};

class StandInInvoicePaymentActions final : public InvoicePaymentActions {
  public:
    void verifyBankakTransfer(QWidget* sheet, const Invoice& invoice) override;
    void recordPayment(QWidget* sheet, const Invoice& invoice) override;
    void markAsPaid(QWidget* sheet, const Invoice& invoice) override;

    // "verify", "record" or "paid", then ":" and the invoice id, in call order.
    QStringList calls;
};

extern const ValueProvider<InvoicePaymentActions> invoicePaymentActionsProvider;

} // namespace tamvoria
