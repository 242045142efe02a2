// Account names, type colours and icons, and classification labels.
#include "presentation/screens/accounts/account_display.h"

#include "presentation/screens/accounts/books_style.h"

namespace tamvoria {

// Chooses the wording, colour and icon under which accounts and their types appear. The names
// prefer the interface's language and fall back to the other one, while colours, icons and
// classification labels depend on the stored codes alone.
QString storedName(const QString& nameAr, const QString& nameEn, const QLocale& locale) {
    if (isEnglishLocale(locale))
        return nameEn.isEmpty() ? nameAr : nameEn;
    return nameAr.isEmpty() ? nameEn : nameAr;
}

// An account without an Arabic name counts as having an empty one, so storedName falls back to the
// English name.
QString accountDisplayName(const Account& account, const QLocale& locale) {
    return storedName(account.nameAr.value_or(QString()), account.nameEn, locale);
}

QString accountTypeName(const AccountType& type, const QLocale& locale) {
    // Only English falls back here; in Arabic the Arabic name is returned even when it is empty.
    return isEnglishLocale(locale) && !type.nameEn.isEmpty() ? type.nameEn : type.nameAr;
}

QColor accountTypeColor(const QString& typeCode) {
    if (typeCode == u"asset")
        return books_colors::blue;
    if (typeCode == u"liability")
        return books_colors::red;
    if (typeCode == u"equity")
        return books_colors::purple;
    if (typeCode == u"revenue")
        return books_colors::green;
    if (typeCode == u"expense")
        return books_colors::orange;
    // A code not listed above gets grey, as it gets the folder in accountTypeIcon.
    return books_colors::grey;
}

AppIcon accountTypeIcon(const QString& typeCode) {
    if (typeCode == u"asset")
        return AppIcon::accountBalance;
    if (typeCode == u"liability")
        return AppIcon::creditCard;
    if (typeCode == u"equity")
        return AppIcon::business;
    if (typeCode == u"revenue")
        return AppIcon::trendingUp;
    if (typeCode == u"expense")
        return AppIcon::trendingDown;
    return AppIcon::folder;
}

QString accountClassificationLabel(const QString& typeCode, const std::optional<QString>& classification) {
    // Only "non_current" counts; a missing or different value reads as current.
    const bool nonCurrent = classification == QStringLiteral("non_current");
    if (typeCode == u"liability")
        return nonCurrent ? QStringLiteral(u"التزامات طويلة الأجل (ثابتة)")
                          : QStringLiteral(u"التزامات متداولة (قصيرة الأجل)");
    return nonCurrent ? QStringLiteral(u"أصول ثابتة (غير متداولة)") : QStringLiteral(u"أصول متداولة");
}

} // namespace tamvoria
