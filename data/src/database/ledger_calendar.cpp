// Spans by their second bounds; a posting mostly lands in the span found last.
#include "database/ledger_calendar.h"

#include <algorithm>

namespace tamvoria {

namespace {

qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace

qint64 LedgerCalendar::monthStart(qint64 second) {
    const qint64 day = floorDiv(second, kDay);
    if (second < kFirstMonthSecond || second > kLastMonthSecond)
        return day * kDay;
    // The civil date of a day count (the proleptic Gregorian calendar in
    // eras of 400 years, counted from 1 March so that the leap day ends a
    // year), as SQLite's date functions reckon it for the kept sums' triggers.
    const qint64 z = day + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 month = (5 * dayOfYear + 2) / 153;
    return (day - dayOfYear + (153 * month + 2) / 5) * kDay;
}

qint64 LedgerCalendar::nextMonthStart(qint64 second) {
    const qint64 start = monthStart(second);
    if (start < kFirstMonthSecond || start > kLastMonthSecond)
        return start + kDay;
    // No month is longer than 31 days; the month after 9999-12 is a day.
    return start + 31 * kDay > kLastMonthSecond ? kLastMonthSecond + 1 : monthStart(start + 32 * kDay);
}

std::optional<LedgerCalendar::Day> LedgerCalendar::find(qint64 second) const {
    if (_last < _days.size() && _days[_last].start <= second && second < _days[_last].end)
        return _days[_last];
    auto it = std::upper_bound(_days.begin(), _days.end(), second,
                               [](qint64 s, const Day& d) { return s < d.start; });
    if (it == _days.begin())
        return std::nullopt;
    --it;
    if (second < it->end)
        return *it;
    return std::nullopt;
}

qint64 LedgerCalendar::dayOf(qint64 second) {
    if (_last < _days.size() && _days[_last].start <= second && second < _days[_last].end)
        return _days[_last].start;
    auto it = std::upper_bound(_days.begin(), _days.end(), second,
                               [](qint64 s, const Day& d) { return s < d.start; });
    if (it != _days.begin() && second < std::prev(it)->end) {
        _last = static_cast<size_t>(std::prev(it) - _days.begin());
        return std::prev(it)->start;
    }
    Day day;
    if (_span == kMonth) {
        day = {monthStart(second), nextMonthStart(second)};
    } else {
        const qint64 into = ((second % _span) + _span) % _span;
        day = {second - into, second - into + _span};
    }
    // Spans never overlap; the clipping only guards the order of the days.
    if (it != _days.begin())
        day.start = std::max(day.start, std::prev(it)->end);
    if (it != _days.end())
        day.end = std::min(day.end, it->start);
    it = _days.insert(it, day);
    _last = static_cast<size_t>(it - _days.begin());
    return day.start;
}

void LedgerCalendar::clear(qint64 span) {
    _days.clear();
    _last = 0;
    _span = span;
}

} // namespace tamvoria
