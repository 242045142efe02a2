// One table per kind of text; an action missing from the table shows as
// stored, with the grey info icon.
#include "presentation/screens/reports/audit_log_texts.h"

#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "date_format/date_pattern.h"

namespace tamvoria {

namespace {

// Two constant tables, one for actions and one for entity types, supply the words, icons and
// colours the audit log shows for a row. The filter choices are built from them once, while
// labels, icons and colours are looked up at each call by the stored value, with a fallback when
// the value has no row. The tile title joins the two labels and the description, and the subtitle
// joins the time and the user. Apart from the two lists of choices nothing is kept between calls,
// so they may come in any order.
struct ActionLook {
    const char* action;
    const char16_t* label;
    const char* english;
    AppIcon icon;
    QRgb color;
};

// The order here is the order of the choices in the action filter. The first column is compared
// with the stored value, so changing it cuts off the audit rows already written with the old word.
const ActionLook kActions[] = {
    {"create", u"إنشاء", "Create", AppIcon::addCircleOutline, 0x4CAF50},
    {"update", u"تعديل", "Update", AppIcon::edit, 0x2196F3},
    {"delete", u"حذف", "Delete", AppIcon::deleteBin, 0xF44336},
    {"payment", u"دفع", "Payment", AppIcon::payments, 0x009688},
    {"cancel", u"إلغاء", "Cancel", AppIcon::cancel, 0xFF9800},
    {"reverse_payment", u"عكس دفع", "Reverse payment", AppIcon::undo, 0x673AB7},
    {"stock_in", u"إضافة مخزون", "Stock in", AppIcon::addBox, 0x4CAF50},
    {"stock_out", u"سحب مخزون", "Stock out", AppIcon::outbox, 0xF44336},
    {"correct", u"تصحيح", "Correct", AppIcon::edit, 0xFF9800},
    {"shift_open", u"فتح", "Open", AppIcon::pointOfSale, 0x4CAF50},
    {"shift_close", u"إغلاق", "Close", AppIcon::lockOutline, 0x607D8B},
};

// The match is exact and case-sensitive: "create" is found, "Create" is not. The pointer leads
// into the constant table and stays valid; null tells the caller to use its own fallback.
const ActionLook* lookOf(const QString& action) {
    for (const ActionLook& look : kActions)
        if (action == QLatin1String(look.action))
            return &look;
    return nullptr;
}

struct EntityLook {
    const char* entityType;
    const char16_t* label;
    const char* english;
};

const EntityLook kEntities[] = {
    {"invoice", u"فاتورة", "Invoice"},    {"contact", u"جهة اتصال", "Contact"},
    {"product", u"منتج", "Product"},      {"debt", u"دين", "Debt"},
    {"sales_return", u"مرتجع", "Return"}, {"cash_shift", u"وردية", "Shift"},
};

bool inEnglish(const QLocale& locale) {
    return languageCode(locale) == u"en";
}

} // namespace

// Arabic serves every language other than English.
QString AuditFilterChoice::text(const QLocale& locale) const {
    return inEnglish(locale) ? english : label;
}

const std::vector<AuditFilterChoice>& auditEntityChoices() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Each choice carries both languages, so another locale needs no rebuilding.
    static const std::vector<AuditFilterChoice> choices = [] {
        std::vector<AuditFilterChoice> list{{QStringLiteral("الكل"), QStringLiteral("All"), std::nullopt}};
        for (const EntityLook& look : kEntities)
            list.push_back({QString::fromUtf16(look.label), QString::fromLatin1(look.english),
                            QString::fromLatin1(look.entityType)});
        return list;
    }();
    return choices;
}

const std::vector<AuditFilterChoice>& auditActionChoices() {
    static const std::vector<AuditFilterChoice> choices = [] {
        std::vector<AuditFilterChoice> list{{QStringLiteral("الكل"), QStringLiteral("All"), std::nullopt}};
        for (const ActionLook& look : kActions)
            list.push_back({QString::fromUtf16(look.label), QString::fromLatin1(look.english),
                            QString::fromLatin1(look.action)});
        return list;
    }();
    return choices;
}

QString auditActionLabel(const QString& action, const QLocale& locale) {
    const ActionLook* look = lookOf(action);
    if (!look)
        return action;
    return inEnglish(locale) ? QString::fromLatin1(look->english) : QString::fromUtf16(look->label);
}

AppIcon auditActionIcon(const QString& action) {
    const ActionLook* look = lookOf(action);
    return look ? look->icon : AppIcon::infoOutline;
}

QColor auditActionColor(const QString& action) {
    const ActionLook* look = lookOf(action);
    // The table's colours carry no alpha; fromRgb ignores that part and gives an opaque colour.
    return QColor::fromRgb(look ? look->color : 0x9E9E9E);
}

QString auditEntityLabel(const QString& entityType, const QLocale& locale) {
    for (const EntityLook& look : kEntities)
        if (entityType == QLatin1String(look.entityType))
            return inEnglish(locale) ? QString::fromLatin1(look.english) : QString::fromUtf16(look.label);
    return entityType;
}

// In English, action "update" on entity type "product" with the description "X" gives "Update
// Product - X".
QString auditTileTitle(const AuditLog& log, const QLocale& locale) {
    QString title = auditActionLabel(log.action, locale) + u' ' + auditEntityLabel(log.entityType, locale);
    if (log.entityDescription)
        title += QStringLiteral(" - ") + storedText(locale, *log.entityDescription);
    return title;
}

QString auditTileSubtitle(const AuditLog& log, const std::optional<QString>& userName) {
    // The time is turned into the device's zone before it is written, so an entry made near
    // midnight may show another day than its UTC time.
    QString text = formatDisplayDateTime(log.createdAt.toLocalTime());
    if (userName)
        text += QStringLiteral(" · ") + *userName;
    return text;
}

QString auditShortId(const QString& entityId) {
    return entityId.left(8);
}

// Without a start the end is ignored, even when set. The pattern has no year: 5 March with no end
// reads "03/05 - الآن" whatever the year.
QString auditPeriodText(const std::optional<QDate>& start, const std::optional<QDate>& end,
                        const QLocale& locale) {
    if (!start)
        return AppText::of(locale, QStringLiteral("فترة"));
    return formatDatePattern(*start, u"MM/dd") + QStringLiteral(" - ") +
           (end ? formatDatePattern(*end, u"MM/dd") : AppText::of(locale, QStringLiteral("الآن")));
}

} // namespace tamvoria
