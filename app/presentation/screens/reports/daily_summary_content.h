// The body of the daily summary for one day's figures: the revenue and expense
// cards, the net result, the day's entries (or the empty state), the manual
// stock adjustments, the exchange rates and the debt movements; sections
// without rows are left out. Texts are Arabic in both languages.
#pragma once

#include "core/providers/daily_summary_provider.h"

class QWidget;

namespace tamvoria {

QWidget* dailySummaryContent(const DailySummaryData& data, QWidget* parent = nullptr);

// The sum of the values of the outgoing manual lines (incoming lines add nothing).
double withdrawnStockValue(const std::vector<StockAdjustmentLine>& lines);
// "باراسيتامول: +2.5" with the quantity at up to four decimals.
QString stockLineTitle(const StockAdjustmentLine& line);
// The reason's label, then " - " and the notes when there are any.
QString stockLineSubtitle(const StockAdjustmentLine& line);

} // namespace tamvoria
