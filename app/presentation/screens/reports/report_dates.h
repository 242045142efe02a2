// The date choice of the financial reports: one as-of date, or a period, and
// the quick choices of the date sheet. Pure values and functions: the screen
// keeps a ReportDates and asks it for the keys of its three reports.
//   - as-of date (trial balance, balance sheet): the period's end while a
//     period is in force, else the selected date;
//   - income period: the period while in force, else 1 January of the
//     selected date's year to the selected date.
// A period is in force when range mode is on and both its ends are set; a
// start after the end is passed on as it stands.
#pragma once

#include "core/platform/date_picker.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

struct IncomePeriod {
    std::optional<QDate> from;
    QDate to;
    bool operator==(const IncomePeriod&) const = default;
};

struct ReportDates {
    QDate selected;
    std::optional<QDate> rangeStart;
    std::optional<QDate> rangeEnd;
    bool rangeMode = false;

    bool periodInForce() const { return rangeMode && rangeStart && rangeEnd; }
    QDate asOfDate() const;
    IncomePeriod incomePeriod() const;
    // "من 1 مارس 2026 إلى 13 مارس 2026" or "حتى 13 مارس 2026".
    QString headerText(const QLocale& locale = QLocale(QLocale::Arabic)) const;
    bool operator==(const ReportDates&) const = default;
};

enum class QuickDate { today, thisMonth, lastMonth, thisYear, lastYear };

// What a quick choice does: apply one date, apply a period, or only fill the
// sheet's two fields ("اليوم" in period mode).
struct QuickDateAction {
    std::optional<QDate> single;
    std::optional<DateRange> period;
    std::optional<DateRange> fill;
    bool operator==(const QuickDateAction&) const = default;
};

QuickDateAction quickDateAction(QuickDate chip, bool periodMode, const QDate& today);
// The chips in their order, with their labels.
const std::vector<std::pair<QuickDate, QString>>& quickDateChips();

} // namespace tamvoria
