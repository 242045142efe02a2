// The form's line operations: blank lines, products put on lines, the bulk
// add, typed field values and the two unit controls.
#include "providers/invoices/invoice_form_controller.h"

#include "decimal_utils/amount_parse.h"

namespace tamvoria {

void InvoiceFormController::addBlankLine() {
    _lines->insertLine(_lines->size(), InvoiceLineItem::blank());
    emitChanged();
}

// The product's units need no call here: the model's rowsRemoved signal runs followProductUnits,
// which lets them go when no other line names the product.
void InvoiceFormController::removeLine(int row) {
    // The screen never offers removing the only line.
    if (_lines->size() < 2)
        return;
    _lines->removeLine(row);
    emitChanged();
}

// Gives the line the product's text, default sale unit, price and tax, but not its id, which the
// caller sets. The prices are passed in so that a bulk add can work them out once for all its
// lines.
void InvoiceFormController::applyProductToLine(InvoiceLineItem& line, const Product& product,
                                               const InvoicePricing& prices) const {
    const ProductSaleUnitOption option = resolveDefaultProductSaleUnit(product);
    // The Arabic name is preferred, and a missing or empty one falls back to the general name.
    line.description = product.nameAr && !product.nameAr->isEmpty() ? *product.nameAr : product.name;
    line.saleUnit = option.unit;
    line.saleUnitFactor = option.factor;
    // The price below is for the sale unit, so an extra unit left from an earlier product would no
    // longer match it.
    line.unitName.reset();
    line.unitFactor = 1.0;
    setProductPrice(line, prices, [&](const InvoicePricing& p) { return p.saleUnitPrice(product, option); });
    // The price comes from the program again, so a price typed earlier no longer marks the line as
    // manual.
    line.manualPrice = false;
    line.taxPercent = product.taxRate;
    InvoiceLinesModel::bumpRevision(line);
}

void InvoiceFormController::chooseProduct(int row, const std::shared_ptr<const Product>& product) {
    if (!product)
        return;
    _lines->updateLine(row, [&](InvoiceLineItem& line) {
        line.productId = product->id;
        applyProductToLine(line, *product, pricing());
    });
    // The product changed on an existing row, which none of the model signals tied to
    // followProductUnits reports, so its units are followed from here.
    followProductUnits();
    emitChanged();
}

// A row out of range or a line without a product is left alone, and no signal is sent. Otherwise
// only the id goes, and followProductUnits drops the old product's units if no other line names
// it.
void InvoiceFormController::clearLineProduct(int row) {
    if (row < 0 || row >= _lines->size() || !_lines->at(row).productId)
        return;
    _lines->updateLine(row, [](InvoiceLineItem& line) { line.productId.reset(); });
    followProductUnits();
    emitChanged();
}

// Adds one line for each product, in the given order. The first blank line, if there is one, gives
// its place to the first product, and the rest go to the end: lines A, blank, B with products X
// and Y become A, X, B, Y.
void InvoiceFormController::appendProductsAsLines(
    const std::vector<std::shared_ptr<const Product>>& products) {
    if (products.empty())
        return;
    int replace = -1;
    for (int r = 0; r < _lines->size(); ++r)
        if (_lines->at(r).isBlankForBulkReplace()) {
            replace = r;
            break;
        }
    // Taken once before the loop, so all the added lines are priced by the same type, price level
    // and rate.
    const InvoicePricing prices = pricing();
    for (const auto& product : products) {
        InvoiceLineItem line = InvoiceLineItem::blank();
        line.productId = product->id;
        applyProductToLine(line, *product, prices);
        if (replace >= 0) {
            // This calls the model directly, because the controller's removeLine refuses to remove
            // the only line, and a new form often has just that blank one.
            _lines->removeLine(replace);
            _lines->insertLine(replace, std::move(line));
            // Clearing the index makes the replacement happen once, and later products take the
            // other branch.
            replace = -1;
        } else {
            _lines->insertLine(_lines->size(), std::move(line));
        }
    }
    followProductUnits();
    emitChanged();
}

// ---- typed values ---------------------------------------------------------------

void InvoiceFormController::editDescription(int row, const QString& text) {
    // No emitChanged here, unlike the edits below: a description changes only the line's own cell
    // and no total.
    _lines->setTyped(row, QStringLiteral("description"), text,
                     [&](InvoiceLineItem& line) { line.description = text; });
}

void InvoiceFormController::editQuantity(int row, const QString& text) {
    _lines->setTyped(row, QStringLiteral("quantity"), text,
                     [&](InvoiceLineItem& line) { line.quantity = parseInvoiceNumber(text, 1.0); });
    emitChanged();
}

void InvoiceFormController::editUnitPrice(int row, const QString& text) {
    _lines->setTyped(row, QStringLiteral("unitPrice"), text, [&](InvoiceLineItem& line) {
        // Text that does not parse as an amount gives a price of 0.0, not the previous price.
        line.unitPrice = tryParseAmount(text).value_or(0.0);
        // Marks the price as the user's own. Choosing a product, sale unit or extra unit sets the
        // flag back to false and replaces the price.
        line.manualPrice = true;
    });
    emitChanged();
}

void InvoiceFormController::editDiscount(int row, const QString& text) {
    _lines->setTyped(row, QStringLiteral("discountAmount"), text, [&](InvoiceLineItem& line) {
        // As with the price, text that does not parse counts as 0.0, so the line then has no
        // discount.
        line.discountAmount = tryParseAmount(text).value_or(0.0);
        line.discountEdited = true;
    });
    emitChanged();
}

void InvoiceFormController::editTax(int row, const QString& text) {
    _lines->setTyped(row, QStringLiteral("taxPercent"), text,
                     [&](InvoiceLineItem& line) { line.taxPercent = parseInvoiceNumber(text, 0.0); });
    emitChanged();
}

// ---- units ----------------------------------------------------------------------

std::vector<ProductSaleUnitOption> InvoiceFormController::saleUnitOptions(const InvoiceLineItem& line) const {
    const auto product = productOf(line);
    return product ? buildProductSaleUnitOptions(*product) : std::vector<ProductSaleUnitOption>();
}

bool InvoiceFormController::offersSaleUnits(const InvoiceLineItem& line) const {
    const auto product = productOf(line);
    return product && productHasPackagedUnits(*product);
}

// Runs after an invoice is loaded and whenever the product search reports a change, since either
// can leave a line with a unit its product no longer has.
void InvoiceFormController::syncSaleUnits() {
    // The sale-unit list writes its current option back on the line each time
    // it is drawn: a unit the product no longer offers falls back to the
    // default one, and the price stays as it was.
    for (int r = 0; r < _lines->size(); ++r) {
        const InvoiceLineItem& line = _lines->at(r);
        const auto product = productOf(line);
        // Lines without a known product or without packaging keep their stored unit and factor as
        // they are.
        if (!product || !productHasPackagedUnits(*product))
            continue;
        const ProductSaleUnitOption option = resolveProductSaleUnit(*product, line.saleUnit);
        // The factor is compared as well as the name: a line stored with factor 12 whose unit now
        // holds 10 is updated to 10, at an unchanged price.
        if (line.saleUnit == option.unit && line.saleUnitFactor == option.factor)
            continue;
        _lines->updateLineQuietly(r, [&](InvoiceLineItem& l) {
            l.saleUnit = option.unit;
            l.saleUnitFactor = option.factor;
        });
    }
}

void InvoiceFormController::chooseSaleUnit(int row, const QString& unit) {
    if (row < 0 || row >= _lines->size())
        return;
    // The product is looked up before the line is changed, and a line whose product is not known
    // keeps its unit and price.
    const auto product = productOf(_lines->at(row));
    if (!product)
        return;
    const ProductSaleUnitOption option = resolveProductSaleUnit(*product, unit);
    const InvoicePricing prices = pricing();
    _lines->updateLine(row, [&](InvoiceLineItem& line) {
        line.saleUnit = option.unit;
        line.saleUnitFactor = option.factor;
        // Unlike syncSaleUnits, a choice made by the user also prices the line anew, for the
        // option just chosen.
        setProductPrice(line, prices, [&](const InvoicePricing& p) { return p.saleUnitPrice(*product, option); });
        line.manualPrice = false;
        InvoiceLinesModel::bumpRevision(line);
    });
    emitChanged();
}

// Puts one of the product's extra units on the line, or the base unit when no name is given. A
// name not among the loaded units also ends at the base unit, with no unit name and factor 1.0.
void InvoiceFormController::chooseExtraUnit(int row, const std::optional<QString>& unitName) {
    if (row < 0 || row >= _lines->size())
        return;
    const auto product = productOf(_lines->at(row));
    if (!product)
        return;
    std::optional<ProductUnit> unit;
    if (unitName)
        for (const ProductUnit& u : unitsOf(product->id))
            if (u.unitName == *unitName) {
                // The unit is copied, because unitsOf returns a temporary list that is gone once
                // the loop ends.
                unit = u;
                break;
            }
    const InvoicePricing prices = pricing();
    _lines->updateLine(row, [&](InvoiceLineItem& line) {
        line.unitName = unit ? std::optional<QString>(unit->unitName) : std::nullopt;
        line.unitFactor = unit ? unit->factor : 1.0;
        // The optional unit is passed as it is, so the same call prices both an extra unit and,
        // when it is empty, the base one.
        setProductPrice(line, prices, [&](const InvoicePricing& p) { return p.defaultPrice(*product, unit); });
        line.manualPrice = false;
        InvoiceLinesModel::bumpRevision(line);
    });
    emitChanged();
}

} // namespace tamvoria
