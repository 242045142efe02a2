// The two localisations and the choice between them.
#include "l10n/generated/app_localizations.h"

#include "core/localization/app_text.h"

#include <QLocale>

#include <stdexcept>

namespace tamvoria {

// Matches a locale's language code to one of two shared localisation objects, and picks between
// two texts by the object's type; a null current fails the dynamic_cast and so gets the Arabic
// text.
QString S::pick(const S* current, const QString& arabic, const QString& english) {
    return dynamic_cast<const SEn*>(current) ? english : arabic;
}

const S& lookupS(const QLocale& locale) {
    // Both are built on the first call and live until the program ends, so callers may keep the
    // reference.
    static const SAr ar;
    static const SEn en;
    const QString code = languageCode(locale);
    if (code == QStringLiteral("ar"))
        return ar;
    if (code == QStringLiteral("en"))
        return en;
    throw std::invalid_argument("Unsupported locale \"" + locale.name().toStdString() + "\"");
}

bool SDelegate::isSupported(const QLocale& locale) {
    const QString code = languageCode(locale);
    return code == QStringLiteral("ar") || code == QStringLiteral("en");
}

} // namespace tamvoria
