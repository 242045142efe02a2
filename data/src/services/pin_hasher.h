// PinHasher: the stored form of a PIN and its check. The current form is
// "p2$<iterations>$<base64 salt>$<base64 key>": PBKDF2-HMAC-SHA256 over a
// 16-byte random salt, one 32-byte block, 10000 iterations for every new hash.
// The older form, 64 lowercase hex digits of SHA-256(PIN), is still accepted
// and replaced at the next successful check. Comparisons run in constant time.
#pragma once

#include <QByteArray>
#include <QString>

namespace tamvoria {

class PinHasher {
  public:
    static constexpr int kIterations = 10000;
    // A stored count above this is refused rather than computed: a crafted
    // hash in a restored file or a planted preference must not make every
    // sign-in slow. Ten times what this product writes, for a later increase.
    static constexpr qint64 kMaxIterations = 10LL * kIterations;

    // A new hash with a fresh salt from the system's secure random source.
    static QString hash(const QString& pin);
    // False for a wrong PIN and for any empty, malformed or undecodable hash.
    static bool verify(const QString& pin, const QString& stored);
    // True for a non-empty hash that is not in the current form.
    static bool needsUpgrade(const QString& stored);

    // One-block PBKDF2-HMAC-SHA256: a 32-byte key.
    static QByteArray _pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations);
};

} // namespace tamvoria
