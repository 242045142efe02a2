// LedgerCalendar: the stretches into which the kept posted totals are cut,
// called days here. A day is a stretch of whole seconds [start, end): a fixed
// span of the clock counted from the epoch (an hour, or a whole day of 24
// hours), or a month of the calendar on the same clock (UTC), that holds the
// first moment that needed it. Spans of the clock, not local days, because the company file keeps the same
// cuts (kept_posted_sums.h) and must mean the same in any time zone and across daylight saving: a local
// midnight is an hour edge in nearly every zone, so the report screens' period
// bounds need no line read; any other bound (a zone half an hour off, a time of
// day) is still answered exactly, by reading what lies in the part of a day it
// cuts (see PostedTotals).
#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tamvoria {

class LedgerCalendar {
  public:
    struct Day {
        qint64 start; // first second of the day
        qint64 end;   // first second after it
    };

    static constexpr qint64 kHour = 3600;
    static constexpr qint64 kDay = 24 * kHour;
    // Not a length: the days are the months of the calendar.
    static constexpr qint64 kMonth = -1;
    // The seconds whose months are the calendar's (0001-01-01 to the end of
    // 9999, where SQLite's date functions and this calendar agree); outside
    // them a month is a day of 24 hours.
    static constexpr qint64 kFirstMonthSecond = -62135596800;
    static constexpr qint64 kLastMonthSecond = 253402300799;

    // The first second of the month holding `second`, and of the one after it.
    static qint64 monthStart(qint64 second);
    static qint64 nextMonthStart(qint64 second);

    // The start of the day holding `second`, making that day when it is new.
    qint64 dayOf(qint64 second);
    // The day holding `second`, if one was made.
    std::optional<Day> find(qint64 second) const;
    size_t size() const { return _days.size(); }
    qint64 span() const { return _span; }
    // Forgets every day; the days made next are `span` seconds long.
    void clear(qint64 span = kHour);

  private:
    std::vector<Day> _days; // in order of start, never overlapping
    size_t _last = 0;       // the day found last: postings mostly come in date order
    qint64 _span = kHour;
};

} // namespace tamvoria
