// LedgerCalendar: the days into which the kept posted totals are cut. A day is
// a stretch of whole seconds [start, end): the local calendar day of the first
// moment that needed it, clipped so that no two days overlap. The report screens
// bound their periods at local midnights, so their bounds fall on day edges and
// need no line read; any other bound is still answered exactly, by reading the
// lines of the part of a day it cuts (see PostedTotals).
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
