// The pattern is read left to right, each run of one letter taken as a whole.
#include "date_format/date_pattern.h"

namespace tamvoria {

namespace {

// Writes dates and times as text from a pattern. The public formatters all go through format(),
// which copies quoted text and other characters and hands each run of one ASCII letter to field().
// These tables count from 0 while Qt counts months and weekdays from 1, so the name lookups check
// the range before subtracting one.
const char16_t* const kMonths[] = {u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
                                   u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
const char16_t* const kWeekdays[] = {u"الاثنين", u"الثلاثاء", u"الأربعاء", u"الخميس",
                                     u"الجمعة",  u"السبت",    u"الأحد"};

QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// One run of `letter`, `count` long; the run as it stands when the letter means nothing.
QString field(QChar letter, qsizetype count, const QDate& day, const QTime& time) {
    // A run of two or more pads to two digits: day 5 is "5" for d and "05" for dd or ddd.
    const int width = count >= 2 ? 2 : 1;
    switch (letter.unicode()) {
    case u'y':
        // Only a run of exactly two shortens the year, 2026 to "26"; y and yyyy both give "2026".
        return count == 2 ? padded(day.year() % 100, 2) : QString::number(day.year());
    case u'M':
        return count >= 3 ? arabicMonthName(day.month()) : padded(day.month(), width);
    case u'd':
        return padded(day.day(), width);
    case u'E':
        return arabicWeekdayName(day.dayOfWeek());
    case u'H':
        return padded(time.hour(), width);
    case u'm':
        return padded(time.minute(), width);
    case u's':
        return padded(time.second(), width);
    default:
        return QString(count, letter);
    }
}

QString format(const QDate& day, const QTime& time, QStringView pattern) {
    QString out;
    out.reserve(pattern.size() * 2);
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            // Without a closing quote the rest of the pattern is literal, and i then lands past
            // the end, which stops the loop.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Arabic letters are letters to Qt too, so the ASCII limit keeps them as literal text.
        if (!c.isLetter() || c.unicode() > 0x7f) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        // The comparison is case-sensitive, so "HHmm" splits into an hour run and a minute run.
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        out += field(c, run, day, time);
        i += run;
    }
    return out;
}

} // namespace

QString arabicMonthName(int month) {
    return month >= 1 && month <= 12 ? QString::fromUtf16(kMonths[month - 1]) : QString();
}

QString arabicWeekdayName(int dayOfWeek) {
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(kWeekdays[dayOfWeek - 1]) : QString();
}

QString formatDatePattern(const QDateTime& moment, QStringView pattern) {
    return format(moment.date(), moment.time(), pattern);
}

QString formatDatePattern(const QDate& day, QStringView pattern) {
    // A bare day counts as midnight, so time letters in the pattern write zeros.
    return format(day, QTime(0, 0), pattern);
}

QString formatDisplayDate(const QDate& day) {
    // An invalid QDate reports 0 for its parts, which would otherwise print as "0/00/00".
    return day.isValid() ? format(day, QTime(0, 0), u"yyyy/MM/dd") : QString();
}

QString formatDisplayDateTime(const QDateTime& moment) {
    return moment.isValid() ? format(moment.date(), moment.time(), u"yyyy/MM/dd HH:mm") : QString();
}

} // namespace tamvoria
