// The entry's title, dates and status look.
#include "presentation/screens/accounts/journal_entry_display.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_text.h"

#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>

namespace tamvoria {

// Turns a stored transaction into what its screens show: a title, a date with or without the time,
// and a look for its status. The badge is built from that same look, so its word and colour follow
// the one status mapping here. The title falls back to the first eight characters of the id when
// the number is absent or empty.
QString entryTitle(const Transaction& entry, const QLocale& locale) {
    if (entry.transactionNumber && !entry.transactionNumber->isEmpty())
        return *entry.transactionNumber;
    return AppText::of(locale, QStringLiteral(u"قيد #")) + entry.id.left(8);
}

// The move to local time comes before the day is taken: 22:30 UTC on 4 March reads as 5 March at
// UTC+3.
QString entryDate(const QDateTime& date) {
    return formatDisplayDate(date.toLocalTime().date());
}

QString entryDateTime(const QDateTime& date) {
    return formatDisplayDateTime(date.toLocalTime());
}

EntryStatusLook entryStatusLook(const QString& status, const QLocale& locale) {
    const auto looked = [&locale](const char16_t* arabic) { return AppText::of(locale, QString::fromUtf16(arabic)); };
    if (status == u"draft")
        return {looked(u"مسودة"), books_colors::orange, AppIcon::editNote};
    if (status == u"posted")
        return {looked(u"مرحّل"), books_colors::green, AppIcon::checkCircle};
    if (status == u"void")
        return {looked(u"ملغي"), books_colors::red, AppIcon::cancel};
    // A status that matches none of the three, an empty one included, shows its raw text in grey.
    return {status, books_colors::grey, AppIcon::help};
}

QLabel* entryStatusBadge(const QString& status, const QLocale& locale, QWidget* parent) {
    const EntryStatusLook look = entryStatusLook(status, locale);
    auto* badge = new QLabel(look.label, parent);
    badge->setObjectName(QStringLiteral("entryStatusBadge"));
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; "
                                        "padding: 2px 10px; font-size: 12px; font-weight: 700; }")
                             .arg(cssColor(readableColor(look.color)), cssColor(tintOf(look.color, 0.2))));
    // Keeps the badge at its text's size when a layout has room to spare.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

} // namespace tamvoria
