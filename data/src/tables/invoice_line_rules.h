// Line arithmetic of invoice lines: gross, discount, tax and total of a line,
// the header figures summed from the lines, the quantity a line moves in the
// product's base unit, and the lines of a sales return taken pro rata from the
// sold lines. Unit factors come in as plain values; nothing here reads products.
#pragma once

#include "tables/invoice_lines.h"

#include <vector>

namespace tamvoria {

// Amounts of one line in the invoice currency, unrounded:
// gross = quantity x price; discount = gross x percent / 100 + amount;
// tax = (gross - discount) x tax percent / 100; total = gross - discount + tax.
struct LineAmounts {
    double gross = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double net() const { return gross - discount; }
    double total() const { return gross - discount + tax; }
};

LineAmounts lineAmounts(double quantity, double unitPrice, double discountPercent, double discountAmount,
                        double taxPercent);
LineAmounts lineAmounts(const InvoiceLine& line);

// Header figures of a set of lines, kept to the currency's smallest unit:
// subtotal, discount and tax are each the lines' sum rounded half away from
// zero to the currency's decimals, and the total is what those three make, so
// the figures add up as shown and every screen, document, entry and debt of
// the invoice carries the same total.
struct InvoiceTotals {
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    int decimals = 2;
    double total() const;
};

// The rounding of the sums above; the one rule the counter's cart and the
// invoice form follow as well.
InvoiceTotals invoiceTotalsOf(double gross, double discount, double tax, int decimals);

// Throws AppException("الخصم أكبر من قيمة البند: " + description) at the first
// line whose discount amount is negative or whose discount exceeds its gross by
// more than 0.0001. Nothing else is checked: negative quantities and prices pass.
InvoiceTotals invoiceTotals(const std::vector<InvoiceLine>& lines, int decimals);

// A line's total as stored: gross - discount + tax at the currency's decimals.
double storedLineTotal(const LineAmounts& amounts, int decimals);

// A stored sale-unit factor; older rows have none, which reads as 1.
double saleUnitFactorOf(const InvoiceLine& line);
// quantity x sale-unit factor (none reads as 1) x unit factor.
double inventoryQuantityFor(double quantity, const std::optional<double>& saleUnitFactor, double unitFactor);
// The quantity a line moves in the base unit: its stored inventory quantity,
// or the formula above for rows that carry none.
double baseQuantityOf(const InvoiceLine& line);

// A dispensing or pack unit is a packaging unit only with a non-blank name and
// a factor above 1.
bool isPackagingUnit(const std::optional<QString>& unitName, const std::optional<double>& factor);

// ---- sales returns ------------------------------------------------------------

// Whether `requested` fits what is left of a sold line, with a 0.0001 tolerance.
bool fitsReturnableQuantity(double requested, double soldQuantity, double alreadyReturned);

// A return line and its unrounded parts, kept for the return's header figures.
struct SalesReturnLine {
    InvoiceLine line;
    LineAmounts returned; // the sold line's gross, discount and tax x ratio
};

// The line returning `returnedQuantity` of `sold`, with ratio = returned / sold
// quantity: item, description, price, units, discount percent and tax percent
// copied; discount amount and inventory quantity (none stays none) x ratio;
// line total the sold line's total x ratio at the currency's decimals; pointing
// to the sold line. id, invoiceId and lineOrder are the caller's.
SalesReturnLine salesReturnLine(const InvoiceLine& sold, double returnedQuantity, const QString& id,
                                const QString& returnInvoiceId, qint64 lineOrder, int decimals);

// A return's header figures at the currency's decimals: subtotal, discount and
// tax from the summed parts as invoiceTotalsOf rounds them; net = subtotal -
// discount; total = net + tax.
struct SalesReturnTotals {
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double net = 0.0;
    double total = 0.0;
};
SalesReturnTotals salesReturnTotals(const std::vector<SalesReturnLine>& lines, int decimals);

} // namespace tamvoria
