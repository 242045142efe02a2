// The line's amounts, identity and input record, and its field texts.
#include "providers/invoices/invoice_line_item.h"

#include "core/config/currencies.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"

#include <atomic>
#include <cmath>

namespace tamvoria {

namespace invoice_line_item_detail {

// Shared by every form of the process, never reset: two forms opened one
// after the other never give two lines the same field identities.
std::atomic<int> nextLineId{1};

} // namespace invoice_line_item_detail

InvoiceLineItem InvoiceLineItem::blank() {
    InvoiceLineItem line;
    line.id = invoice_line_item_detail::nextLineId.fetch_add(1);
    return line;
}

double InvoiceLineItem::lineTax() const {
    // Times the percent, then over 100, as the stored invoice computes it: a
    // tenth is no exact binary fraction, so 24 x 0.1 would carry noise.
    return (quantity * unitPrice - discountAmount) * taxPercent / 100.0;
}

double InvoiceLineItem::lineTotal() const {
    return quantity * unitPrice - discountAmount + lineTax();
}

double InvoiceLineItem::baseQuantity() const {
    return quantity * (saleUnitFactor > 0.0 ? saleUnitFactor : 1.0) * unitFactor;
}

bool InvoiceLineItem::isBlankForBulkReplace() const {
    return !productId && description.trimmed().isEmpty() && quantity == 1.0 && unitPrice == 0.0 &&
           discountAmount == 0.0 && taxPercent == 0.0;
}

QString InvoiceLineItem::fieldKey(const QString& name) const {
    return name + u'-' + QString::number(id) + u'-' + QString::number(revision);
}

bool InvoiceLineItem::discountExceedsGross() const {
    return discountAmount > quantity * unitPrice;
}

InvoiceLineInput InvoiceLineItem::toInput() const {
    return {.productId = productId,
            .description = description,
            .quantity = quantity,
            .unitPrice = unitPrice,
            .saleUnit = saleUnit,
            .saleUnitFactor = saleUnitFactor,
            .inventoryQuantity = baseQuantity(),
            .discountPercent = 0.0,
            .discountAmount = discountAmount,
            .taxPercent = taxPercent,
            .accountId = std::nullopt,
            .unitName = unitName,
            .unitFactor = unitFactor};
}

QString invoiceQuantityText(double quantity) {
    return numberAsTyped(quantity);
}

QString invoiceDiscountText(double discount, const QString& currency) {
    return discount == 0.0 ? QString() : moneyAsTyped(currency, discount);
}

QString formatInvoiceInput(double value, const QString& currency) {
    return formatFixedNumber(value, currencyFor(currency).decimals);
}

QString formatUnitFactor(double factor) {
    return numberAsTyped(factor);
}

QString formatSaleUnitLabel(const ProductSaleUnitOption& option) {
    if (option.isBase)
        return option.unit;
    return option.unit + QStringLiteral(" (") + formatDisplayNumber(option.factor, 4) + u')';
}

QString formatExchangeRate(double rate) {
    return formatDisplayNumber(rate, 6);
}

double parseInvoiceNumber(const QString& text, double fallback) {
    return tryParsePlainDecimal(text).value_or(fallback);
}

} // namespace tamvoria
