// The unit-code label and alias tables.
#include "core/business/unit_codes.h"

#include <QHash>

namespace tamvoria {

namespace unit_codes_detail {

const QHash<QString, QString>& labels() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("piece"), QStringLiteral("حبة")},
        {QStringLiteral("tablet"), QStringLiteral("حبة")},
        {QStringLiteral("strip"), QStringLiteral("شريط")},
        {QStringLiteral("box"), QStringLiteral("علبة")},
        {QStringLiteral("bottle"), QStringLiteral("زجاجة")},
        {QStringLiteral("tube"), QStringLiteral("أنبوبة")},
        {QStringLiteral("sachet"), QStringLiteral("كيس")},
        {QStringLiteral("ampoule"), QStringLiteral("أمبول")},
        {QStringLiteral("kg"), QStringLiteral("كيلو")},
        {QStringLiteral("gram"), QStringLiteral("جرام")},
        {QStringLiteral("liter"), QStringLiteral("لتر")},
        {QStringLiteral("carton"), QStringLiteral("كرتون")},
        {QStringLiteral("bag"), QStringLiteral("كيس")},
        {QStringLiteral("meal"), QStringLiteral("وجبة")},
        {QStringLiteral("portion"), QStringLiteral("حصة")},
        {QStringLiteral("cup"), QStringLiteral("كوب")},
        {QStringLiteral("pair"), QStringLiteral("زوج")},
        {QStringLiteral("set"), QStringLiteral("طقم")},
        {QStringLiteral("meter"), QStringLiteral("متر")},
        {QStringLiteral("hour"), QStringLiteral("ساعة")},
    };
    return table;
}

const QHash<QString, QString>& aliases() {
    static const QHash<QString, QString> table = [] {
        struct Group {
            const char* code;
            const char* names; // separated by "|"
        };
        static constexpr Group groups[] = {
            {"piece", "حب|قطع|pcs|pc|pieces"},
            {"kg", "كيلو|كيلوجرام|كيلوغرام|كجم|كغ|kilo|kilogram"},
            {"gram", "جرام|غرام|جم|g|gm|grams"},
            {"liter", "لتر|ليتر|l|litre"},
            {"carton", "كرتون"},
            {"bag", "كيس"},
            {"box", "علب|boxes"},
            {"meal", "وجب"},
            {"portion", "حص"},
            {"cup", "كوب|كاس"},
            {"pair", "زوج"},
            {"set", "طقم"},
            {"meter", "متر|m"},
            {"hour", "ساع"},
            {"strip", "شريط"},
            {"bottle", "زجاج|قارور"},
            {"tube", "انبوب"},
            {"ampoule", "امبول"},
        };
        QHash<QString, QString> out;
        for (const Group& g : groups)
            for (const QString& name : QString::fromUtf8(g.names).split(u'|'))
                out.insert(name, QString::fromLatin1(g.code));
        return out;
    }();
    return table;
}

// Alef with hamza to bare alef, alef maqsura to yeh, one final teh marbuta or
// heh dropped, then every blank removed.
QString fold(const QString& text) {
    QString s = text;
    s.replace(QChar(0x0623), QChar(0x0627)).replace(QChar(0x0625), QChar(0x0627));
    s.replace(QChar(0x0649), QChar(0x064A));
    if (s.endsWith(QChar(0x0629)) || s.endsWith(QChar(0x0647)))
        s.chop(1);
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

} // namespace unit_codes_detail

QString unitLabelAr(const QString& code) {
    return unit_codes_detail::labels().value(code, code);
}

QString normalizeUnitCode(const QString& text) {
    using namespace unit_codes_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("piece");
    const QString lower = trimmed.toLower();
    if (labels().contains(lower))
        return lower;
    if (const auto it = aliases().constFind(fold(trimmed)); it != aliases().constEnd())
        return *it;
    if (const auto it = aliases().constFind(lower); it != aliases().constEnd())
        return *it;
    return trimmed;
}

} // namespace tamvoria
