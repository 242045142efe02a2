// Line amounts, base quantities and sales-return lines.
#include "tables/invoice_line_rules.h"

#include "database/database_errors.h"
#include "decimal_utils/money_units.h"

namespace tamvoria {

// Turns quantities, prices and percentages into line amounts, invoice totals and return lines.
// Amounts stay unrounded while they are computed and summed; rounding comes at the end, on the
// header sums and on each stored line total. An invoice runs from lineAmounts through
// invoiceTotals, a return from salesReturnLine through salesReturnTotals, and both finish in
// invoiceTotalsOf so they round alike. Since line totals are rounded one by one, their sum can
// differ slightly from the header total.
LineAmounts lineAmounts(double quantity, double unitPrice, double discountPercent, double discountAmount,
                        double taxPercent) {
    LineAmounts a;
    a.gross = quantity * unitPrice;
    // The percentage applies to the full gross and the fixed amount is added after it. For 3 x 10
    // with 10 percent, an amount of 2 and 15 percent tax: gross 30, discount 3 + 2 = 5, tax 25 x
    // 0.15 = 3.75, total 28.75.
    a.discount = a.gross * discountPercent / 100.0 + discountAmount;
    a.tax = (a.gross - a.discount) * taxPercent / 100.0;
    return a;
}

LineAmounts lineAmounts(const InvoiceLine& line) {
    return lineAmounts(line.quantity, line.unitPrice, line.discountPercent, line.discountAmount,
                       line.taxPercent);
}

double InvoiceTotals::total() const {
    // Rounded again because adding and subtracting already rounded doubles can leave a binary
    // remainder.
    return toCurrencyUnit(subtotal - discount + tax, decimals);
}

InvoiceTotals invoiceTotalsOf(double gross, double discount, double tax, int decimals) {
    return {.subtotal = toCurrencyUnit(gross, decimals),
            .discount = toCurrencyUnit(discount, decimals),
            .tax = toCurrencyUnit(tax, decimals),
            .decimals = decimals};
}

double storedLineTotal(const LineAmounts& amounts, int decimals) {
    return toCurrencyUnit(amounts.total(), decimals);
}

InvoiceTotals invoiceTotals(const std::vector<InvoiceLine>& lines, int decimals) {
    double gross = 0.0, discount = 0.0, tax = 0.0;
    for (const InvoiceLine& line : lines) {
        const auto refuse = [&] {
            throw AppException(QStringLiteral("الخصم أكبر من قيمة البند: ") + line.description);
        };
        // Checked on its own because a negative amount lowers the discount and would pass the
        // upper limit below.
        if (line.discountAmount < 0.0)
            refuse();
        const LineAmounts a = lineAmounts(line);
        // The tolerance absorbs floating-point noise: on a gross of 10, a discount of 10.00005
        // passes and 10.001 is refused.
        if (a.discount > a.gross + 0.0001)
            refuse();
        // The unrounded parts are summed. Two lines with a tax of 0.004 each give 0.008, which
        // rounds to 0.01 at two decimals; rounding each line first would give 0.
        gross += a.gross;
        discount += a.discount;
        tax += a.tax;
    }
    return invoiceTotalsOf(gross, discount, tax, decimals);
}

double saleUnitFactorOf(const InvoiceLine& line) {
    return line.saleUnitFactor.value_or(1.0);
}

double inventoryQuantityFor(double quantity, const std::optional<double>& saleUnitFactor, double unitFactor) {
    // Both factors multiply: 2 sold with a sale-unit factor of 10 and a unit factor of 3 move 60
    // base units.
    return quantity * saleUnitFactor.value_or(1.0) * unitFactor;
}

double baseQuantityOf(const InvoiceLine& line) {
    // Tests for presence, not value, so a stored 0 is returned as 0 and does not fall back to the
    // formula.
    if (line.inventoryQuantity)
        return *line.inventoryQuantity;
    return inventoryQuantityFor(line.quantity, line.saleUnitFactor, line.unitFactor);
}

bool isPackagingUnit(const std::optional<QString>& unitName, const std::optional<double>& factor) {
    return unitName && !unitName->trimmed().isEmpty() && factor && *factor > 1.0;
}

bool fitsReturnableQuantity(double requested, double soldQuantity, double alreadyReturned) {
    // With 5 sold and 2 already returned, 3.00005 still fits and 3.01 does not.
    return requested <= soldQuantity - alreadyReturned + 0.0001;
}

SalesReturnLine salesReturnLine(const InvoiceLine& sold, double returnedQuantity, const QString& id,
                                const QString& returnInvoiceId, qint64 lineOrder, int decimals) {
    // A sold line of quantity 0 has nothing to return; its ratio is 0 rather than a division by zero.
    const double ratio = sold.quantity != 0.0 ? returnedQuantity / sold.quantity : 0.0;
    const LineAmounts whole = lineAmounts(sold);

    SalesReturnLine out;
    out.returned.gross = whole.gross * ratio;
    out.returned.discount = whole.discount * ratio;
    // Equals the sold line's tax x ratio, because the tax is proportional to the net.
    out.returned.tax = whole.net() * sold.taxPercent / 100.0 * ratio;

    InvoiceLine& line = out.line;
    line.id = id;
    line.invoiceId = returnInvoiceId;
    line.itemId = sold.itemId;
    line.description = sold.description;
    line.quantity = returnedQuantity;
    line.unitPrice = sold.unitPrice;
    line.saleUnit = sold.saleUnit;
    line.saleUnitFactor = sold.saleUnitFactor;
    // When the sold line has no stored quantity the return line has none either, and
    // baseQuantityOf then derives it from the returned quantity and the copied factors.
    if (sold.inventoryQuantity)
        line.inventoryQuantity = *sold.inventoryQuantity * ratio;
    line.discountPercent = sold.discountPercent;
    // Only the fixed amount is scaled; the percentage already shrinks with the gross. Returning 1
    // of 4 sold at 10 with 10 percent and an amount of 2: the whole discount is 6, a quarter is
    // 1.5, which is 10 percent of 10 plus 0.5.
    line.discountAmount = sold.discountAmount * ratio;
    line.unitName = sold.unitName;
    line.unitFactor = sold.unitFactor;
    line.taxPercent = sold.taxPercent;
    // Uses the unrounded returned parts, so the sold line's own rounding is not carried into the
    // return.
    line.lineTotal = storedLineTotal(out.returned, decimals);
    line.lineOrder = lineOrder;
    line.returnOfLineId = sold.id;
    return out;
}

SalesReturnTotals salesReturnTotals(const std::vector<SalesReturnLine>& lines, int decimals) {
    double gross = 0.0, discount = 0.0, tax = 0.0;
    for (const auto& l : lines) {
        gross += l.returned.gross;
        discount += l.returned.discount;
        tax += l.returned.tax;
    }
    const InvoiceTotals rounded = invoiceTotalsOf(gross, discount, tax, decimals);
    SalesReturnTotals t;
    t.subtotal = rounded.subtotal;
    t.discount = rounded.discount;
    t.tax = rounded.tax;
    t.net = toCurrencyUnit(rounded.subtotal - rounded.discount, decimals);
    t.total = rounded.total();
    return t;
}

} // namespace tamvoria
