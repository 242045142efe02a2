// Rounding, conversion and the prices of the invoice form.
#include "providers/invoices/invoice_money.h"

#include "core/config/currencies.h"
#include "decimal_utils/decimal_parse.h"
#include "services/pricing.h"

#include <algorithm>
#include <cmath>

namespace tamvoria {

// Holds the arithmetic behind the form's amounts: a price is first worked out in the company
// currency and then taken through fromBase, while convertAmount moves an amount already on the
// form to a new rate. Both conversions end in roundToCurrency, which scales by this power of ten.
double pow10ByMultiplication(int decimals) {
    double f = 1.0;
    for (int i = 0; i < decimals; ++i)
        f *= 10.0;
    return f;
}

double roundToCurrency(double value, const QString& currency) {
    // With 2 decimals f is 100: 0.125 becomes 12.5, rounds to 13 and returns as 0.13; -0.125 gives
    // -0.13.
    const double f = pow10ByMultiplication(currencyFor(currency).decimals);
    return std::round(value * f) / f; // std::round takes halves away from zero
}

double InvoicePricing::fromBase(double amount) const {
    // The test on rate prevents a division by zero. An amount passed through unchanged is not
    // rounded either.
    if (isForeign() && rate > 0.0)
        return roundToCurrency(amount / rate, currency);
    return amount;
}

double InvoicePricing::defaultPrice(const Product& product, const std::optional<ProductUnit>& unit) const {
    const double base =
        isSales ? salePriceFor(product, priceLevel, unit) : product.costPrice * (unit ? unit->factor : 1.0);
    return fromBase(base);
}

double InvoicePricing::saleUnitPrice(const Product& product, const ProductSaleUnitOption& option) const {
    if (option.isBase)
        return defaultPrice(product);
    return fromBase(isSales ? option.price : product.costPrice * option.factor);
}

double convertAmount(double amount, double oldRate, double newRate, const QString& newCurrency) {
    // Goes by way of the company currency: 10 at rate 600 is 6000, which at rate 500 is 12.
    return roundToCurrency(amount * oldRate / newRate, newCurrency);
}

double coveragePercentOf(const QString& text) {
    return std::clamp(tryParsePlainDecimal(text.trimmed()).value_or(0.0), 0.0, 100.0);
}

QString normalizeInvoiceType(const QString& type) {
    return type == QStringLiteral("sale") ? QStringLiteral("sales") : type;
}

} // namespace tamvoria
