// A message a service words without knowing who shows it: its Arabic text
// with %1, %2… markers, and what fills them (row numbers, names, amounts,
// left as they are). A screen shows it in its own language: the text is
// looked up first, then the markers filled, all in one pass. A "{day|days}"
// in the looked-up text is the noun of the count filled just before it: its
// first form for 1, else its second (English counts so; the Arabic texts
// keep their one form after any number).
#pragma once

#include "core/localization/app_text.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tamvoria {

struct AppMessage {
    QString text;
    QStringList args = {};
    // The numbers (from 1) of the arguments that are interface texts of
    // their own (a column's label), looked up in the same language.
    QList<int> lookedUpArgs = {};

    QString in(const QString& languageCode) const {
        // One pass, so that an argument holding "%1" of its own (a product's
        // name) is never filled again.
        const QString looked = AppText::of(languageCode, text);
        QString out;
        out.reserve(looked.size());
        QString lastFilled;
        for (qsizetype i = 0; i < looked.size(); ++i) {
            const int n = i + 1 < looked.size() && looked[i] == u'%' ? looked[i + 1].digitValue() : -1;
            if (n >= 1 && n <= args.size()) {
                lastFilled = lookedUpArgs.contains(n) ? AppText::of(languageCode, args[n - 1]) : args[n - 1];
                out += lastFilled;
                ++i;
                continue;
            }
            if (looked[i] == u'{') {
                const qsizetype end = looked.indexOf(u'}', i);
                const qsizetype bar = end < 0 ? -1 : looked.lastIndexOf(u'|', end);
                if (bar > i) {
                    out += lastFilled == u"1" ? looked.mid(i + 1, bar - i - 1)
                                              : looked.mid(bar + 1, end - bar - 1);
                    i = end;
                    continue;
                }
            }
            out += looked[i];
        }
        return out;
    }
    QString in(const QLocale& locale) const { return in(languageCode(locale)); }
    bool operator==(const AppMessage&) const = default;
};

// A count and its noun in the language of `locale`: `arabic` holds "%1"
// where the count goes ("%1 يوم" is "1 day", "2 days" in English).
inline QString countText(const QString& languageCode, const QString& arabic, qint64 count) {
    return AppMessage{arabic, {QString::number(count)}}.in(languageCode);
}
inline QString countText(const QLocale& locale, const QString& arabic, qint64 count) {
    return countText(languageCode(locale), arabic, count);
}

// The noun of countText alone, for a count typed beside it in a field: "day"
// or "days" in English as the count asks, the Arabic noun as it stands.
inline QString countNoun(const QLocale& locale, const QString& arabic, qint64 count) {
    const QString number = QString::number(count);
    QString text = countText(locale, arabic, count);
    const qsizetype at = text.indexOf(number);
    return (at < 0 ? text : text.remove(at, number.size())).trimmed();
}

// Each message in the language of `languageCode`, in order.
inline QStringList inLanguage(const QList<AppMessage>& messages, const QString& languageCode) {
    QStringList out;
    out.reserve(messages.size());
    for (const AppMessage& m : messages)
        out << m.in(languageCode);
    return out;
}

} // namespace tamvoria
