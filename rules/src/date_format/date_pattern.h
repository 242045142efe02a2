// Dates written by the patterns the screens and documents name ("EEEE، d MMMM
// yyyy", "d/M/yyyy", "yyyy-MM-dd HH:mm", "MM/dd"): month and weekday names in
// Arabic from one table, digits always Western. Qt's Arabic locale would write
// Arabic-Indic digits, so no locale is consulted.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tamvoria {

// "يناير" .. "ديسمبر"; empty outside 1..12.
QString arabicMonthName(int month);
// Qt's numbering: 1 "الاثنين" .. 7 "الأحد"; empty outside 1..7.
QString arabicWeekdayName(int dayOfWeek);

// Letters of the pattern: yyyy (year), MMMM (month name), MM and M (month
// number, two digits or as few as needed), dd and d (day), EEEE (weekday
// name), HH and H (hour of 24), mm (minute), ss (second). Text inside single
// quotes, and every other character, is written as it stands.
QString formatDatePattern(const QDateTime& moment, QStringView pattern);
QString formatDatePattern(const QDate& day, QStringView pattern);

// The one numeric form every screen and document shows a day in, in either
// language: "2026/12/16", Western digits (as the amounts beside it). A date
// field, a list, a card and a printed page of the same date read alike.
// An invalid day gives the empty text.
QString formatDisplayDate(const QDate& day);
// A moment's own date and time in that form: "2026/12/16 14:05" (24-hour
// clock). The caller converts to local time where it shows local time.
QString formatDisplayDateTime(const QDateTime& moment);

} // namespace tamvoria
