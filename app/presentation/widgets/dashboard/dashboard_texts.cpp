// The dashboard's worked-out texts.
#include "presentation/widgets/dashboard/dashboard_texts.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "decimal_utils/display_number.h"

#include <cmath>

namespace tamvoria {

// Turns times and figures into the dashboard's short texts. The functions keep no state, and those
// that tell an age take the present time as an argument, so both moments come from the caller.
// Ages are cut down by integer division and matched from the smallest unit up: 119 minutes read as
// 1 hour and 47 hours as 1 day.
QString lastUpdateText(const std::optional<QDateTime>& lastRefresh, const QDateTime& now,
                       const QLocale& locale) {
    if (!lastRefresh)
        return AppText::of(locale, QStringLiteral(u"لم يتم التحديث"));
    const bool english = languageCode(locale) == QStringLiteral("en");
    const qint64 minutes = lastRefresh->secsTo(now) / 60;
    if (minutes < 1)
        return AppText::of(locale, QStringLiteral(u"الآن"));
    if (minutes < 60)
        return english ? QStringLiteral("%1 min ago").arg(minutes)
                       : QStringLiteral(u"منذ %1 دقيقة").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours > 23) {
        const qint64 days = hours / 24;
        return countText(locale, QStringLiteral(u"منذ %1 يوم"), days);
    }
    return english ? QStringLiteral("%1 hr ago").arg(hours) : QStringLiteral(u"منذ %1 ساعة").arg(hours);
}

QString recentEntryDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const bool english = languageCode(locale) == QStringLiteral("en");
    const qint64 seconds = date.secsTo(now);
    // Spans of 86400 seconds, not calendar dates: 90000 seconds give 1.
    const qint64 days = seconds / 86400;
    // The sign needs its own test: an hour ahead is -3600 seconds, which also divides to 0 days,
    // and must fall through to the full date.
    if (seconds >= 0 && days == 0)
        return (english ? QStringLiteral("Today ") : QStringLiteral(u"اليوم ")) +
               QLocale::c().toString(date.time(), QStringLiteral("HH:mm"));
    if (days == 1)
        return english ? QStringLiteral("Yesterday") : QStringLiteral(u"أمس");
    if (days >= 2 && days <= 6)
        return english ? QStringLiteral("%1 days ago").arg(days) : QStringLiteral(u"منذ %1 أيام").arg(days);
    return formatDisplayDate(date.date());
}

QString chartAmountText(double value) {
    if (value >= 1000000.0)
        return formatDisplayNumber(value / 1000000.0, 1) + u'M';
    if (value >= 1000.0)
        return formatDisplayNumber(value / 1000.0, 1) + u'K';
    return formatDisplayNumber(value);
}

// Only the plus is added here; a negative number brings its own sign.
QString changeText(double change) {
    return (change >= 0.0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 1) + u'%';
}

// The quotient stays unrounded and marginText rounds it; a loss of 50 on 200 gives -25.
double profitMargin(double netProfit, double revenue) {
    return revenue > 0.0 ? netProfit / revenue * 100.0 : 0.0;
}

QString marginText(double margin) {
    return QString::number(margin, 'f', 1) + u'%';
}

} // namespace tamvoria
