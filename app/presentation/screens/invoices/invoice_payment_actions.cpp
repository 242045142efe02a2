// The stand-in payment actions.
#include "presentation/screens/invoices/invoice_payment_actions.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/snack_bar.h"

#include <QLocale>

namespace tamvoria {

namespace {

void paymentComesLater(QWidget* from) {
    if (from)
        SnackBar::show(
            from, {AppText::of(QLocale(), QStringLiteral(u"تُبنى هذه النافذة في مرحلة قادمة من التطبيق.")),
                   MessageTone::info, 4000});
}

} // namespace

void StandInInvoicePaymentActions::verifyBankakTransfer(QWidget* sheet, const Invoice& invoice) {
    calls << QStringLiteral("verify:") + invoice.id;
    paymentComesLater(sheet);
}

void StandInInvoicePaymentActions::recordPayment(QWidget* sheet, const Invoice& invoice) {
    calls << QStringLiteral("record:") + invoice.id;
    paymentComesLater(sheet);
}

void StandInInvoicePaymentActions::markAsPaid(QWidget* sheet, const Invoice& invoice) {
    calls << QStringLiteral("paid:") + invoice.id;
    paymentComesLater(sheet);
}

const ValueProvider<InvoicePaymentActions> invoicePaymentActionsProvider{
    "invoicePaymentActionsProvider", [](ProviderRef&) {
        return std::shared_ptr<InvoicePaymentActions>(std::make_shared<StandInInvoicePaymentActions>());
    }};

} // namespace tamvoria
