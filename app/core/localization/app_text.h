// AppText: the interface's texts in Arabic and English. Screens pass their
// Arabic text through of(); in English it gives the English text of the table,
// in Arabic an English text of the table gives its Arabic text back, and any
// other text passes through unchanged. The table is read once from the
// application's resources, in its stored order.
#pragma once

#include <QString>

#include <utility>
#include <vector>

class QLocale;

namespace tamvoria {

class AppText {
  public:
    static QString of(const QLocale& locale, const QString& text);
    // languageCode: "en" looks up Arabic to English; anything else English to Arabic.
    static QString of(const QString& languageCode, const QString& text);

    // The entries (Arabic, English) in table order.
    static const std::vector<std::pair<QString, QString>>& table();
};

// The language code of a locale after Qt's canonicalisation ("iw" reads as "he").
QString languageCode(const QLocale& locale);

} // namespace tamvoria
