// The encrypted backup format: layout and round trip, files made by an
// independent tool, tampering and wrong passwords refused with the exact
// texts, gzip that the system's gzip reads, and the checksum.
#include "backup_test_support.h"
#include "core/services/backup_encryption_service.h"
#include "core/utils/gzip_codec.h"

#include <QProcess>
#include <QStandardPaths>

namespace tamvoria::test {
namespace backup_encryption_tests {

using BES = BackupEncryptionService;

const QString kPassword = QStringLiteral("كلمة-سر 2025");

QByteArray fixture(const char* name) {
    return readBytes(QStringLiteral(QUORVANE_TEST_FIXTURES "/") + QString::fromLatin1(name));
}

QString decryptError(const QByteArray& data, const QString& password) {
    try {
        BES::decrypt(data, password);
    } catch (const EncryptedBackupFormatError& e) {
        return e.message();
    }
    return {};
}

QByteArray sampleBackup() {
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data += QByteArray::number(i) + " تامفوريا ";
    return data + QByteArray(1, '\0');
}

TEST(BackupEncryptionTest, RoundTripInTheCurrentForm) {
    const QByteArray backup = sampleBackup();
    const QByteArray first = BES::encrypt(backup, kPassword);
    const QByteArray second = BES::encrypt(backup, kPassword);

    EXPECT_TRUE(first.startsWith("QZB2"));
    EXPECT_EQ(first.size(), 4 + 32 + 12 + gzipCompress(backup, 6).size() + 16);
    EXPECT_LT(first.size(), backup.size()) << "compressed before encryption";
    EXPECT_NE(first.mid(4, 32), second.mid(4, 32)) << "salt";
    EXPECT_NE(first.mid(36, 12), second.mid(36, 12)) << "nonce";
    EXPECT_NE(first.mid(48), second.mid(48)) << "cipher text";

    EXPECT_EQ(BES::decrypt(first, kPassword), backup);
    EXPECT_EQ(BES::decrypt(second, kPassword), backup);
    EXPECT_EQ(BES::decryptInBackground(BES::encryptInBackground(QByteArray(), kPassword).result(), kPassword)
                  .result(),
              QByteArray());
    // The older form, as our own raw body, is read without decompression.
    EXPECT_EQ(BES::decrypt(BES::encryptRaw(backup, kPassword), kPassword), backup);
}

TEST(BackupEncryptionTest, ReadsFilesMadeByAnIndependentTool) {
    const QByteArray plain = fixture("fixture_plain.bin");
    ASSERT_EQ(plain.size(), 432);
    EXPECT_EQ(BES::decrypt(fixture("qzb2_from_python.bin"), kPassword), plain);
    EXPECT_EQ(BES::decrypt(fixture("legacy_from_python.bin"), kPassword), plain);
    // An older file whose random salt begins with the magic: the current form
    // fails its tag, and the older form is tried.
    const QByteArray magicSalt = fixture("legacy_magic_salt_from_python.bin");
    ASSERT_TRUE(BES::hasV2Magic(magicSalt));
    EXPECT_EQ(BES::decrypt(magicSalt, kPassword), plain);
}

TEST(BackupEncryptionTest, RefusesTamperingAndWrongPasswords) {
    const QString wrong = QStringLiteral("Wrong backup password or corrupted backup");
    const QByteArray encrypted = BES::encrypt(sampleBackup(), kPassword);
    EXPECT_EQ(decryptError(encrypted, QStringLiteral("another password")), wrong);
    EXPECT_EQ(decryptError(fixture("qzb2_from_python.bin"), QStringLiteral("كلمة-سر 2024")), wrong);

    for (const qsizetype at :
         {qsizetype(4), qsizetype(40), qsizetype(60), encrypted.size() - 20, encrypted.size() - 1}) {
        QByteArray flipped = encrypted;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        EXPECT_EQ(decryptError(flipped, kPassword), wrong) << "byte " << at;
    }

    const QString tooShort = QStringLiteral("Encrypted data too short");
    EXPECT_EQ(decryptError(QByteArray(59, 'x'), kPassword), tooShort);
    EXPECT_EQ(decryptError(QByteArray(), kPassword), tooShort);
    // The magic and then too little: the older form is tried and is too short as well.
    EXPECT_EQ(decryptError(QByteArray("QZB2") + QByteArray(40, 'x'), kPassword), tooShort);
    // Exactly 60 bytes: an empty cipher text whose tag does not verify.
    EXPECT_EQ(decryptError(QByteArray(60, 'x'), kPassword), wrong);
}

TEST(BackupEncryptionTest, InnerPayloadIsGzipTheSystemReads) {
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (gzip.isEmpty())
        GTEST_SKIP() << "no gzip program on this system";
    const QByteArray backup = sampleBackup();
    const QByteArray inner = BES::decryptRaw(BES::encrypt(backup, kPassword).mid(4), kPassword);
    EXPECT_TRUE(inner.startsWith("\x1f\x8b\x08"));

    QProcess process;
    process.start(gzip, {QStringLiteral("-dc")});
    ASSERT_TRUE(process.waitForStarted());
    process.write(inner);
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), backup);

    // And the other way: what gzip writes, with two members in a row, reads back.
    QProcess compress;
    compress.start(gzip, {QStringLiteral("-c"), QStringLiteral("-6")});
    ASSERT_TRUE(compress.waitForStarted());
    compress.write(backup);
    compress.closeWriteChannel();
    ASSERT_TRUE(compress.waitForFinished());
    const QByteArray member = compress.readAllStandardOutput();
    EXPECT_EQ(gzipDecompress(member + member), backup + backup);
    EXPECT_THROW(gzipDecompress(member.left(member.size() - 10)), CompressedDataError);
    EXPECT_THROW(gzipDecompress(QByteArray("plain text")), CompressedDataError);
}

TEST(BackupEncryptionTest, ChecksumIsLowerCaseSha256) {
    EXPECT_EQ(BES::computeChecksum(QByteArray()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(BES::computeChecksum("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace backup_encryption_tests
} // namespace tamvoria::test
