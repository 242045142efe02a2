// The two dialogs of an invoice payment: the payment dialog, which checks the
// typed amount against the chosen payer and then runs the caller's write while
// it stays open, and the payer choice of an insured sale with two open parts.
#pragma once

#include "services/invoice_service_types.h"

#include <QFuture>
#include <QLocale>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tamvoria {

struct PaymentDialogInput {
    QString currency;
    // The whole invoice's remaining amount: the dialog always shows it.
    double invoiceRemaining = 0.0;
    std::vector<InvoiceReceivableTarget> targets;
    QLocale locale = QLocale(QLocale::Arabic);
};

// Writes the payment of `amount` on `debtId` (none: let the service choose).
using PaymentWrite = std::function<QFuture<void>(double amount, std::optional<QString> debtId)>;

// Opens "تسجيل دفعة" over `over`. On "تأكيد" it checks the amount, the payer
// and the amount against that payer in that order, then runs `write` with the
// buttons off; a failure is shown in the dialog, which keeps its input. Ends
// true once a write succeeded (the dialog then closes), false when cancelled.
QFuture<bool> askInvoicePayment(QWidget* over, PaymentDialogInput input, PaymentWrite write);

// The payer of an insured sale: none for an empty list or when cancelled, the
// one entry without a dialog, else the entry chosen in "اختر الجهة الدافعة",
// each offered with what it owes in the invoice's `currency`. With an amount,
// "تأكيد" refuses a payer whose remaining is below it.
QFuture<std::optional<InvoiceReceivableTarget>>
pickReceivableTarget(QWidget* over, QLocale locale, QString currency,
                     std::vector<InvoiceReceivableTarget> targets, std::optional<double> amount);

} // namespace tamvoria
