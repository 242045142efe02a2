// The sale units and barcodes the product form edits, as plain texts: read
// from a stored product's units and barcodes, and turned back into the
// repository's inputs with the form's checks. Also the wording of a failed
// save. No widgets; the form keeps one UnitRowTexts per row it shows.
#pragma once

#include "repositories/product_repository.h"

#include <QStringList>

#include <variant>

namespace tamvoria {

// One unit row: its name, how many base units it holds, its own price and one barcode.
struct UnitRowTexts {
    QString name{};
    QString factor{};
    QString price{};
    QString barcode{};

    bool operator==(const UnitRowTexts&) const = default;
};

struct ProductUnitsState {
    std::vector<UnitRowTexts> rows{};
    // Barcodes of the base unit besides the main barcode.
    QStringList extraBarcodes{};
    // Barcodes of units that no row shows (a unit's second barcode, a unit
    // gone): not shown, saved back while their unit still exists.
    std::vector<ProductBarcodeInput> keptBarcodes{};
};

// Rows in unit order, each with its unit's first barcode; barcodes without a
// unit become extra base barcodes; the rest are kept unseen. A unit's price is
// money in `currency`, the product's.
ProductUnitsState productUnitsStateFrom(const std::vector<ProductUnit>& units,
                                        const std::vector<ProductBarcode>& barcodes, const QString& currency);

// A refusal of the form: the phrase the text lookup translates, and what is
// appended to it as it is (a separator and a name or barcode).
struct FormRefusal {
    QString phrase;
    QString appended{};

    bool operator==(const FormRefusal&) const = default;
};

struct CollectedUnits {
    std::vector<ProductUnitInput> units{};
    std::vector<ProductBarcodeInput> barcodes{};
};

// The units and barcodes to save, or the first refusal. Rows without a name
// and a factor are skipped; a unit that repeats the base unit (by code or by
// its Arabic label) or an earlier row is refused, and so is a barcode given twice.
std::variant<CollectedUnits, FormRefusal>
collectProductUnits(const ProductUnitsState& state, const QString& mainBarcode, const QString& baseUnit);

// The Arabic text shown when a save fails, from the friendlyError text of the
// failure. The same in both languages.
QString productSaveErrorMessage(const QString& friendlyText);

// The automatic price of a unit row: sale price times factor as the hint
// shows it, none while the factor does not read as a number above 0.
std::optional<QString> unitRowPriceHint(const QString& salePrice, const QString& factor);

} // namespace tamvoria
