// How the expiry report places and marks a product against one moment: its
// section (expired when the date is before the moment), the whole days left
// cut toward zero, the tone and the badge in the interface language.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace tamvoria {

enum class ExpiryReportTone { red, orange, amber };

struct ExpiryMark {
    bool expired = false;
    int daysLeft = 0;
    ExpiryReportTone tone = ExpiryReportTone::orange;
    QString badge;
};

// `english`: the interface reads English; any other language takes the Arabic forms.
ExpiryMark expiryMark(const QDateTime& expiry, const QDateTime& now, bool english);
QColor expiryReportToneColor(ExpiryReportTone tone);

} // namespace tamvoria
