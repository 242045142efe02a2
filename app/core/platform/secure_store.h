// The platform's secure store (the credential vault) behind a small interface:
// the cloud token, the account backup key, the private backup password and the
// viewer token live there and nowhere else. The product uses the keychain
// store; tests use MemorySecureStore, which can be told to fail.
#pragma once

#include "database/database_errors.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace tamvoria {

// The store could not be reached or refused the operation. Its text never
// carries the value concerned.
class SecureStoreError : public AppException {
  public:
    using AppException::AppException;
};

class SecureStore {
  public:
    virtual ~SecureStore() = default;

    // The value under key, none when the store holds none; fails with
    // SecureStoreError. Called on the UI thread; the answer arrives there.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
    // Removing a key that is not there succeeds.
    virtual QFuture<void> remove(const QString& key) = 0;
};

// The device's store: the platform credential vault, made on first use.
SecureStore& deviceSecureStore();

} // namespace tamvoria
