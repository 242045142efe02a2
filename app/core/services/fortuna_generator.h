// The generator half of Fortuna (Ferguson and Schneier): AES-256 over a
// 128-bit counter, rekeyed after every request so earlier output cannot be
// recovered from the state. Seeded from OpenSSL's secure random source; each
// encryption uses a fresh one.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tamvoria {

class FortunaGenerator {
  public:
    // Seeded with 32 bytes from the secure random source; raises when that
    // source cannot give them.
    FortunaGenerator();
    ~FortunaGenerator();
    FortunaGenerator(const FortunaGenerator&) = delete;
    FortunaGenerator& operator=(const FortunaGenerator&) = delete;

    void reseed(const QByteArray& seed);
    QByteArray nextBytes(int count);

  private:
    QByteArray generateBlocks(int blocks);

    std::array<unsigned char, 32> _key{};
    std::array<unsigned char, 16> _counter{}; // little-endian
};

} // namespace tamvoria
