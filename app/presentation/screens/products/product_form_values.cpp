// The product form's values: loading a stored product and building the
// repository's arguments from what the user typed.
#include "presentation/screens/products/product_form_values.h"

#include "core/config/currencies.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace tamvoria {

namespace product_form_values_detail {

QString textOf(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// Blank text and text made only of spaces both come out as absent, so "" and "   " compare equal
// when an edit is checked for changes.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A stored optional number as the form shows it: empty when absent or 0.
QString nonZeroText(const std::optional<double>& value, const std::function<QString(double)>& text) {
    // The presence test must come first, since reading an absent optional is undefined. The
    // formatter is passed in so that factors can print as plain numbers and prices at the
    // currency's decimals.
    return value && *value != 0.0 ? text(*value) : QString();
}

std::optional<double> decimalOrNone(const QString& text) {
    return tryParseDecimal(std::optional<QString>(text.trimmed()));
}

// A price or cost as the money reader takes it.
std::optional<double> amountOrNone(const QString& text) {
    return tryParseAmount(text);
}

// The wholesale and minimum prices: plain decimals, kept only when above 0.
std::optional<double> optionalPrice(const QString& text) {
    const auto value = tryParsePlainAmount(text);
    return value && *value > 0 ? value : std::nullopt;
}

// Writes `now` into the edit when it differs from what the form loaded;
// an emptied field is cleared, an untouched one left out.
template <class T>
void putWhenChanged(ClearableField<T>& field, const std::optional<T>& now, const std::optional<T>& loaded) {
    // Two absent values are equal, so a field that was empty and stays empty is not touched.
    // Loaded "Tea" and now absent differ, and the absent value is assigned, which marks the
    // clearing.
    if (now != loaded)
        field = now;
}

} // namespace product_form_values_detail

std::optional<double> parsePlainDecimal(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    // A long enough run of digits passes the pattern yet exceeds what a double can hold. Such text
    // gives no value instead of infinity.
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The result serves twice: as the form's starting values and as the snapshot productUpdateFromForm
// later compares against. Absent stored texts become empty strings, which trimmedOrNone turns back
// into absent on saving.
ProductFormValues productFormValuesFrom(const Product& p, const std::optional<InventoryItem>& item) {
    using namespace product_form_values_detail;
    ProductFormValues v;
    v.productType = p.productType;
    v.name = p.name;
    v.nameAr = textOf(p.nameAr);
    v.genericName = textOf(p.genericName);
    v.genericNameAr = textOf(p.genericNameAr);
    v.code = textOf(p.code);
    v.description = textOf(p.description);
    v.category = textOf(p.category);
    // Money at the currency's decimals, counts and rates as plain numbers:
    // each as a person would type it.
    const auto money = [&p](double value) { return moneyAsTyped(p.currency, value); };
    v.salePrice = money(p.unitPrice);
    // The optional prices test only for presence, so a stored 0 is shown as a zero amount, unlike
    // the packaging prices below, where 0 is shown as blank.
    v.wholesalePrice = p.wholesalePrice ? money(*p.wholesalePrice) : QString();
    v.minSalePrice = p.minSalePrice ? money(*p.minSalePrice) : QString();
    v.cost = money(p.costPrice);
    v.baseUnit = p.unit;
    v.taxRate = numberAsTyped(p.taxRate);
    v.currency = p.currency;
    // A unit stored as an empty code loads as no unit. That is the form in which
    // productUpdateFromForm writes a removed level, so a removed level reads back as absent and
    // does not count as a unit to remove again.
    v.dispensingUnit = p.dispensingUnit && !p.dispensingUnit->isEmpty() ? p.dispensingUnit : std::nullopt;
    v.dispensingFactor = nonZeroText(p.dispensingUnitFactor, numberAsTyped);
    v.dispensingPrice = nonZeroText(p.dispensingUnitPrice, money);
    v.packUnit = p.packUnit && !p.packUnit->isEmpty() ? p.packUnit : std::nullopt;
    v.packFactor = nonZeroText(p.packUnitFactor, numberAsTyped);
    v.packPrice = nonZeroText(p.packUnitPrice, money);
    v.trackInventory = p.trackInventory;
    v.stockQuantity = numberAsTyped(p.stockQuantity);
    // The stock is also kept as a number because productCostLocked decides by the quantity that
    // was loaded, not by the text in stockQuantity.
    v.stockAtLoad = p.stockQuantity;
    v.reorderLevel = p.reorderLevel ? numberAsTyped(*p.reorderLevel) : QString();
    v.mainBarcode = textOf(p.barcode);
    v.warehouseId = item ? item->warehouseId : std::nullopt;
    v.revenueAccountId = p.revenueAccountId;
    v.expenseAccountId = p.expenseAccountId;
    v.inventoryAccountId = p.inventoryAccountId;
    v.notes = textOf(p.notes);
    v.expiryDate = p.expiryDate;
    v.batchNumber = textOf(p.batchNumber);
    v.shelfLocation = textOf(p.shelfLocation);
    v.extraField1 = textOf(p.extraField1);
    v.extraField2 = textOf(p.extraField2);
    v.extraField3 = textOf(p.extraField3);
    return v;
}

// Zero or negative stock at load leaves the cost open, as does turning tracking off in the values
// passed in.
bool productCostLocked(bool isEdit, const ProductFormValues& values) {
    return isEdit && values.trackInventory && values.stockAtLoad > 0;
}

// With both names blank the result is an empty string; nothing here rejects it.
QString productSavedName(const ProductFormValues& values) {
    const QString english = values.name.trimmed();
    return english.isEmpty() ? values.nameAr.trimmed() : english;
}

// The stock quantity and the warehouse are not carried into the result, so a caller that needs
// them must read them from the form values.
NewProduct newProductFromForm(const ProductFormValues& v, const QString& tenantId) {
    using namespace product_form_values_detail;
    NewProduct p;
    p.tenantId = tenantId;
    p.productType = v.productType;
    // When only the Arabic name is filled in, the same text goes into both name and nameAr.
    p.name = productSavedName(v);
    p.nameAr = trimmedOrNone(v.nameAr);
    p.code = trimmedOrNone(v.code);
    p.description = trimmedOrNone(v.description);
    p.category = trimmedOrNone(v.category);
    // Text the money reader cannot read becomes 0.0 with no error reported, so input that must be
    // refused has to be checked before this call. The cost and tax rate below follow the same
    // rule.
    p.unitPrice = amountOrNone(v.salePrice).value_or(0.0);
    p.costPrice = amountOrNone(v.cost).value_or(0.0);
    p.taxRate = decimalOrNone(v.taxRate).value_or(0.0);
    p.currency = v.currency;
    p.unit = v.baseUnit;
    p.trackInventory = v.trackInventory;
    // Unlike the tax rate, this stays absent when the text gives no number, which keeps "no
    // reorder level" apart from a level of 0.
    p.reorderLevel = decimalOrNone(v.reorderLevel);
    p.barcode = trimmedOrNone(v.mainBarcode);
    p.notes = trimmedOrNone(v.notes);
    p.shelfLocation = v.shelfLocation; // the repository trims it
    p.wholesalePrice = optionalPrice(v.wholesalePrice);
    p.minSalePrice = optionalPrice(v.minSalePrice);
    p.genericName = trimmedOrNone(v.genericName);
    p.genericNameAr = trimmedOrNone(v.genericNameAr);
    p.dispensingUnit = v.dispensingUnit;
    p.dispensingUnitFactor = decimalOrNone(v.dispensingFactor);
    p.dispensingUnitPrice = amountOrNone(v.dispensingPrice);
    p.packUnit = v.packUnit;
    p.packUnitFactor = decimalOrNone(v.packFactor);
    p.packUnitPrice = amountOrNone(v.packPrice);
    p.revenueAccountId = v.revenueAccountId;
    p.expenseAccountId = v.expenseAccountId;
    p.inventoryAccountId = v.inventoryAccountId;
    p.expiryDate = v.expiryDate;
    p.batchNumber = trimmedOrNone(v.batchNumber);
    p.extraField1 = trimmedOrNone(v.extraField1);
    p.extraField2 = trimmedOrNone(v.extraField2);
    p.extraField3 = trimmedOrNone(v.extraField3);
    return p;
}

// The loaded argument must be the values as they were before the user's changes. It decides which
// optional fields are written and whether a packaging level was there to remove.
ProductUpdate productUpdateFromForm(const ProductFormValues& v, const ProductFormValues& loaded,
                                    bool costLocked) {
    using namespace product_form_values_detail;
    ProductUpdate u;
    u.name = productSavedName(v);
    u.productType = v.productType;
    u.unitPrice = amountOrNone(v.salePrice).value_or(0.0);
    u.unit = v.baseUnit;
    u.taxRate = decimalOrNone(v.taxRate).value_or(0.0);
    u.currency = v.currency;
    u.trackInventory = v.trackInventory;
    u.shelfLocation = v.shelfLocation;
    // With the cost locked, costPrice is not assigned at all, so whatever the cost field holds
    // never reaches the edit.
    if (!costLocked)
        u.costPrice = amountOrNone(v.cost).value_or(0.0);
    u.wholesalePrice = optionalPrice(v.wholesalePrice);
    u.minSalePrice = optionalPrice(v.minSalePrice);
    u.code = trimmedOrNone(v.code);

    // A packaging level removed is cleared with an empty code and zero factor and price.
    const auto packaging = [](const std::optional<QString>& unit, const QString& factor, const QString& price,
                              bool hadUnit, std::optional<QString>& unitOut, std::optional<double>& factorOut,
                              std::optional<double>& priceOut) {
        // There are three cases: a chosen unit is written with its factor and price, changed or
        // not; a unit that was loaded and is now gone is cleared; and with no unit before or now,
        // the outputs stay untouched.
        if (unit) {
            unitOut = unit;
            factorOut = decimalOrNone(factor);
            priceOut = amountOrNone(price);
        } else if (hadUnit) {
            // The values are set explicitly because an absent optional could not be told from a
            // level that was left alone. A level loaded as "box" with factor 12 and then removed
            // gives an empty code, 0.0 and 0.0.
            unitOut = QString();
            factorOut = 0.0;
            priceOut = 0.0;
        }
    };
    packaging(v.dispensingUnit, v.dispensingFactor, v.dispensingPrice, loaded.dispensingUnit.has_value(),
              u.dispensingUnit, u.dispensingUnitFactor, u.dispensingUnitPrice);
    packaging(v.packUnit, v.packFactor, v.packPrice, loaded.packUnit.has_value(), u.packUnit,
              u.packUnitFactor, u.packUnitPrice);

    // Taking a pointer to the member lets one helper read the same field from both the current and
    // the loaded values, so the two sides cannot be mixed up between fields.
    const auto text = [](const QString ProductFormValues::*field, const ProductFormValues& from) {
        return trimmedOrNone(from.*field);
    };
    const auto putText = [&](ClearableField<QString>& out, const QString ProductFormValues::*field) {
        // Both sides are trimmed before comparing, so "Tea" changed to " Tea " is no edit, while
        // "Tea" changed to spaces clears the field.
        putWhenChanged(out, text(field, v), text(field, loaded));
    };
    putText(u.nameAr, &ProductFormValues::nameAr);
    putText(u.genericName, &ProductFormValues::genericName);
    putText(u.genericNameAr, &ProductFormValues::genericNameAr);
    putText(u.description, &ProductFormValues::description);
    putText(u.category, &ProductFormValues::category);
    putText(u.barcode, &ProductFormValues::mainBarcode);
    putText(u.notes, &ProductFormValues::notes);
    putText(u.batchNumber, &ProductFormValues::batchNumber);
    putText(u.extraField1, &ProductFormValues::extraField1);
    putText(u.extraField2, &ProductFormValues::extraField2);
    putText(u.extraField3, &ProductFormValues::extraField3);
    putWhenChanged(u.revenueAccountId, v.revenueAccountId, loaded.revenueAccountId);
    putWhenChanged(u.expenseAccountId, v.expenseAccountId, loaded.expenseAccountId);
    putWhenChanged(u.inventoryAccountId, v.inventoryAccountId, loaded.inventoryAccountId);
    // The level is compared as a number, so a different spelling of the same value is not a
    // change. Text that gives no number counts as absent and clears a level that was loaded.
    putWhenChanged(u.reorderLevel, decimalOrNone(v.reorderLevel), decimalOrNone(loaded.reorderLevel));
    // QDateTime equality compares moments, so the same instant expressed in another time zone is
    // not written as a change.
    putWhenChanged(u.expiryDate, v.expiryDate, loaded.expiryDate);
    return u;
}

} // namespace tamvoria
