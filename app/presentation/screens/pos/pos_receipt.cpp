// The receipt's inputs.
#include "presentation/screens/pos/pos_receipt.h"

#include "core/config/currencies.h"
#include "decimal_utils/money_units.h"

namespace tamvoria {

// Merges the stored invoice, the sold cart and the optional company into one receipt input.
// Amounts, number and notes come from the invoice, while the payment method and insurer's name
// come from the cart. The item lines are built before the totals, because printedTotals works from
// them.
PosReceiptPdfInput posReceiptInput(const InvoiceWithLines& sale, const std::optional<Tenant>& company,
                                   const PosCartState& soldCart,
                                   const std::function<QString(const QString&)>& unitLabel) {
    const Invoice& invoice = sale.invoice;
    const bool cash = soldCart.paymentMethod() == pos_payment::cash;
    // Stays empty for a non-cash sale with nothing paid. A cash sale with no amount entered in the
    // cart falls back to the invoice's paid amount.
    std::optional<double> received;
    if (cash)
        received = soldCart.amountReceived() > 0.0 ? soldCart.amountReceived() : invoice.paidAmount;
    else if (invoice.paidAmount > 0.0)
        received = invoice.paidAmount;
    // The same change the checkout showed: against the due at the invoice currency's decimals.
    const double change = soldCart.change(currencyFor(invoice.currency).decimals);

    PosReceiptPdfInput input;
    input.amountReceived = received;
    if (company) {
        input.businessName = company->companyName;
        input.businessNameAr = company->companyNameAr;
        input.businessPhone = company->phone;
    }
    // Change is left unset for other payment methods and when nothing is handed back.
    if (cash && change > 0.0)
        input.change = change;
    // The insurer's part only for a sale the invoice itself splits with an insurer.
    const bool insured = invoice.insurerContactId && invoice.insuranceCoverageAmount.value_or(0.0) > 0.0;
    if (insured)
        input.claimReference = invoice.claimReference;
    input.currency = invoice.currency;
    // The contact loaded with the sale wins; the cart's name is used only when there is none.
    input.customerName = sale.contact ? std::optional<QString>(sale.contact->name) : soldCart.customerName();
    input.date = invoice.invoiceDate;
    if (insured) {
        input.insuranceCoverage = invoice.insuranceCoverageAmount;
        input.patientCopay = invoice.patientCopayAmount;
        input.insurerName = soldCart.insurerName();
    }
    input.invoiceNumber = invoice.invoiceNumber;
    // One number of decimals, taken from the invoice's currency, serves both the item lines and
    // the totals, so they are worked out at the same precision.
    const int decimals = currencyDecimals(invoice.currency);
    input.items = invoiceItemsFromLines(sale.lines, decimals, unitLabel);
    input.notes = invoice.notes;
    input.paymentMethod = soldCart.paymentMethod();
    // The lines before any discount, the discounts once, the total charged.
    const PrintedTotals printed = printedTotals(input.items, invoice.taxAmount, invoice.totalAmount, decimals);
    input.subtotal = printed.subtotal;
    input.discount = printed.discount;
    input.tax = printed.tax;
    input.total = printed.total;
    return input;
}

QString posReceiptFileName(const QString& invoiceNumber) {
    return QStringLiteral("إيصال_") + invoiceNumber + QStringLiteral(".pdf");
}

} // namespace tamvoria
