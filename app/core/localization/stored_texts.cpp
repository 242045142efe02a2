// The forms and their English, in their own table: a form's words may mean
// something else where the interface shows them ("رصيد افتتاحي" of the stock
// card is its opening stock, of a contact's account its opening balance).
// Each form becomes a pattern matched against the whole text; a place's text
// is itself put in the language, as a reversal's reason may be a form of its
// own.
#include "core/localization/stored_texts.h"

#include "core/localization/app_text.h"
#include "services/system_account.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <vector>

namespace tamvoria {

namespace {

struct Form {
    QString text;
    QRegularExpression pattern;
};

// "%n" places of a form take any text, "#n" places one word holding a digit
// (a document's number, an amount); every other character stands for itself.
Form formOf(const QString& text) {
    static const QRegularExpression place(QStringLiteral("([%#])(\\d)"));
    QString pattern = QStringLiteral("^");
    qsizetype from = 0;
    auto places = place.globalMatch(text);
    while (places.hasNext()) {
        const auto m = places.next();
        pattern += QRegularExpression::escape(text.mid(from, m.capturedStart() - from));
        if (m.captured(1) == QStringLiteral("#"))
            pattern += QStringLiteral("(\\S*\\d\\S*)");
        else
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

// In the table's order, more particular forms first: the first that matches wins.
const std::vector<FormPair>& forms() {
    static const std::vector<FormPair> all = [] {
        QFile file(QStringLiteral(":/quorvane/stored_texts.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The stored texts' table is missing from the resources");
        std::vector<FormPair> out;
        for (const auto& pair : nlohmann::json::parse(file.readAll().toStdString()))
            out.push_back({formOf(QString::fromStdString(pair.at(0).get<std::string>())),
                           formOf(QString::fromStdString(pair.at(1).get<std::string>()))});
        return out;
    }();
    return all;
}

// The form's text with each place filled, in order of the numbers.
QString filled(const QString& form, const QStringList& places) {
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        if ((form.at(i) == u'%' || form.at(i) == u'#') && i + 1 < form.size() && form.at(i + 1).isDigit()) {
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

// A place's text of no form of its own may be a system account's name (an
// expense's account): it reads by the account's name in English.
QString inLanguage(bool english, const QString& text, bool place = false) {
    for (const FormPair& pair : forms()) {
        const Form& from = english ? pair.arabic : pair.english;
        const Form& to = english ? pair.english : pair.arabic;
        const auto m = from.pattern.match(text);
        if (!m.hasMatch())
            continue;
        QStringList places;
        for (int k = 1; k <= m.lastCapturedIndex(); ++k)
            places << inLanguage(english, m.captured(k), true);
        return filled(to.text, places);
    }
    if (place && english)
        for (const SystemAccount& account : SystemAccount::all)
            if (account.nameAr == text)
                return account.nameEn;
    return text;
}

} // namespace

QString storedText(const QLocale& locale, const QString& text) {
    const bool english = languageCode(locale) == QStringLiteral("en");
    // Lists ask again for each row they repaint: a text is matched against the
    // forms once (per thread, a few thousand kept).
    thread_local std::array<QHash<QString, QString>, 2> known;
    QHash<QString, QString>& kept = known[english ? 1 : 0];
    if (const auto found = kept.constFind(text); found != kept.constEnd())
        return *found;
    if (kept.size() >= 4096)
        kept.clear();
    const QString shown = inLanguage(english, text);
    kept.insert(text, shown);
    return shown;
}

} // namespace tamvoria
