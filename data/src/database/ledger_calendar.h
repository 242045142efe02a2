// LedgerCalendar: the stretches into which the kept posted totals are cut,
// called days here. A day is a stretch of whole seconds [start, end): the hour
// of the clock (whole hours since the epoch) that holds the first moment that
// needed it. Hours, not local days, because the company file keeps the same
// cut (kept_posted_sums.h) and must mean the same in any time zone and across
// daylight saving: a local midnight is an hour edge in nearly every zone, so
// the report screens' period bounds need no line read; any other bound (a
// zone half an hour off, a time of day) is still answered exactly, by reading
// the lines of the part of an hour it cuts (see PostedTotals).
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

    // The start of the day holding `second`, making that day when it is new.
    qint64 dayOf(qint64 second);
    // The day holding `second`, if one was made.
    std::optional<Day> find(qint64 second) const;
    size_t size() const { return _days.size(); }
    void clear();

  private:
    std::vector<Day> _days; // in order of start, never overlapping
    size_t _last = 0;       // the day found last: postings mostly come in date order
};

} // namespace tamvoria
