// The body of the daily summary for one day's figures: the revenue and expense
// cards, the net result, the day's entries (or the empty state), the manual
// stock adjustments, the exchange rates and the money in and out; sections
// without rows are left out, in the language of the locale given.
#pragma once

#include "core/providers/daily_summary_provider.h"

#include <QLocale>

class QWidget;

namespace tamvoria {

QWidget* dailySummaryContent(const DailySummaryData& data, const QLocale& locale, QWidget* parent = nullptr);

// What a row is, in the locale's language.
QString dailyRowKindLabel(const TransactionSummary& row, const QLocale& locale);
// The sum of the values of the outgoing manual lines (incoming lines add nothing).
double withdrawnStockValue(const std::vector<StockAdjustmentLine>& lines);
// "باراسيتامول: +2.5" with the quantity at up to four decimals.
QString stockLineTitle(const StockAdjustmentLine& line);
// The reason's label, then " - " and the notes when there are any.
QString stockLineSubtitle(const StockAdjustmentLine& line, const QLocale& locale = QLocale(QLocale::Arabic));

} // namespace tamvoria
