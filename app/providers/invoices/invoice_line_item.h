// One editable line of the invoice form and the texts its fields start with.
// A line is a small mutable record owned by the form; the service gets fresh
// InvoiceLineInput records built from the lines when the invoice is saved.
//
// Field identity: a line's input fields are known by fieldKey(name), which
// holds the line's revision. The revision goes up only when the program itself
// changes the line (a product, a unit, repricing, a currency conversion), so a
// field keeps the user's text and caret while they type and shows fresh values
// at once after such a change.
#pragma once

#include "core/utils/product_packaging_utils.h"
#include "repositories/invoice_repository.h"

#include <optional>

namespace tamvoria {

struct InvoiceLineItem {
    int id = 0;
    int revision = 0;
    std::optional<QString> productId;
    QString description;
    double quantity = 1.0;
    double unitPrice = 0.0; // in the invoice currency
    std::optional<QString> saleUnit;
    double saleUnitFactor = 1.0;
    double discountAmount = 0.0; // of the whole line, never a percent
    double taxPercent = 0.0;
    std::optional<QString> unitName; // an extra unit of the product; none = its base unit
    double unitFactor = 1.0;
    bool manualPrice = false;
    // The discount field's check shows from the user's first change of it on.
    bool discountEdited = false;
    // The price and discount as they were given (typed, priced or loaded), in
    // the currency they were given in, and the figures the last currency change
    // put in their place. Each change converts from what was given, so going
    // away and back never compounds the rounding of a converted figure.
    struct Given {
        double price = 0.0;
        double discount = 0.0;
        QString currency;
        double shownPrice = 0.0;
        double shownDiscount = 0.0;
    };
    std::optional<Given> given;

    // A blank line with the next id of the process-wide counter.
    static InvoiceLineItem blank();

    double lineTax() const;
    double lineTotal() const;
    // Base units the line asks of stock: quantity x sale-unit factor (1 when
    // not above 0) x unit factor.
    double baseQuantity() const;
    // Nothing on it a bulk add would lose: no product, a blank description,
    // quantity 1 and zero price, discount and tax.
    bool isBlankForBulkReplace() const;
    // "quantity-12-3": name, id and revision.
    QString fieldKey(const QString& name) const;
    // The discount is more than the line's gross amount (equal passes).
    bool discountExceedsGross() const;

    InvoiceLineInput toInput() const;
};

// ---- the texts the line's fields start with --------------------------------

// As a person types it (numberAsTyped): 1, 2.5; the tax percent too.
QString invoiceQuantityText(double quantity);
// Empty for 0, else money at the currency's decimals (moneyAsTyped): 0.375.
QString invoiceDiscountText(double discount, const QString& currency);
// The currency's decimals, no grouping: 0.00 (SDG), 0.000 (KWD).
QString formatInvoiceInput(double value, const QString& currency);
// 12 for a whole factor, else the shortest decimal text (2.5).
QString formatUnitFactor(double factor);
// The base option's stored unit code alone; others "شريط (10)", "علبة (2.5)".
QString formatSaleUnitLabel(const ProductSaleUnitOption& option);
// 6 decimals, trailing zeros and point trimmed: 1500, 0.0025, 2.5.
QString formatExchangeRate(double rate);
// The plain decimal reading of a typed number, or `fallback` when it does not read.
double parseInvoiceNumber(const QString& text, double fallback);

} // namespace tamvoria
