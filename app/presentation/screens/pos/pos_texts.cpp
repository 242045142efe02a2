// The counter's text helpers.
#include "presentation/screens/pos/pos_texts.h"

#include "core/localization/app_text.h"

#include <QTextBoundaryFinder>

namespace tamvoria::pos {

QString nameInitial(const QString& shownName) {
    const QString trimmed = shownName.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Cuts at a grapheme boundary rather than after one QChar, so a letter with combining marks or
    // a surrogate pair stays whole. When no boundary is found the result is -1, and one QChar is
    // taken.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

QString unitLabel(const BusinessProfile& profile, const QString& unit) {
    return profile.unitLabel(unit);
}

QString looked(const QLocale& locale, const char* arabic) {
    return AppText::of(locale, QString::fromUtf8(arabic));
}

// The two marks are part of the returned string, so it is meant for display and does not compare
// equal to the text.
QString ltrForced(const QString& text) {
    return QChar(0x202D) + text + QChar(0x202C); // LEFT-TO-RIGHT OVERRIDE ... POP DIRECTIONAL FORMATTING
}

} // namespace tamvoria::pos
