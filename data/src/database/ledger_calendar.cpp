// Local days by their second bounds. Qt's local-time conversion is slow next to
// the scan that asks for days, so a day is worked out once and then found by
// its bounds.
#include "database/ledger_calendar.h"

#include <QDateTime>

#include <algorithm>

namespace tamvoria {

namespace {

LedgerCalendar::Day localLedgerDayAround(qint64 second) {
    const QDate date = QDateTime::fromSecsSinceEpoch(second).date();
    const qint64 start = date.startOfDay().toSecsSinceEpoch();
    const qint64 end = date.addDays(1).startOfDay().toSecsSinceEpoch();
    // A zone whose rules Qt cannot resolve here still gets a day of its own.
    if (!(start <= second && second < end))
        return {second, second + 1};
    return {start, end};
}

} // namespace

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
    Day day = localLedgerDayAround(second);
    // After a change of time zone the local day may reach into days made
    // before; it gives way to them.
    if (it != _days.begin())
        day.start = std::max(day.start, std::prev(it)->end);
    if (it != _days.end())
        day.end = std::min(day.end, it->start);
    it = _days.insert(it, day);
    _last = static_cast<size_t>(it - _days.begin());
    return day.start;
}

void LedgerCalendar::clear() {
    _days.clear();
    _last = 0;
}

} // namespace tamvoria
