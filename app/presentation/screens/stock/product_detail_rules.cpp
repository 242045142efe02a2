// The product detail's rules.
#include "presentation/screens/stock/product_detail_rules.h"
#include "date_format/date_pattern.h"

#include "core/utils/bidi_text.h"

#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"

#include <cmath>

namespace tamvoria {

// Turns a product record into the texts and yes-or-no answers the detail layouts show, without
// touching a widget. Nothing here changes state; the one static object is a constant table of
// labels. Missing data comes back as an empty optional, an empty string or an absent row, which
// lets a layout drop the line. The packaging texts take their label function from the caller, so
// one rule serves both stored codes and translated labels.
bool presentText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// An Arabic name that is set but empty counts as missing, so the other generic name still gets its
// turn.
std::optional<QString> shownGenericName(const Product& product) {
    if (presentText(product.genericNameAr))
        return product.genericNameAr;
    if (presentText(product.genericName))
        return product.genericName;
    return std::nullopt;
}

// Both conditions are needed: a service flagged as tracking inventory is still not stocked.
bool isStockedProduct(const Product& product) {
    return product.productType == QStringLiteral("product") && product.trackInventory;
}

QString detailUnitLabel(const QString& unit) {
    // Built once, on the first call. The Arabic labels also serve as the keys that the screen
    // passes on for translation.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("piece"), QStringLiteral("قطعة")},
        {QStringLiteral("tablet"), QStringLiteral("حبة")},
        {QStringLiteral("strip"), QStringLiteral("شريط")},
        {QStringLiteral("box"), QStringLiteral("علبة")},
        {QStringLiteral("bottle"), QStringLiteral("زجاجة")},
        {QStringLiteral("tube"), QStringLiteral("أنبوبة")},
        {QStringLiteral("sachet"), QStringLiteral("كيس")},
        {QStringLiteral("ampoule"), QStringLiteral("أمبول")},
        {QStringLiteral("kg"), QStringLiteral("كيلوجرام")},
        {QStringLiteral("g"), QStringLiteral("جرام")},
        {QStringLiteral("liter"), QStringLiteral("لتر")},
        {QStringLiteral("ml"), QStringLiteral("مليلتر")},
        {QStringLiteral("meter"), QStringLiteral("متر")},
        {QStringLiteral("cm"), QStringLiteral("سنتيمتر")},
        {QStringLiteral("hour"), QStringLiteral("ساعة")},
        {QStringLiteral("day"), QStringLiteral("يوم")},
        {QStringLiteral("month"), QStringLiteral("شهر")},
        {QStringLiteral("year"), QStringLiteral("سنة")},
    };
    // The code itself is the fallback, so a unit typed by hand appears as it was stored.
    return labels.value(unit, unit);
}

QString percentOneDecimal(double value) {
    return formatFixedNumber(value, 1) + u'%';
}

QString percentPlain(double value) {
    return doubleToText(value) + u'%';
}

std::optional<MarginText> phoneMargin(const Product& p) {
    // Rules out a division by zero; written as a negation, it also rejects a cost that is not a
    // number.
    if (!(p.costPrice > 0))
        return std::nullopt;
    // The margin is measured against the cost, not the price: a cost of 80 and a price of 100 give
    // 25.0%, not 20.0%.
    const double margin = (p.unitPrice - p.costPrice) / p.costPrice * 100.0;
    // The sign comes from the prices, not the rounded text: a cost of 100 and a price of 100.01
    // count as positive although the margin rounds to 0.0%.
    return MarginText{percentOneDecimal(margin), p.unitPrice > p.costPrice};
}

std::optional<MarginText> desktopMargin(const Product& p) {
    if (!(p.costPrice > 0))
        return std::nullopt;
    const double margin = (p.unitPrice - p.costPrice) / p.costPrice * 100.0;
    return MarginText{percentOneDecimal(margin), margin >= 0};
}

bool detailStockIsLow(const Product& p) {
    // A level of 0 counts as set, so a product with no stock left is low at that level; without a
    // level nothing is low, not even negative stock.
    return p.reorderLevel && p.stockQuantity <= *p.reorderLevel;
}

std::optional<QString> packagingLine(const std::optional<QString>& unit, const std::optional<double>& factor,
                                     const QString& baseUnit, const UnitLabelFn& label) {
    // A factor of 1 or less is dropped along with a missing unit or factor. A box with a factor of
    // 20 over the base unit strip reads "1 box = 20 strip" when the codes are written as stored.
    if (!unit || unit->isEmpty() || !factor || !(*factor > 1))
        return std::nullopt;
    return QStringLiteral("1 ") + label(*unit) + QStringLiteral(" = ") + formatDisplayNumber(*factor, 4) +
           u' ' + label(baseUnit);
}

QString packagingSummary(const Product& p, const UnitLabelFn& label) {
    QStringList parts;
    if (const auto d = packagingLine(p.dispensingUnit, p.dispensingUnitFactor, p.unit, label))
        parts << *d;
    if (const auto k = packagingLine(p.packUnit, p.packUnitFactor, p.unit, label))
        parts << *k;
    // The separator appears only between two lines; a single line stands without it.
    return parts.join(QStringLiteral(" | "));
}

std::vector<ExtraFieldRow> extraFieldRows(const Product& p, const BusinessProfile& profile) {
    std::vector<ExtraFieldRow> rows;
    const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    // The profile decides which fields are considered, so a value stored for a field outside it is
    // not shown.
    for (ExtraField field : profile.extraFields) {
        QString label;
        QString value;
        switch (field) {
        case ExtraField::expiryDate:
            label = QStringLiteral("تاريخ الانتهاء");
            value = p.expiryDate ? detailDate(*p.expiryDate) : QString();
            break;
        case ExtraField::batchNumber:
            label = QStringLiteral("رقم التشغيلة");
            // Isolating the left-to-right runs keeps a batch number of Latin letters and digits
            // readable inside Arabic text.
            value = isolatedLtrRuns(text(p.batchNumber));
            break;
        case ExtraField::dosageForm:
            label = QStringLiteral("الشكل الدوائي");
            // One stored column serves several meanings: extraField1 holds dosage form, weight,
            // size or part number, and extraField2 holds colour or vehicle model. A profile that
            // lists two fields of the same column shows the same value under both labels.
            value = text(p.extraField1);
            break;
        case ExtraField::weight:
            label = QStringLiteral("الوزن");
            value = text(p.extraField1);
            break;
        case ExtraField::size:
            label = QStringLiteral("المقاس");
            value = text(p.extraField1);
            break;
        case ExtraField::color:
            label = QStringLiteral("اللون");
            value = text(p.extraField2);
            break;
        case ExtraField::partNumber:
            label = QStringLiteral("رقم القطعة");
            value = text(p.extraField1);
            break;
        case ExtraField::vehicleModel:
            label = QStringLiteral("موديل المركبة");
            value = text(p.extraField2);
            break;
        }
        // Also skips a field that the switch does not handle, since its value stays empty.
        if (!value.isEmpty())
            rows.push_back({field, label, value});
    }
    return rows;
}

QString detailDateTime(const QDateTime& at) {
    return formatDisplayDateTime(at.toLocalTime());
}

QString detailDate(const QDateTime& at) {
    // The conversion must come before the date is taken: 22:30 UTC is already the next day in a
    // zone three hours ahead.
    return formatDisplayDate(at.toLocalTime().date());
}

} // namespace tamvoria
