// Month ends are the day before the first of the next month, so December and
// February need no cases of their own.
#include "presentation/screens/reports/report_dates.h"

#include "core/localization/app_text.h"
#include "date_format/date_pattern.h"

#include <QLocale>

namespace tamvoria {

namespace {

// Works out the dates behind the reports: the as-of date, the income period, the header text that
// describes them, and what each quick choice means on a given day. The ReportDates methods all
// branch on periodInForce(), so the header and the report keys switch to the period together.
// Nothing here reads the clock; today is passed in, which makes the results repeatable.
QDate lastDayOfMonth(const QDate& inMonth) {
    return QDate(inMonth.year(), inMonth.month(), 1).addMonths(1).addDays(-1);
}

QString headerDate(const QDate& day, bool english) {
    return english ? QLocale(QLocale::English).toString(day, QStringLiteral("d MMMM yyyy"))
                   : formatDatePattern(day, u"d MMMM yyyy");
}

} // namespace

// Range mode with one end still empty is not in force, so the selected date keeps counting until
// both ends are there.
QDate ReportDates::asOfDate() const {
    return periodInForce() ? *rangeEnd : selected;
}

IncomePeriod ReportDates::incomePeriod() const {
    if (periodInForce())
        return {*rangeStart, *rangeEnd};
    // A selected 13 March 2026 gives 1 January 2026 to 13 March 2026.
    return {QDate(selected.year(), 1, 1), selected};
}

QString ReportDates::headerText(const QLocale& locale) const {
    const bool english = languageCode(locale) == QStringLiteral("en");
    // The spaces around the words belong to the looked-up texts, so a translation has to carry
    // them too.
    if (periodInForce())
        return AppText::of(locale, QStringLiteral("من ")) + headerDate(*rangeStart, english) +
               AppText::of(locale, QStringLiteral(" إلى ")) + headerDate(*rangeEnd, english);
    return AppText::of(locale, QStringLiteral("حتى ")) + headerDate(selected, english);
}

QuickDateAction quickDateAction(QuickDate chip, bool periodMode, const QDate& today) {
    const QDate monthStart(today.year(), today.month(), 1);
    // Going back from the first of the month crosses the year by itself: in January 2026 this is 1
    // December 2025.
    const QDate lastMonthStart = monthStart.addMonths(-1);
    switch (chip) {
    case QuickDate::today:
        return periodMode ? QuickDateAction{.fill = DateRange{today, today}}
                          : QuickDateAction{.single = today};
    case QuickDate::thisMonth:
        // The month's end may lie after today: on 13 March 2026 the period is 1 to 31 March and
        // the single date 31 March. The current year, by contrast, stops at today.
        return periodMode ? QuickDateAction{.period = DateRange{monthStart, lastDayOfMonth(today)}}
                          : QuickDateAction{.single = lastDayOfMonth(today)};
    case QuickDate::lastMonth:
        return periodMode
                   ? QuickDateAction{.period = DateRange{lastMonthStart, lastDayOfMonth(lastMonthStart)}}
                   : QuickDateAction{.single = lastDayOfMonth(lastMonthStart)};
    case QuickDate::thisYear:
        return periodMode ? QuickDateAction{.period = DateRange{QDate(today.year(), 1, 1), today}}
                          : QuickDateAction{.single = today};
    case QuickDate::lastYear: {
        const int year = today.year() - 1;
        return periodMode ? QuickDateAction{.period = DateRange{QDate(year, 1, 1), QDate(year, 12, 31)}}
                          : QuickDateAction{.single = QDate(year, 12, 31)};
    }
    }
    // Reached only by a number outside the enum; the empty action makes the sheet do nothing.
    return {};
}

// Built once on first use and returned by reference. The labels are the Arabic source texts, which
// the sheet translates when it makes its chips.
const std::vector<std::pair<QuickDate, QString>>& quickDateChips() {
    static const std::vector<std::pair<QuickDate, QString>> chips = {
        {QuickDate::today, QStringLiteral("اليوم")},
        {QuickDate::thisMonth, QStringLiteral("هذا الشهر")},
        {QuickDate::lastMonth, QStringLiteral("الشهر الماضي")},
        {QuickDate::thisYear, QStringLiteral("هذه السنة")},
        {QuickDate::lastYear, QStringLiteral("السنة الماضية")},
    };
    return chips;
}

} // namespace tamvoria
