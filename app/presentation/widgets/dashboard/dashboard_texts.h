// The texts the dashboard works out from its figures and the time: how long
// ago the figures were loaded, when a recent entry was made, the chart's
// short amounts, a card's change and margin.
// Pure functions; numbers always in Western digits.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace tamvoria {

// "منذ 5 دقيقة" or "5 min ago", "الآن", hours, then days above 23 hours; whole
// units, a part counts as none. English when the locale's language is English.
QString lastUpdateText(const std::optional<QDateTime>& lastRefresh, const QDateTime& now,
                       const QLocale& locale);

// "اليوم 14:05", "أمس", "منذ 3 أيام", then "2026/03/07" from 7 whole days on
// (and for a date still to come).
QString recentEntryDateText(const QDateTime& date, const QDateTime& now,
                            const QLocale& locale = QLocale(QLocale::Arabic));

// The chart's side labels: 2500000 -> "2.5M", 1500 -> "1.5K", 950 -> "950".
QString chartAmountText(double value);

// "+12.5%" for 12.5 and for 0 ("+0.0%"), "-4.3%" for -4.26.
QString changeText(double change);
// Net profit over revenue in percent with one decimal; 0 when revenue is not above 0.
double profitMargin(double netProfit, double revenue);
QString marginText(double margin);

} // namespace tamvoria
