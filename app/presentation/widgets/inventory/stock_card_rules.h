// The rules of the stock card that need no widget: the label of each row
// (the workbook labels its rows with the same rule), and the period choices
// with their bounds as calendar dates, so a redraw on the same day asks for
// the same card.
#pragma once

#include "core/platform/date_picker.h"
#include "inventory_reports/stock_card.h"

#include <QDate>

#include <optional>

namespace tamvoria {

// The Arabic label of a card line, from its reason and its movement type.
QString stockCardRowLabel(const StockCardLine& line);

enum class StockCardPeriod { thisMonth, thisYear, all, custom };

struct StockCardBounds {
    std::optional<QDate> from;
    std::optional<QDate> to; // the whole day counts
    bool operator==(const StockCardBounds&) const = default;
};

// This month and this year run from their first day to today; all has no
// bounds; custom is the kept range (no bounds when there is none).
StockCardBounds stockCardPeriodBounds(StockCardPeriod period, const std::optional<DateRange>& custom,
                                      const QDate& today);

// The earliest day the range picker offers.
inline QDate stockCardEarliestDay() {
    return QDate(2020, 1, 1);
}

} // namespace tamvoria
