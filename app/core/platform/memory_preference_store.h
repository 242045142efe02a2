// A preference store held in memory: the fake that tests hand to everything
// that reads or writes preferences. It can be told to fail its writes.
#pragma once

#include "core/platform/preference_store.h"

#include <QMutex>

namespace tamvoria {

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::optional<PreferenceValue> value(const QString& key) const override;
    void setValue(const QString& key, const PreferenceValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

    // While set, every write and removal raises FileAccessError and changes nothing.
    void failWrites(bool fail);

  private:
    void checkWritable() const;

    mutable QMutex _mutex;
    std::map<QString, PreferenceValue> _values;
    bool _failWrites = false;
};

} // namespace tamvoria
