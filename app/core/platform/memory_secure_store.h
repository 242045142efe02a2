// A secure store held in memory: the fake that tests hand to the cloud and
// viewer services. It answers at once and can be told to fail its reads, its
// writes (removals included), or both, as an unavailable vault does.
#pragma once

#include "core/platform/secure_store.h"

#include <map>

namespace tamvoria {

class MemorySecureStore final : public SecureStore {
  public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;

    void failReads(bool fail) { _failReads = fail; }
    void failWrites(bool fail) { _failWrites = fail; }
    void failAll(bool fail) { _failReads = _failWrites = fail; }

    // What the store holds, without going through the interface.
    std::optional<QString> peek(const QString& key) const;
    void put(const QString& key, const QString& value) { _values[key] = value; }
    int writeCount() const { return _writes; }

  private:
    std::map<QString, QString> _values;
    bool _failReads = false;
    bool _failWrites = false;
    int _writes = 0;
};

} // namespace tamvoria
