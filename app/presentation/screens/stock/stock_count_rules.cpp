// The count sheet's rules.
#include "presentation/screens/stock/stock_count_rules.h"

#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"

#include <cmath>

namespace tamvoria {

// Derives a line's signed text, its test for a difference and its share of the gain and loss sums
// from one value, counted minus system quantity, which is absent while the line has no count.
double sheetSystemQuantity(const StockCountSheetRow& row) {
    return row.line.quantityAtPosting.value_or(row.stockQuantity);
}

double sheetUnitCost(const StockCountSheetRow& row) {
    return row.line.unitCost.value_or(row.costPrice);
}

std::optional<double> sheetDifference(const StockCountSheetRow& row) {
    if (!row.line.countedQuantity)
        return std::nullopt;
    return *row.line.countedQuantity - sheetSystemQuantity(row);
}

bool sheetHasDifference(const StockCountSheetRow& row) {
    const auto d = sheetDifference(row);
    // A counted 0.3 against a stock summed as 0.1 + 0.2 leaves about -5.6e-17, which is rounding
    // and not a difference.
    return d && std::fabs(*d) >= 1e-9;
}

QString sheetQuantityText(double value) {
    return formatGroupedNumber(value, 3);
}

QString sheetDifferenceText(const StockCountSheetRow& row) {
    const auto d = sheetDifference(row);
    if (!d)
        return QStringLiteral("—");
    return (*d > 0 ? QStringLiteral("+") : QString()) + sheetQuantityText(*d);
}

StockCountTotals addToTotals(StockCountTotals totals, const StockCountSheetRow& row) {
    ++totals.lines;
    const auto d = sheetDifference(row);
    if (!d)
        return totals;
    ++totals.counted;
    // Counted 7 against 10 at a unit cost of 2.5 adds 7.5 to lossValue; a difference of exactly
    // zero adds to neither sum.
    if (*d > 0)
        totals.gainValue += *d * sheetUnitCost(row);
    else if (*d < 0)
        totals.lossValue += -*d * sheetUnitCost(row);
    return totals;
}

CountedText readCountedText(const QString& text) {
    QString plain = text;
    // Commas go before the trim, so a text of only commas and blanks also ends up empty and clears
    // the count.
    plain.remove(u',');
    plain = plain.trimmed();
    if (plain.isEmpty())
        return CountCleared{};
    if (const auto value = tryParsePlainDecimal(plain))
        return *value;
    return CountInvalid{};
}

} // namespace tamvoria
