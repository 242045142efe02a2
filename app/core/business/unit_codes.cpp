// The unit words and the alias table.
#include "core/business/unit_codes.h"

#include <QHash>

namespace tamvoria {

namespace unit_codes_detail {

// Each unit's word, held once: every screen names a unit by the same word.
// The product detail also names a few units the other screens show as stored.
struct UnitWord {
    const char* code;
    const char* word;
    // False keeps the unit out of labels(), so unitLabelAr shows its code as stored and
    // normalizeUnitCode doesn't count it as a known code.
    bool labelled = true; // in the labels of the product form, lists and documents
};

// Words may repeat ("حبة" for piece and tablet, "كيس" for sachet and bag), so this table can't be
// read backwards from word to code; aliases() settles which code a word gives.
constexpr UnitWord kUnitWords[] = {
    {.code = "piece", .word = "حبة"},
    {.code = "tablet", .word = "حبة"},
    {.code = "strip", .word = "شريط"},
    {.code = "box", .word = "علبة"},
    {.code = "bottle", .word = "زجاجة"},
    {.code = "tube", .word = "أنبوبة"},
    {.code = "sachet", .word = "كيس"},
    {.code = "ampoule", .word = "أمبول"},
    {.code = "kg", .word = "كيلو"},
    {.code = "gram", .word = "جرام"},
    {.code = "g", .word = "جرام", .labelled = false},
    {.code = "liter", .word = "لتر"},
    {.code = "ml", .word = "مليلتر", .labelled = false},
    {.code = "carton", .word = "كرتون"},
    {.code = "bag", .word = "كيس"},
    {.code = "meal", .word = "وجبة"},
    {.code = "portion", .word = "حصة"},
    {.code = "cup", .word = "كوب"},
    {.code = "pair", .word = "زوج"},
    {.code = "set", .word = "طقم"},
    {.code = "meter", .word = "متر"},
    {.code = "cm", .word = "سنتيمتر", .labelled = false},
    {.code = "hour", .word = "ساعة"},
    {.code = "day", .word = "يوم", .labelled = false},
    {.code = "month", .word = "شهر", .labelled = false},
    {.code = "year", .word = "سنة", .labelled = false},
};

QHash<QString, QString> wordsOf(bool everyUnit) {
    QHash<QString, QString> out;
    for (const UnitWord& u : kUnitWords)
        if (everyUnit || u.labelled)
            out.insert(QString::fromLatin1(u.code), QString::fromUtf8(u.word));
    return out;
}

// Built on the first call and kept for the process, so the reference stays valid.
const QHash<QString, QString>& labels() {
    static const QHash<QString, QString> table = wordsOf(false);
    return table;
}

const QHash<QString, QString>& detailLabels() {
    static const QHash<QString, QString> table = wordsOf(true);
    return table;
}

// Arabic names are written as fold() leaves them: "علبة" is looked up as "علب", "أنبوبة" as
// "انبوب". Latin names are in lower case, for the second look-up of normalizeUnitCode.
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
        // A name put in two groups would end with the code of the later one, as insert replaces.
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
    // The ending is tested before blanks go, so a trailing blank would hide it; normalizeUnitCode
    // passes trimmed text.
    if (s.endsWith(QChar(0x0629)) || s.endsWith(QChar(0x0647)))
        s.chop(1);
    // Inner blanks go too, so "كيلو جرام" meets the alias "كيلوجرام" and gives "kg".
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

} // namespace unit_codes_detail

// The look-up is exact: "kg" gives its word, "KG" comes back as it is.
QString unitLabelAr(const QString& code) {
    return unit_codes_detail::labels().value(code, code);
}

QString detailUnitLabel(const QString& code) {
    return unit_codes_detail::detailLabels().value(code, code);
}

// Known codes are tried before aliases, so "tablet" stays "tablet" although it shares its word
// with "piece".
QString normalizeUnitCode(const QString& text) {
    using namespace unit_codes_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("piece");
    const QString lower = trimmed.toLower();
    // labels() rather than detailLabels(): "g" is not found here and goes on to its alias "gram".
    if (labels().contains(lower))
        return lower;
    // Folding keeps letter case, so "PCS" misses here and is found as "pcs" by the next look-up.
    if (const auto it = aliases().constFind(fold(trimmed)); it != aliases().constEnd())
        return *it;
    if (const auto it = aliases().constFind(lower); it != aliases().constEnd())
        return *it;
    // Unmatched text keeps its own letter case: "ML" stays "ML", not "ml".
    return trimmed;
}

} // namespace tamvoria
