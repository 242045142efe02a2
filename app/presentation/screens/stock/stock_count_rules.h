// The rules of the count sheet that need no widget. Until the count is posted
// a line's system quantity is the product's stock now (a sale during the count
// changes its difference); after, the stock frozen at posting. The totals run
// over every line whatever the filter shows.
#pragma once

#include "repositories/stock_count_repository.h"

#include <optional>
#include <variant>

namespace tamvoria {

double sheetSystemQuantity(const StockCountSheetRow& row);
double sheetUnitCost(const StockCountSheetRow& row);
// Counted minus system; none for a line not counted.
std::optional<double> sheetDifference(const StockCountSheetRow& row);
// Counted, and differing from the system by 1e-9 or more.
bool sheetHasDifference(const StockCountSheetRow& row);
// "—" when not counted; "+" before a gain; the quantity format otherwise.
QString sheetDifferenceText(const StockCountSheetRow& row);
// "#,##0.###".
QString sheetQuantityText(double value);

struct StockCountTotals {
    double gainValue = 0.0; // difference x unit cost over the gains
    double lossValue = 0.0; // |difference| x unit cost over the losses
    int counted = 0;
    int lines = 0;
};
template <class Rows> StockCountTotals stockCountTotals(const Rows& rows);
StockCountTotals addToTotals(StockCountTotals totals, const StockCountSheetRow& row);

// What a committed count field holds: an empty text clears the count, a plain
// decimal (commas removed, blanks around it ignored) is the count, anything
// else (Arabic-Indic digits included) is not a number.
struct CountCleared {};
struct CountInvalid {};
using CountedText = std::variant<CountCleared, CountInvalid, double>;
CountedText readCountedText(const QString& text);

template <class Rows> StockCountTotals stockCountTotals(const Rows& rows) {
    StockCountTotals totals;
    for (const StockCountSheetRow& row : rows)
        totals = addToTotals(totals, row);
    return totals;
}

} // namespace tamvoria
