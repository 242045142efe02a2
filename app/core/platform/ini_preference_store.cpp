// QSettings behind the preference store, with each value's kind in its text.
#include "core/platform/ini_preference_store.h"
#include "core/bounded_json.h"

#include "core/utils/app_errors.h"
#include "decimal_utils/double_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <limits>

namespace tamvoria {

namespace ini_preference_detail {

// Keeps typed values as tagged text in an INI file and gives them back typed. setValue() encodes a
// value and hands it to QSettings, then flushOrRestore() brings it to disk or takes it back;
// value() reads the text and decodes it. The one QSettings object is shared, so value(),
// setValue(), remove() and keys() hold _mutex for their whole run, which keeps a write and its
// undoing together. A list is stored as a JSON array, so items may contain commas or quotes: the
// items a,b and c become ["a,b","c"].
QString stringListText(const QStringList& list) {
    nlohmann::json arr = nlohmann::json::array();
    for (const QString& s : list)
        arr.push_back(s.toStdString());
    return QString::fromStdString(arr.dump());
}

// All or nothing: a single item that is not a string, as in ["a",1], refuses the whole list, and
// decodePreference() then returns the tagged text as it stands.
std::optional<QStringList> stringListFrom(const QString& text) {
    const auto arr = parseBoundedJson(text.toStdString());
    if (!arr.is_array())
        return std::nullopt;
    QStringList out;
    for (const auto& item : arr) {
        if (!item.is_string())
            return std::nullopt;
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

} // namespace ini_preference_detail

QString encodePreference(const PreferenceValue& value) {
    switch (kindOf(value)) {
    case PreferenceKind::String:
        return QStringLiteral("s:") + std::get<QString>(value);
    case PreferenceKind::Int:
        return QStringLiteral("i:") + QString::number(std::get<qint64>(value));
    case PreferenceKind::Double:
        return QStringLiteral("d:") + doubleToText(std::get<double>(value));
    case PreferenceKind::Bool:
        return std::get<bool>(value) ? QStringLiteral("b:true") : QStringLiteral("b:false");
    case PreferenceKind::StringList:
        return QStringLiteral("l:") + ini_preference_detail::stringListText(std::get<QStringList>(value));
    }
    // Reached only by a kind without a case above; leaving out a default lets the compiler warn
    // when a kind is added.
    return {};
}

// A tag is two characters, so the body starts at index 2. Since strings are tagged too, the string
// "i:42" is stored as "s:i:42" and comes back as a string, not as a number.
PreferenceValue decodePreference(const QString& text) {
    const QString body = text.mid(2);
    bool ok = false;
    if (text.startsWith(QStringLiteral("s:")))
        return body;
    if (text.startsWith(QStringLiteral("i:"))) {
        const qint64 n = body.toLongLong(&ok);
        if (ok)
            return n;
    } else if (text.startsWith(QStringLiteral("d:"))) {
        // doubleToText writes the non-finite values by name.
        if (body == QStringLiteral("NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (body == QStringLiteral("Infinity") || body == QStringLiteral("-Infinity"))
            return body.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
        const double d = body.toDouble(&ok);
        if (ok)
            return d;
    } else if (text == QStringLiteral("b:true")) {
        return true;
    } else if (text == QStringLiteral("b:false")) {
        return false;
    } else if (text.startsWith(QStringLiteral("l:"))) {
        if (auto list = ini_preference_detail::stringListFrom(body))
            return *list;
    }
    // A known tag with a bad body also ends here and keeps its tag: "i:4x" comes back as the
    // string "i:4x".
    return text;
}

IniPreferenceStore::IniPreferenceStore(const QString& filePath)
    : _filePath(filePath), _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and the unique_ptr needs the
// full type to delete it.
IniPreferenceStore::~IniPreferenceStore() = default;

QString IniPreferenceStore::defaultPath() {
    // The folder depends on the application and organization names, so these must be set before
    // the first call.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.ini"));
}

std::optional<PreferenceValue> IniPreferenceStore::value(const QString& key) const {
    QMutexLocker lock(&_mutex);
    const QVariant raw = _settings->value(key);
    if (!raw.isValid())
        return std::nullopt;
    // QSettings reads a value with an unquoted comma as a list; ours are quoted
    // when written, so a list here was typed into the file by hand.
    if (raw.typeId() == QMetaType::QStringList)
        return decodePreference(raw.toStringList().join(QStringLiteral(", ")));
    return decodePreference(raw.toString());
}

void IniPreferenceStore::setValue(const QString& key, const PreferenceValue& value) {
    QMutexLocker lock(&_mutex);
    // Taken before the overwrite; an invalid variant means the key was absent, and undoing the
    // write then removes it.
    const QVariant before = _settings->value(key);
    _settings->setValue(key, encodePreference(value));
    flushOrRestore(key, before);
}

void IniPreferenceStore::remove(const QString& key) {
    QMutexLocker lock(&_mutex);
    const QVariant before = _settings->value(key);
    // Removing an absent key leaves the file alone, so it cannot raise a write error.
    if (!before.isValid())
        return;
    _settings->remove(key);
    flushOrRestore(key, before);
}

QStringList IniPreferenceStore::keys() const {
    QMutexLocker lock(&_mutex);
    QStringList out = _settings->allKeys();
    out.sort();
    return out;
}

// What the process reads stays what the file holds: a write that did not reach
// the file is taken back before the error goes to the caller.
void IniPreferenceStore::flushOrRestore(const QString& key, const QVariant& before) {
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    // Without this QSettings would write later from the event loop, too late to report the failure
    // to this caller.
    _settings->sync();
    if (_settings->status() == QSettings::NoError)
        return;
    if (before.isValid())
        _settings->setValue(key, before);
    else
        _settings->remove(key);
    throw FileAccessError(QStringLiteral("Cannot write the preferences file"), _filePath);
}

} // namespace tamvoria
