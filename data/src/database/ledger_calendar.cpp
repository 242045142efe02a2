// Spans by their second bounds; a posting mostly lands in the span found last.
#include "database/ledger_calendar.h"

#include <algorithm>

namespace tamvoria {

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
    const qint64 into = ((second % _span) + _span) % _span;
    Day day{second - into, second - into + _span};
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
