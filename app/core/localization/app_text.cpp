// Loading the text table and the two look-up maps. In the English-to-Arabic
// map an English text under several Arabic texts keeps the last of them.
#include "core/localization/app_text.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tamvoria {

namespace app_text_detail {

struct Tables {
    std::vector<std::pair<QString, QString>> entries;
    QHash<QString, QString> arToEn;
    QHash<QString, QString> enToAr;
};

// The main table fills the ordered entries; area tables add look-ups only.
void addEntries(Tables& t, const QString& path, bool overrideExisting) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("An interface text table is missing from the resources");
    const auto json = nlohmann::json::parse(file.readAll().toStdString());
    for (const auto& pair : json) {
        QString ar = QString::fromStdString(pair.at(0).get<std::string>());
        QString en = QString::fromStdString(pair.at(1).get<std::string>());
        if (!overrideExisting) {
            // Area tables only add: the main table's entries and its way back stay.
            if (!t.arToEn.contains(ar))
                t.arToEn.insert(ar, en);
            if (!t.enToAr.contains(en))
                t.enToAr.insert(en, ar);
            continue;
        }
        t.arToEn.insert(ar, en);
        t.enToAr.insert(en, ar);
        t.entries.emplace_back(std::move(ar), std::move(en));
    }
}

// The table is part of the program; a missing or broken resource is a build fault.
// Screens may add their own tables under texts/ (one file per area, so areas
// built side by side never edit one file); the main table wins on a clash.
Tables load() {
    Tables t;
    addEntries(t, QStringLiteral(":/quorvane/app_texts.json"), true);
    QStringList extra = QDir(QStringLiteral(":/quorvane/texts")).entryList({QStringLiteral("*.json")}, QDir::Files);
    extra.sort();
    for (const QString& name : extra)
        addEntries(t, QStringLiteral(":/quorvane/texts/") + name, false);
    return t;
}

const Tables& tables() {
    static const Tables t = load();
    return t;
}

} // namespace app_text_detail

QString languageCode(const QLocale& locale) {
    return QLocale::languageToCode(locale.language());
}

QString AppText::of(const QLocale& locale, const QString& text) {
    return of(languageCode(locale), text);
}

QString AppText::of(const QString& code, const QString& text) {
    const auto& t = app_text_detail::tables();
    const auto& map = code == QStringLiteral("en") ? t.arToEn : t.enToAr;
    return map.value(text, text);
}

const std::vector<std::pair<QString, QString>>& AppText::table() {
    return app_text_detail::tables().entries;
}

} // namespace tamvoria
