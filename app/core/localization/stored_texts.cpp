// The forms in Arabic, their English from the text table. Each form becomes a
// pattern matched against the whole text; a place's text is itself put in the
// language, as a reversal's reason may be a form of its own.
#include "core/localization/stored_texts.h"

#include "core/localization/app_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <vector>

namespace tamvoria {

namespace {

// More particular forms first: the first that matches wins.
const char16_t* const kArabicForms[] = {
    u"عكس القيد %1: %2",
    u"تصحيح فاتورة: %1",
    u"فاتورة بيع رقم %1",
    u"فاتورة شراء رقم %1",
    u"استلام دفعة على فاتورة %1",
    u"دفع فاتورة %1",
    u"مرتجع %1 من فاتورة %2",
    u"مصروف: %1",
    u"تحصيل %1: %2",
    u"سداد %1: %2",
    u"عكس دفعة %1 على %2: %3",
    u"تصحيح %1 → %2",
    u"بدء وردية %1: رصيد الصندوق %2",
    u"إغلاق وردية %1: المتوقع %2، المعدود %3، الفرق %4",
    u"دفعة بمبلغ %1",
    u"عكس الدفعة %1 بمبلغ %2",
};

struct Form {
    QString text;
    QRegularExpression pattern;
};

// "%n" places of a form; every other character stands for itself.
Form formOf(const QString& text) {
    static const QRegularExpression place(QStringLiteral("%(\\d)"));
    QString pattern = QStringLiteral("^");
    qsizetype from = 0;
    auto places = place.globalMatch(text);
    while (places.hasNext()) {
        const auto m = places.next();
        pattern += QRegularExpression::escape(text.mid(from, m.capturedStart() - from));
        pattern += places.hasNext() ? QStringLiteral("(.*?)") : QStringLiteral("(.*)");
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(text.mid(from)) + u'$';
    return {text, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)};
}

struct FormPair {
    Form arabic;
    Form english;
};

const std::vector<FormPair>& forms() {
    static const std::vector<FormPair> all = [] {
        std::vector<FormPair> out;
        for (const char16_t* arabic : kArabicForms) {
            const QString ar = QString::fromUtf16(arabic);
            out.push_back({formOf(ar), formOf(AppText::of(QStringLiteral("en"), ar))});
        }
        return out;
    }();
    return all;
}

// The form's text with each place filled, in order of the numbers.
QString filled(const QString& form, const QStringList& places) {
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        if (form.at(i) == u'%' && i + 1 < form.size() && form.at(i + 1).isDigit()) {
            const int n = form.at(i + 1).digitValue();
            if (n >= 1 && n <= places.size()) {
                out += places.at(n - 1);
                ++i;
                continue;
            }
        }
        out += form.at(i);
    }
    return out;
}

QString inLanguage(bool english, const QString& text) {
    for (const FormPair& pair : forms()) {
        const Form& from = english ? pair.arabic : pair.english;
        const Form& to = english ? pair.english : pair.arabic;
        const auto m = from.pattern.match(text);
        if (!m.hasMatch())
            continue;
        QStringList places;
        for (int k = 1; k <= m.lastCapturedIndex(); ++k)
            places << inLanguage(english, m.captured(k));
        return filled(to.text, places);
    }
    return text;
}

} // namespace

QString storedText(const QLocale& locale, const QString& text) {
    return inLanguage(languageCode(locale) == QStringLiteral("en"), text);
}

} // namespace tamvoria
