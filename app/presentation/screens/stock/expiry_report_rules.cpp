// The expiry report's section, days, tone and badge of one product.
#include "presentation/screens/stock/expiry_report_rules.h"

#include "core/localization/app_message.h"

#include <cstdlib>

namespace tamvoria {

ExpiryMark expiryMark(const QDateTime& expiry, const QDateTime& now, bool english) {
    ExpiryMark mark;
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    const qint64 left = now.msecsTo(expiry);
    mark.expired = left < 0;
    mark.daysLeft = int(left / kDayMs); // C++ division cuts toward zero
    // An expired product reads as expired even within its first day (0 days
    // ago), so the expired section never shows a "left" badge.
    if (mark.expired)
        mark.tone = ExpiryReportTone::red;
    else
        mark.tone = mark.daysLeft >= 30 ? ExpiryReportTone::amber : ExpiryReportTone::orange;
    mark.badge = countText(english ? QStringLiteral("en") : QStringLiteral("ar"),
                           mark.expired ? QStringLiteral("منتهي منذ %1 يوم") : QStringLiteral("متبقي %1 يوم"),
                           std::abs(mark.daysLeft));
    return mark;
}

QColor expiryReportToneColor(ExpiryReportTone tone) {
    switch (tone) {
    case ExpiryReportTone::red:
        return {0xE5, 0x39, 0x35};
    case ExpiryReportTone::amber:
        return {0xFF, 0xA0, 0x00};
    case ExpiryReportTone::orange:
        break;
    }
    return {0xFB, 0x8C, 0x00};
}

} // namespace tamvoria
