// The device's preference store: a typed key-value store that outlives the
// process (the local account, PIN lock-outs, backup and cloud marks). Each
// value keeps its kind, so a backup copies values by kind and a read gives
// them back typed. Implementations are safe to use from any thread.
#pragma once

#include "database/database_errors.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>

namespace tamvoria {

enum class PreferenceKind { String, Int, Double, Bool, StringList };

// Alternatives in the order of PreferenceKind.
using PreferenceValue = std::variant<QString, qint64, double, bool, QStringList>;

PreferenceKind kindOf(const PreferenceValue& value);

// A key read as another kind than the one stored under it.
class PreferenceTypeError : public AppException {
  public:
    using AppException::AppException;
};

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
    // Removing a key that is not there does nothing.
    virtual void remove(const QString& key) = 0;
    // Every key, sorted.
    virtual QStringList keys() const = 0;

    bool contains(const QString& key) const { return value(key).has_value(); }
    // Each typed read gives none for an absent key and raises PreferenceTypeError
    // when the key holds another kind.
    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void setString(const QString& key, const QString& v) { setValue(key, v); }
    void setInt(const QString& key, qint64 v) { setValue(key, v); }
    void setDouble(const QString& key, double v) { setValue(key, v); }
    void setBool(const QString& key, bool v) { setValue(key, v); }
    void setStringList(const QString& key, const QStringList& v) { setValue(key, v); }

    // A copy of every entry, for backups.
    std::map<QString, PreferenceValue> all() const;
};

// The device's store: an INI file under the application's config folder,
// opened on first use and kept for the process.
PreferenceStore& devicePreferences();

} // namespace tamvoria
