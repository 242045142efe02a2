// A message a service words without knowing who shows it: its Arabic text
// with %1, %2… markers, and what fills them (row numbers, names, amounts,
// left as they are). A screen shows it in its own language: the text is
// looked up first, then the markers filled, all in one pass.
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

    QString in(const QString& languageCode) const {
        // One pass, so that an argument holding "%1" of its own (a product's
        // name) is never filled again.
        const QString looked = AppText::of(languageCode, text);
        QString out;
        out.reserve(looked.size());
        for (qsizetype i = 0; i < looked.size(); ++i) {
            const int n = i + 1 < looked.size() && looked[i] == u'%' ? looked[i + 1].digitValue() : -1;
            if (n >= 1 && n <= args.size()) {
                out += args[n - 1];
                ++i;
                continue;
            }
            out += looked[i];
        }
        return out;
    }
    QString in(const QLocale& locale) const { return in(languageCode(locale)); }
    bool operator==(const AppMessage&) const = default;
};

// Each message in the language of `languageCode`, in order.
inline QStringList inLanguage(const QList<AppMessage>& messages, const QString& languageCode) {
    QStringList out;
    out.reserve(messages.size());
    for (const AppMessage& m : messages)
        out << m.in(languageCode);
    return out;
}

} // namespace tamvoria
