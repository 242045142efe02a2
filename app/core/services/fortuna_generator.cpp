// Fortuna's generator over OpenSSL: SHA-256 for reseeding, AES-256 in ECB on
// single counter blocks for output.
#include "core/services/fortuna_generator.h"

#include "database/database_errors.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tamvoria {

namespace fortuna_detail {

// Adds one to the counter as a little-endian number. A byte that wraps to zero carries into the
// next, so FF 00 becomes 00 01; the first byte that does not wrap ends the loop. Sixteen FF bytes
// wrap round to zero.
void increment(std::array<unsigned char, 16>& counter) {
    for (unsigned char& byte : counter)
        if (++byte != 0)
            break;
}

} // namespace fortuna_detail

FortunaGenerator::FortunaGenerator() {
    QByteArray seed(32, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(seed.data()), static_cast<int>(seed.size())) != 1)
        throw AppException(QStringLiteral("The secure random source failed"));
    // Also moves the counter from 0 to 1, so the first block ever encrypted is that of counter 1.
    reseed(seed);
    OPENSSL_cleanse(seed.data(), static_cast<size_t>(seed.size()));
}

FortunaGenerator::~FortunaGenerator() {
    OPENSSL_cleanse(_key.data(), _key.size());
}

// The new key is the SHA-256 of the old key followed by the seed, so a seed adds to the state
// instead of replacing it. The digest's 32 bytes fill _key exactly.
void FortunaGenerator::reseed(const QByteArray& seed) {
    QByteArray material(reinterpret_cast<const char*>(_key.data()), static_cast<qsizetype>(_key.size()));
    material += seed;
    unsigned int length = 0;
    if (EVP_Digest(material.constData(), static_cast<size_t>(material.size()), _key.data(), &length,
                   EVP_sha256(), nullptr) != 1)
        throw AppException(QStringLiteral("SHA-256 failed"));
    // The buffer holds a copy of the old key.
    OPENSSL_cleanse(material.data(), static_cast<size_t>(material.size()));
    fortuna_detail::increment(_counter);
}

// Each block is the encrypted counter, which moves on after every block and is not reset between
// calls.
QByteArray FortunaGenerator::generateBlocks(int blocks) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, _key.data(), nullptr) != 1)
        throw AppException(QStringLiteral("AES failed"));
    // Only whole blocks go in, so there is nothing to pad and no final call.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(blocks * 16, Qt::Uninitialized);
    for (int i = 0; i < blocks; ++i) {
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + i * 16, &written,
                              _counter.data(), 16) != 1 ||
            written != 16)
            throw AppException(QStringLiteral("AES failed"));
        fortuna_detail::increment(_counter);
    }
    return out;
}

QByteArray FortunaGenerator::nextBytes(int count) {
    // Rounds up to whole blocks and cuts the rest: 20 bytes take (20 + 15) / 16 = 2 blocks, of
    // which 20 of 32 bytes are kept.
    const QByteArray out = generateBlocks((count + 15) / 16).left(count);
    // Two blocks are the 32 bytes of a key. They are drawn after the output, at later counter
    // values, so they are no part of what the caller gets.
    QByteArray newKey = generateBlocks(2);
    std::copy(newKey.constBegin(), newKey.constEnd(), _key.begin());
    OPENSSL_cleanse(newKey.data(), static_cast<size_t>(newKey.size()));
    return out;
}

} // namespace tamvoria
