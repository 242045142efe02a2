// The secure store over QtKeychain: the Secret Service on Linux, the
// credential manager on Windows, the keychain on macOS. The plain-file
// fallback of QtKeychain stays off, so a value is never written in the clear.
// A vault that does not answer within the time-out counts as failed.
#pragma once

#include "core/platform/secure_store.h"

#include <chrono>

namespace tamvoria {

class KeychainSecureStore final : public SecureStore {
  public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Tamvoria"),
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;

  private:
    QString _service;
    std::chrono::milliseconds _timeout;
};

} // namespace tamvoria
