// InvoicePaymentRecorder: the invoice payment as the collection of a
// contact's debts needs it. A debt that an invoice owns is paid through the
// invoice, so that the invoice's paid amount and status follow; the invoice
// service is the one implementation in the product.
#pragma once

#include "tables/invoices.h"

namespace tamvoria {

// The named arguments of an invoice payment.
struct InvoicePaymentOptions {
    // The rate of the payment day the user confirmed; otherwise the stored rate.
    std::optional<double> exchangeRate{};
    std::optional<QString> notes{};
    std::optional<QString> reference{};
    // Which of the invoice's debts the payment settles (the customer's or the
    // insurer's claim).
    std::optional<QString> targetDebtId{};
    // The day the money changed hands when it was earlier than the record (a
    // payment carried over from a corrected invoice); the entry is dated now.
    std::optional<QDateTime> paymentDate{};
};

class InvoicePaymentRecorder {
  public:
    virtual ~InvoicePaymentRecorder() = default;

    // Posts the payment's entry in the cash receipts journal, records it on the
    // settled debt, raises the invoice's paid amount and returns the updated
    // invoice, in one transaction (a nested one inside a caller's). The amount
    // is in the invoice currency. Refusals carry the Arabic text for the user.
    virtual Invoice recordPayment(const QString& invoiceId, const QString& paymentMethod,
                                  const QString& tenantId, double amount,
                                  const InvoicePaymentOptions& options) = 0;
};

} // namespace tamvoria
