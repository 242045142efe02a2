// AES-256-GCM, PBKDF2 and SHA-256 from OpenSSL's libcrypto; gzip from zlib;
// salt and nonce from a freshly seeded Fortuna generator. Key material is
// wiped from memory once used.
#include "core/services/backup_encryption_service.h"

#include "core/services/fortuna_generator.h"
#include "core/utils/gzip_codec.h"

#include <QtConcurrent/QtConcurrentRun>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace tamvoria {

namespace backup_encryption_detail {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// decryptRaw raises this before any key is derived, for input that could not hold salt, nonce and
// tag.
const QString kTooShort = QStringLiteral("Encrypted data too short");
const QString kWrongPassword = QStringLiteral("Wrong backup password or corrupted backup");

// EVP takes int lengths; larger inputs go through in pieces.
constexpr qsizetype kPiece = 1 << 30;

// Wipes a byte array when it goes out of scope.
struct Wiped {
    // The destructor also runs when an exception unwinds the stack, so a failed derivation or
    // cipher step still clears the secret.
    QByteArray bytes;
    ~Wiped() { OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size())); }
};

// OpenSSL works on unsigned char where QByteArray holds char. The pointer dies with the next
// resize of the array, so it is fetched anew for each call instead of being kept.
unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// Sets the context up in two steps: first the cipher alone, then the nonce length, then key and
// nonce. The length must be known before the nonce is handed over, because OpenSSL reads exactly
// that many bytes from it. The unique_ptr frees the context on the throwing path as well.
CipherContext gcmContext(bool encrypt, const QByteArray& key, const QByteArray& nonce) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    if (!ctx || init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) !=
            1 ||
        init(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        throw AppException(QStringLiteral("AES-256-GCM could not be set up"));
    return ctx;
}

// Runs `update` over the input in pieces and appends everything to `out`.
void transform(EVP_CIPHER_CTX* ctx, bool encrypt, const unsigned char* in, qsizetype length,
               QByteArray& out) {
    // GCM gives out as many bytes as it takes in, so the output grows once by the input's length
    // and needs no spare block. What `out` already holds, such as salt and nonce, stays in front.
    const qsizetype start = out.size();
    out.resize(start + length);
    qsizetype done = 0;
    while (done < length) {
        // An input of 2.5 GiB goes through as 1 GiB, 1 GiB and 0.5 GiB; each piece fits an int,
        // which the full length would not.
        const int piece = static_cast<int>(std::min(kPiece, length - done));
        int written = 0;
        const int ok = encrypt
                           ? EVP_EncryptUpdate(ctx, bytes(out) + start + done, &written, in + done, piece)
                           : EVP_DecryptUpdate(ctx, bytes(out) + start + done, &written, in + done, piece);
        // A short write would leave uninitialised bytes between two pieces, so it counts as a
        // failure just like an error code.
        if (ok != 1 || written != piece)
            throw AppException(QStringLiteral("AES-256-GCM failed"));
        done += piece;
    }
}

} // namespace backup_encryption_detail

const QByteArray& BackupEncryptionService::v2Magic() {
    static const QByteArray magic = QByteArrayLiteral("QZB2");
    return magic;
}

bool BackupEncryptionService::hasV2Magic(const QByteArray& data) {
    return data.size() >= v2Magic().size() && data.startsWith(v2Magic());
}

// The same password and salt give the same key, which is how decryptRaw gets back the key
// encryptRaw used. The iteration count is not stored in the file, so changing kIterations would
// make the existing backups unreadable.
QByteArray BackupEncryptionService::deriveKey(const QString& password, const QByteArray& salt) {
    using namespace backup_encryption_detail;
    Wiped secret{password.toUtf8()};
    // 32 bytes is the key length AES-256 takes.
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.bytes.constData(), static_cast<int>(secret.bytes.size()), bytes(salt),
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(),
                          static_cast<int>(key.size()), bytes(key)) != 1)
        throw AppException(QStringLiteral("PBKDF2 failed"));
    return key;
}

// The layout is salt, nonce, cipher text, tag, so 1000 plain bytes become 32 + 12 + 1000 + 16 =
// 1060. Salt and nonce are drawn anew on each call: a nonce must not be used twice under one key
// in GCM.
QByteArray BackupEncryptionService::encryptRaw(const QByteArray& plain, const QString& password) {
    using namespace backup_encryption_detail;
    FortunaGenerator random;
    const QByteArray salt = random.nextBytes(kSaltLength);
    const QByteArray nonce = random.nextBytes(kNonceLength);
    const Wiped key{deriveKey(password, salt)};

    CipherContext ctx = gcmContext(true, key.bytes, nonce);
    QByteArray out = salt + nonce;
    out.reserve(out.size() + plain.size() + kTagLength);
    transform(ctx.get(), true, bytes(plain), plain.size(), out);
    int finalLength = 0;
    unsigned char tail[16];
    // The final step has no bytes left to write in GCM, but it completes the tag, so the tag can
    // be fetched only after it.
    if (EVP_EncryptFinal_ex(ctx.get(), tail, &finalLength) != 1 || finalLength != 0)
        throw AppException(QStringLiteral("AES-256-GCM failed"));
    QByteArray tag(kTagLength, Qt::Uninitialized);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, tag.data()) != 1)
        throw AppException(QStringLiteral("AES-256-GCM failed"));
    return out + tag;
}

QByteArray BackupEncryptionService::decryptRaw(const QByteArray& body, const QString& password) {
    using namespace backup_encryption_detail;
    // The limit is 60 bytes; exactly 60 means an empty cipher text. Below that, cipherLength would
    // turn negative.
    if (body.size() < kMinBodyLength)
        throw EncryptedBackupFormatError(kTooShort);
    const QByteArray salt = body.left(kSaltLength);
    const QByteArray nonce = body.mid(kSaltLength, kNonceLength);
    const qsizetype cipherLength = body.size() - kSaltLength - kNonceLength - kTagLength;
    QByteArray tag = body.right(kTagLength);
    const Wiped key{deriveKey(password, salt)};

    CipherContext ctx = gcmContext(false, key.bytes, nonce);
    QByteArray plain;
    transform(ctx.get(), false, bytes(body) + kSaltLength + kNonceLength, cipherLength, plain);
    // The expected tag has to be in the context before the final step, which does the comparison.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) != 1)
        throw AppException(QStringLiteral("AES-256-GCM failed"));
    int finalLength = 0;
    unsigned char tail[16];
    // The bytes in `plain` are unverified until this call succeeds. On a mismatch they are wiped
    // and not returned, so no caller sees them.
    if (EVP_DecryptFinal_ex(ctx.get(), tail, &finalLength) != 1) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        throw EncryptedBackupFormatError(kWrongPassword);
    }
    return plain;
}

QByteArray BackupEncryptionService::encrypt(const QByteArray& backup, const QString& password) {
    // Compression comes before encryption, since cipher text has no redundancy left to compress.
    return v2Magic() + encryptRaw(gzipCompress(backup, 6), password);
}

QByteArray BackupEncryptionService::decrypt(const QByteArray& encrypted, const QString& password) {
    // With a wrong password a current file is tried in both forms, which costs two key
    // derivations, and the error the caller gets is the one from the older form. Other failures,
    // such as a cipher that cannot be set up, are not caught here and end the attempt at once.
    if (hasV2Magic(encrypted)) {
        try {
            return gzipDecompress(decryptRaw(encrypted.mid(v2Magic().size()), password));
        } catch (const EncryptedBackupFormatError&) {
            // Not the current form after all (an older file whose random salt
            // begins with the magic): read as the older form below.
        } catch (const CompressedDataError&) {
        }
    }
    return decryptRaw(encrypted, password);
}

QString BackupEncryptionService::computeChecksum(const QByteArray& data) {
    // The buffer fits the longest digest OpenSSL knows; SHA-256 fills 32 bytes of it, and `length`
    // says so.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1)
        throw AppException(QStringLiteral("SHA-256 failed"));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

QFuture<QByteArray> BackupEncryptionService::encryptInBackground(QByteArray backup, QString password) {
    // The task owns its data and password, because it may still run after the caller's variables
    // are gone. An error comes out through the future, not on the calling thread.
    return QtConcurrent::run(
        [backup = std::move(backup), password = std::move(password)] { return encrypt(backup, password); });
}

QFuture<QByteArray> BackupEncryptionService::decryptInBackground(QByteArray encrypted, QString password) {
    return QtConcurrent::run([encrypted = std::move(encrypted), password = std::move(password)] {
        return decrypt(encrypted, password);
    });
}

} // namespace tamvoria
