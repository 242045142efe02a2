// PIN hashing over OpenSSL's libcrypto: PBKDF2 and SHA-256 from EVP, the salt
// from RAND_bytes, and CRYPTO_memcmp for comparisons that take the same time
// whichever byte differs.
#include "services/pin_hasher.h"

#include "database/database_errors.h"

#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tamvoria {

namespace {

constexpr int kPinSaltBytes = 16;
constexpr int kPinKeyBytes = 32;

// Lengths first (they are not secret), then every byte, whatever differs.
bool pinBytesEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

std::optional<QByteArray> pinBase64(const QString& text) {
    // Any character outside Latin-1 becomes '?', which is no base64 either.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QByteArray pinSha256Hex(const QByteArray& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1)
        throw AppException(QStringLiteral("SHA-256 failed"));
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

} // namespace

QByteArray PinHasher::_pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray key(kPinKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kPinKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw AppException(QStringLiteral("PBKDF2 failed"));
    return key;
}

QString PinHasher::hash(const QString& pin) {
    QByteArray salt(kPinSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kPinSaltBytes) != 1)
        throw AppException(QStringLiteral("no secure random bytes for the PIN salt"));
    const QByteArray key = _pbkdf2(pin.toUtf8(), salt, kIterations);
    return QStringLiteral("p2$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PinHasher::verify(const QString& pin, const QString& stored) {
    if (stored.isEmpty())
        return false;
    const QStringList parts = stored.split(u'$');
    if (parts.size() == 4 && parts[0] == u"p2") {
        bool ok = false;
        const qint64 iterations = parts[1].toLongLong(&ok, 10);
        if (!ok || iterations <= 0 || iterations > kMaxIterations)
            return false;
        const auto salt = pinBase64(parts[2]);
        const auto expected = pinBase64(parts[3]);
        // A stored key of any other length can never match a derived one:
        // refusing it first spares up to kMaxIterations rounds for nothing.
        if (!salt || !expected || expected->size() != kPinKeyBytes)
            return false;
        return pinBytesEqual(_pbkdf2(pin.toUtf8(), *salt, static_cast<int>(iterations)), *expected);
    }
    // Anchored at the very end: "$" alone would also match before a final newline.
    static const QRegularExpression legacy(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    if (!legacy.match(stored).hasMatch())
        return false;
    return pinBytesEqual(pinSha256Hex(pin.toUtf8()), stored.toLatin1());
}

bool PinHasher::needsUpgrade(const QString& stored) {
    return !stored.isEmpty() && !stored.startsWith(QStringLiteral("p2$"));
}

} // namespace tamvoria
