// Sale units and barcodes of the product form, and the wording of a failed save.
#include "presentation/screens/products/product_units_state.h"

#include "core/business/unit_codes.h"
#include "core/config/currencies.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/screens/products/product_form_values.h"

#include <QSet>

namespace tamvoria {

// Carries units and barcodes from their stored form to editable texts and back again, and words
// the messages around saving. Reading sorts the barcodes into three groups: one per unit row,
// those of the base unit, and those no row can show. collectProductUnits merges the three groups
// into one list and stops at the first thing it refuses. The functions share no state, so a
// refused form leaves its texts untouched.
ProductUnitsState productUnitsStateFrom(const std::vector<ProductUnit>& units,
                                        const std::vector<ProductBarcode>& barcodes,
                                        const QString& currency) {
    ProductUnitsState state;
    // Runs parallel to barcodes and marks those a row has taken. For a unit with barcodes A and B,
    // the row takes A; B stays unmarked and ends up in keptBarcodes.
    std::vector<bool> placed(barcodes.size(), false);
    for (const ProductUnit& unit : units) {
        UnitRowTexts row{.name = unit.unitName,
                         .factor = numberAsTyped(unit.factor),
                         .price = unit.salePrice ? moneyAsTyped(currency, *unit.salePrice) : QString()};
        for (size_t i = 0; i < barcodes.size(); ++i) {
            if (!placed[i] && barcodes[i].unitName == unit.unitName) {
                row.barcode = barcodes[i].barcode;
                placed[i] = true;
                break;
            }
        }
        state.rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < barcodes.size(); ++i) {
        if (!barcodes[i].unitName)
            state.extraBarcodes << barcodes[i].barcode;
        else if (!placed[i])
            state.keptBarcodes.push_back({.barcode = barcodes[i].barcode, .unitName = barcodes[i].unitName});
    }
    return state;
}

std::variant<CollectedUnits, FormRefusal>
collectProductUnits(const ProductUnitsState& state, const QString& mainBarcode, const QString& baseUnit) {
    CollectedUnits out;
    QSet<QString> names;
    for (const UnitRowTexts& row : state.rows) {
        const QString name = row.name.trimmed();
        const QString factorText = row.factor.trimmed();
        // Such a row is passed over whole, along with any price or barcode in it.
        if (name.isEmpty() && factorText.isEmpty())
            continue;
        if (name.isEmpty())
            return FormRefusal{QStringLiteral("أدخل اسم الوحدة")};
        const auto factor = parsePlainDecimal(factorText);
        if (!factor || *factor <= 0)
            return FormRefusal{QStringLiteral("أدخل عدد الوحدات الأساسية في"), u' ' + name};
        // Names are compared trimmed and case-sensitively: "box" and " box " clash, "Box" and
        // "box" do not.
        if (name == baseUnit || name == unitLabelAr(baseUnit) || names.contains(name))
            return FormRefusal{QStringLiteral("الوحدة مكررة"), QStringLiteral(": ") + name};
        names.insert(name);
        // A price typed that does not read as an amount is refused, not dropped.
        const std::optional<double> price =
            row.price.trimmed().isEmpty() ? std::nullopt : tryParseAmount(row.price);
        if (!row.price.trimmed().isEmpty() && !price)
            return FormRefusal{QStringLiteral("سعر بيع الوحدة غير صالح"), QStringLiteral(": ") + name};
        out.units.push_back({.unitName = name, .factor = *factor, .salePrice = price});
        const QString barcode = row.barcode.trimmed();
        if (!barcode.isEmpty())
            out.barcodes.push_back({.barcode = barcode, .unitName = name});
    }
    for (const QString& extra : state.extraBarcodes) {
        const QString barcode = extra.trimmed();
        if (!barcode.isEmpty())
            out.barcodes.push_back({.barcode = barcode});
    }
    // Runs after the rows, when names holds every accepted unit. A unit that was renamed or
    // removed no longer matches, and its kept barcodes are left out.
    for (const ProductBarcodeInput& kept : state.keptBarcodes) {
        if (kept.unitName && names.contains(*kept.unitName))
            out.barcodes.push_back(kept);
    }

    // Starting with the main barcode catches a unit or extra barcode that repeats it, although the
    // main one is not part of the result. Kept barcodes are checked as well, so a refusal can name
    // a code that no row shows.
    QSet<QString> seen;
    const QString main = mainBarcode.trimmed();
    if (!main.isEmpty())
        seen.insert(main);
    for (const ProductBarcodeInput& input : out.barcodes) {
        if (seen.contains(input.barcode))
            return FormRefusal{QStringLiteral("الباركود مكرر"), QStringLiteral(": ") + input.barcode};
        seen.insert(input.barcode);
    }
    return out;
}

// Tries the known failures from the most telling to the least and falls back to a general message,
// so unrecognised failure text is not shown to the user.
QString productSaveErrorMessage(const QString& friendlyText) {
    const QString codeInUse = QStringLiteral("رمز الصنف مستخدم بالفعل:");
    // Everything after the last occurrence of the marker is taken as the code, so text wrapped in
    // front of it does not matter. If nothing follows the marker, the message leaves the code out.
    if (const qsizetype at = friendlyText.lastIndexOf(codeInUse); at >= 0) {
        const QString code = friendlyText.mid(at + codeInUse.size()).trimmed();
        if (!code.isEmpty())
            return QStringLiteral("لا يمكن حفظ الصنف لأن الرمز ") + code + QStringLiteral(" مستخدم بالفعل.");
        return QStringLiteral("لا يمكن حفظ الصنف لأن رمز الصنف مستخدم بالفعل.");
    }
    // Matches the database's own constraint text, which names the columns but not the code in
    // question.
    if (friendlyText.contains(QStringLiteral("UNIQUE constraint failed: products.tenant_id, products.code")))
        return QStringLiteral("لا يمكن حفظ الصنف لأن رمز الصنف مستخدم بالفعل داخل هذا النشاط.");
    if (friendlyText == QStringLiteral("الصنف غير موجود"))
        return QStringLiteral("تعذر العثور على الصنف المطلوب.");
    return QStringLiteral("تعذر حفظ الصنف. يرجى مراجعة البيانات والمحاولة مرة أخرى.");
}

std::optional<QString> unitRowPriceHint(const QString& salePrice, const QString& factor) {
    const auto f = parsePlainDecimal(factor);
    if (!f || *f <= 0)
        return std::nullopt;
    // An unreadable or empty sale price counts as 0, so a valid factor still gets a hint. A price
    // of 2.5 and a factor of 12 give 30.
    return numberAsTyped(parsePlainDecimal(salePrice).value_or(0.0) * *f);
}

} // namespace tamvoria
