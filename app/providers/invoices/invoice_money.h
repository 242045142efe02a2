// The invoice form's money rules that need no state: rounding to a currency's
// decimals, moving an amount from the company currency into the invoice
// currency, the price of a product for the form's type and the customer's
// price level, and reading the coverage percent. Product prices and costs are
// in the company currency; everything on the form is in the invoice currency.
#pragma once

#include "core/utils/product_packaging_utils.h"
#include "tables/product_units.h"
#include "tables/products.h"

#include <optional>

namespace tamvoria {

// 10 to the power `decimals`, built by multiplying 1 by 10 that many times.
double pow10ByMultiplication(int decimals);
// Half away from zero to the decimals of `currency` (2 for a code the table
// does not list).
double roundToCurrency(double value, const QString& currency);

// What the form's prices are worked out against.
struct InvoicePricing {
    bool isSales = true;
    QString priceLevel = QStringLiteral("retail");
    QString currency = QStringLiteral("SDG");
    QString companyCurrency = QStringLiteral("SDG");
    // Company-currency units per invoice-currency unit; 1 in the company
    // currency, 0 while a foreign rate is missing.
    double rate = 1.0;

    bool isForeign() const { return currency != companyCurrency; }
    // A company-currency amount in the invoice currency, rounded to its
    // decimals; unchanged without a usable foreign rate.
    double fromBase(double amount) const;
    // A unit's price: the level's sale price for a sale, the cost times the
    // unit's factor for a purchase.
    double defaultPrice(const Product& product, const std::optional<ProductUnit>& unit = std::nullopt) const;
    // A packaging option's price: the base option as defaultPrice, the others
    // at the option's price (sale) or the cost times its factor (purchase).
    double saleUnitPrice(const Product& product, const ProductSaleUnitOption& option) const;
};

// A price or discount moved from one rate to another (both above 0), at the
// new currency's decimals.
double convertAmount(double amount, double oldRate, double newRate, const QString& newCurrency);

// The coverage text as a percent: a plain decimal, 0 when it does not read,
// held within 0..100.
double coveragePercentOf(const QString& text);

// "sale" is written "sales"; anything else as it is.
QString normalizeInvoiceType(const QString& type);

} // namespace tamvoria
