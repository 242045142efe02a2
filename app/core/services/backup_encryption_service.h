// BackupEncryptionService: the encrypted form of a backup for the cloud.
// Current form "QZB2": magic, 32-byte salt, 12-byte nonce, AES-256-GCM cipher
// text of the gzip-compressed backup, 16-byte tag. The older form (still
// read) lacks the magic and the compression. Keys come from the password by
// PBKDF2-HMAC-SHA256 with 100,000 iterations.
//
// Pure functions over bytes; each key derivation costs real CPU time, so
// callers run them off the UI thread (the *InBackground forms do that).
#pragma once

#include "database/database_errors.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace tamvoria {

// Bytes that this password does not open: too short, or the tag does not
// verify (a wrong password and a damaged file look the same). A caller
// trying several passwords goes on to the next one after this error.
class EncryptedBackupFormatError : public AppException {
  public:
    using AppException::AppException;
};

class BackupEncryptionService {
  public:
    BackupEncryptionService() = delete;

    static constexpr int kIterations = 100000;
    static constexpr int kSaltLength = 32;
    static constexpr int kNonceLength = 12;
    static constexpr int kTagLength = 16;
    static constexpr int kMinBodyLength = kSaltLength + kNonceLength + kTagLength;

    // The current form of `backup`.
    static QByteArray encrypt(const QByteArray& backup, const QString& password);
    // The backup bytes: the current form first; when that does not open, the
    // older form. Raises EncryptedBackupFormatError ("Encrypted data too short",
    // "Wrong backup password or corrupted backup").
    static QByteArray decrypt(const QByteArray& encrypted, const QString& password);

    // Salt, nonce, cipher text and tag; the body of either form.
    static QByteArray encryptRaw(const QByteArray& plain, const QString& password);
    static QByteArray decryptRaw(const QByteArray& body, const QString& password);
    static QByteArray deriveKey(const QString& password, const QByteArray& salt);
    static const QByteArray& v2Magic();
    static bool hasV2Magic(const QByteArray& data);

    // SHA-256 as 64 lower-case hexadecimal characters.
    static QString computeChecksum(const QByteArray& data);

    // encrypt and decrypt on a pool thread.
    static QFuture<QByteArray> encryptInBackground(QByteArray backup, QString password);
    static QFuture<QByteArray> decryptInBackground(QByteArray encrypted, QString password);
};

} // namespace tamvoria
