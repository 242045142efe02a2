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

// The colours both layouts of the detail give icons, states and figures.
namespace product_detail_colors {
inline const QColor blue{0x1E, 0x88, 0xE5};
inline const QColor purple{0x8E, 0x24, 0xAA};
inline const QColor green{0x2E, 0x7D, 0x32};
inline const QColor red{0xC6, 0x28, 0x28};
inline const QColor orange{0xEF, 0x6C, 0x00};
} // namespace product_detail_colors

// A text field that holds something: set and not empty.
bool presentText(const std::optional<QString>& text);
// The generic name shown: the Arabic one when set, else the other, else none.
std::optional<QString> shownGenericName(const Product& product);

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
// "yyyy/MM/dd HH:mm" and "yyyy/MM/dd", in local time.
QString detailDateTime(const QDateTime& at);
QString detailDate(const QDateTime& at);

} // namespace tamvoria
