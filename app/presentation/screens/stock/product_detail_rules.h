// The rules of the product detail that need no widget: its own table of unit
// labels (the form's table differs), the margin in each layout (a zero margin
// is red on the phone and green on the desktop), low stock, the packaging
// summary, the extra fields of the business type with their values, and the
// way dates are written.
#pragma once

#include "core/business/business_profile.h"
#include "tables/products.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

// Product type "product" that tracks inventory: it has stock, stock buttons and the delete guard.
bool isStockedProduct(const Product& product);

// The detail screen's label of a unit code; any other text as stored.
QString detailUnitLabel(const QString& unit);

struct MarginText {
    QString text; // "30.0%"
    bool positive = false;
};
// Only with a cost above 0. The phone calls a zero margin negative, the desktop positive.
std::optional<MarginText> phoneMargin(const Product& product);
std::optional<MarginText> desktopMargin(const Product& product);

// A reorder level is set and the stock is at or below it.
bool detailStockIsLow(const Product& product);

// How a packaging line writes a unit: as stored, or through a label table.
using UnitLabelFn = std::function<QString(const QString& unit)>;
// "1 " + label + " = " + factor + " " + base label, when the factor is above 1.
std::optional<QString> packagingLine(const std::optional<QString>& unit, const std::optional<double>& factor,
                                     const QString& baseUnit, const UnitLabelFn& label);
// The dispensing then the pack line joined by " | "; empty without either.
QString packagingSummary(const Product& product, const UnitLabelFn& label);

struct ExtraFieldRow {
    ExtraField field;
    QString label;
    QString value;
};
// One row per field of the profile, in its order, when the value is not empty.
std::vector<ExtraFieldRow> extraFieldRows(const Product& product, const BusinessProfile& profile);

// A percentage with one decimal: "15.0%".
QString percentOneDecimal(double value);
// The rate in its shortest decimal form, a whole rate keeping ".0": "15.0%", "12.5%".
QString percentPlain(double value);
// "yyyy-MM-dd HH:mm" and "yyyy-MM-dd", in local time.
QString detailDateTime(const QDateTime& at);
QString detailDate(const QDateTime& at);

} // namespace tamvoria
