// The in-memory secure store: ready futures, failures on demand.
#include "core/platform/memory_secure_store.h"

namespace tamvoria {

namespace memory_secure_store_detail {

// Answers secure-store calls with futures that are already finished, holding either a result or a
// SecureStoreError, so callers meet a failure in the future and not as a throw from the call. The
// failure switches are checked before the map is touched, so a failed call changes nothing.
template <class T> QFuture<T> failed(const char* what) {
    return QtFuture::makeExceptionalFuture<T>(
        std::make_exception_ptr(SecureStoreError(QString::fromLatin1(what))));
}

} // namespace memory_secure_store_detail

QFuture<std::optional<QString>> MemorySecureStore::read(const QString& key) {
    if (_failReads)
        return memory_secure_store_detail::failed<std::optional<QString>>("The secure store is unavailable");
    // peek ignores _failReads, so the switch has to be tested above.
    return QtFuture::makeReadyFuture(peek(key));
}

QFuture<void> MemorySecureStore::write(const QString& key, const QString& value) {
    if (_failWrites)
        return memory_secure_store_detail::failed<void>("The secure store is unavailable");
    _values[key] = value;
    // Counts only writes that reached the map; refused writes, put and removals leave it alone.
    ++_writes;
    return QtFuture::makeReadyFuture();
}

QFuture<void> MemorySecureStore::remove(const QString& key) {
    if (_failWrites)
        return memory_secure_store_detail::failed<void>("The secure store is unavailable");
    _values.erase(key);
    return QtFuture::makeReadyFuture();
}

std::optional<QString> MemorySecureStore::peek(const QString& key) const {
    const auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return it->second;
}

} // namespace tamvoria
