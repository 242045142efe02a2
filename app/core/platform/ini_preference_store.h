// The product's preference store: QSettings in INI format. INI keeps text
// only, so each value is written with a tag of its kind ("i:42", "b:true",
// "s:text", "d:1.5", "l:" + a JSON array) and read back typed. Every write is
// flushed to disk at once: a PIN failure count must survive a crash.
#pragma once

#include "core/platform/preference_store.h"

#include <QMutex>

#include <memory>

class QSettings;
class QVariant;

namespace tamvoria {

class IniPreferenceStore final : public PreferenceStore {
  public:
    explicit IniPreferenceStore(const QString& filePath);
    ~IniPreferenceStore() override;

    // "preferences.ini" in the application's config folder.
    static QString defaultPath();

    std::optional<PreferenceValue> value(const QString& key) const override;
    // A file that cannot be written raises FileAccessError naming it.
    void setValue(const QString& key, const PreferenceValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

    const QString& filePath() const { return _filePath; }

  private:
    void flushOrRestore(const QString& key, const QVariant& before);

    QString _filePath;
    mutable QMutex _mutex;
    std::unique_ptr<QSettings> _settings;
};

// The tagged text of a value, and back. Text without a known tag (written by
// hand or by another program) reads as a string.
QString encodePreference(const PreferenceValue& value);
PreferenceValue decodePreference(const QString& text);

} // namespace tamvoria
