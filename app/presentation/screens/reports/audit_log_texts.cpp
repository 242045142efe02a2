// One table per kind of text; an action missing from the table shows as
// stored, with the grey info icon.
#include "presentation/screens/reports/audit_log_texts.h"

#include "core/localization/app_text.h"
#include "date_format/date_pattern.h"

namespace tamvoria {

namespace {

struct ActionLook {
    const char* action;
    const char16_t* label;
    AppIcon icon;
    QRgb color;
};

const ActionLook kActions[] = {
    {"create", u"إنشاء", AppIcon::addCircleOutline, 0x4CAF50},
    {"update", u"تعديل", AppIcon::edit, 0x2196F3},
    {"delete", u"حذف", AppIcon::deleteBin, 0xF44336},
    {"payment", u"دفع", AppIcon::payments, 0x009688},
    {"cancel", u"إلغاء", AppIcon::cancel, 0xFF9800},
    {"reverse_payment", u"عكس دفع", AppIcon::undo, 0x673AB7},
    {"stock_in", u"إضافة مخزون", AppIcon::addBox, 0x4CAF50},
    {"stock_out", u"سحب مخزون", AppIcon::outbox, 0xF44336},
};

const ActionLook* lookOf(const QString& action) {
    for (const ActionLook& look : kActions)
        if (action == QLatin1String(look.action))
            return &look;
    return nullptr;
}

const std::pair<const char*, const char16_t*> kEntities[] = {
    {"invoice", u"فاتورة"},
    {"contact", u"جهة اتصال"},
    {"product", u"منتج"},
    {"debt", u"دين"},
};

} // namespace

const std::vector<AuditFilterChoice>& auditEntityChoices() {
    static const std::vector<AuditFilterChoice> choices = [] {
        std::vector<AuditFilterChoice> list{{QStringLiteral("الكل"), std::nullopt}};
        for (const auto& [value, label] : kEntities)
            list.push_back({QString::fromUtf16(label), QString::fromLatin1(value)});
        return list;
    }();
    return choices;
}

const std::vector<AuditFilterChoice>& auditActionChoices() {
    static const std::vector<AuditFilterChoice> choices = [] {
        std::vector<AuditFilterChoice> list{{QStringLiteral("الكل"), std::nullopt}};
        for (const ActionLook& look : kActions)
            list.push_back({QString::fromUtf16(look.label), QString::fromLatin1(look.action)});
        return list;
    }();
    return choices;
}

QString auditActionLabel(const QString& action) {
    const ActionLook* look = lookOf(action);
    return look ? QString::fromUtf16(look->label) : action;
}

AppIcon auditActionIcon(const QString& action) {
    const ActionLook* look = lookOf(action);
    return look ? look->icon : AppIcon::infoOutline;
}

QColor auditActionColor(const QString& action) {
    const ActionLook* look = lookOf(action);
    return QColor::fromRgb(look ? look->color : 0x9E9E9E);
}

QString auditEntityLabel(const QString& entityType) {
    for (const auto& [value, label] : kEntities)
        if (entityType == QLatin1String(value))
            return QString::fromUtf16(label);
    return entityType;
}

QString auditTileTitle(const AuditLog& log, const QLocale& locale) {
    QString title = AppText::of(locale, auditActionLabel(log.action)) + u' ' +
                    AppText::of(locale, auditEntityLabel(log.entityType));
    if (log.entityDescription)
        title += QStringLiteral(" - ") + *log.entityDescription;
    return title;
}

QString auditTileSubtitle(const AuditLog& log, const std::optional<QString>& userName) {
    QString text = formatDisplayDateTime(log.createdAt.toLocalTime());
    if (userName)
        text += QStringLiteral(" · ") + *userName;
    return text;
}

QString auditShortId(const QString& entityId) {
    return entityId.left(8);
}

QString auditPeriodText(const std::optional<QDate>& start, const std::optional<QDate>& end,
                        const QLocale& locale) {
    if (!start)
        return AppText::of(locale, QStringLiteral("فترة"));
    return formatDatePattern(*start, u"MM/dd") + QStringLiteral(" - ") +
           (end ? formatDatePattern(*end, u"MM/dd") : AppText::of(locale, QStringLiteral("الآن")));
}

} // namespace tamvoria
