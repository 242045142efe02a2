// The in-memory preference store.
#include "core/platform/memory_preference_store.h"

#include "core/utils/app_errors.h"

namespace tamvoria {

// Keeps typed preferences in a map, with every method that reads or changes the fields holding one
// mutex for its whole length. Reads hand back copies, so nothing returned points into the map once
// the lock is released. Writes and removals pass checkWritable first, so a refused one leaves the
// map untouched.
std::optional<PreferenceValue> MemoryPreferenceStore::value(const QString& key) const {
    QMutexLocker lock(&_mutex);
    const auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return it->second;
}

void MemoryPreferenceStore::setValue(const QString& key, const PreferenceValue& value) {
    QMutexLocker lock(&_mutex);
    checkWritable();
    _values.insert_or_assign(key, value);
}

void MemoryPreferenceStore::remove(const QString& key) {
    QMutexLocker lock(&_mutex);
    checkWritable();
    _values.erase(key);
}

QStringList MemoryPreferenceStore::keys() const {
    QMutexLocker lock(&_mutex);
    QStringList out;
    for (const auto& [key, v] : _values)
        out << key;
    return out;
}

void MemoryPreferenceStore::failWrites(bool fail) {
    QMutexLocker lock(&_mutex);
    _failWrites = fail;
}

// Call with _mutex held: it reads _failWrites unlocked, and QMutex is not recursive by default, so
// locking here would deadlock its callers.
void MemoryPreferenceStore::checkWritable() const {
    if (_failWrites)
        throw FileAccessError(QStringLiteral("preference store is not writable"));
}

} // namespace tamvoria
