// Open addressing with linear probing over a power-of-two table, kept at most
// half full; the hash of each key is stored so most probes compare one word.
#include "database/text_index.h"

#include <cstring>

namespace tamvoria {

namespace {

// Odd, so multiplying by it modulo 2^64 maps distinct values to distinct values and loses nothing.
constexpr quint64 kTextIndexMultiplier = 0x9E3779B97F4A7C15ULL;

// Smallest power of two, from 16 up, with at least two slots per key: 100 keys give 256. Probing
// relies on the power of two to wrap with a mask.
size_t textIndexTableSize(size_t keys) {
    size_t n = 16;
    while (n < keys * 2)
        n <<= 1;
    return n;
}

} // namespace

TextIndex::TextIndex(size_t expected) : _slots(textIndexTableSize(expected), -1) {
    _hashes.reserve(expected);
    _offsets.reserve(expected + 1);
}

quint64 TextIndex::hash(std::string_view key) {
    // Starting from the length keeps keys apart that differ only in trailing zero bytes, which the
    // zero-padded tail would otherwise make equal.
    quint64 h = key.size() * kTextIndexMultiplier;
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        quint64 word;
        // Copied because the key's bytes may not be aligned for a 64-bit read.
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ word) * kTextIndexMultiplier;
        h ^= h >> 29;
    }
    quint64 tail = 0;
    if (i < key.size())
        std::memcpy(&tail, key.data() + i, key.size() - i);
    h = (h ^ tail) * kTextIndexMultiplier;
    // The slot comes from the low bits, so the high half is folded into them.
    return h ^ (h >> 32);
}

// Needs a number from 0 to size() - 1. The view points into _bytes, so adding a key may invalidate
// it.
std::string_view TextIndex::key(int number) const {
    const auto n = static_cast<size_t>(number);
    return {_bytes.data() + _offsets[n], _offsets[n + 1] - _offsets[n]};
}

// Ends only because the table always keeps empty slots; keys are never removed, so the first empty
// one proves the key absent.
size_t TextIndex::probe(std::string_view key, quint64 h) const {
    const size_t mask = _slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const qint32 n = _slots[i];
        if (n < 0 || (_hashes[static_cast<size_t>(n)] == h && this->key(n) == key))
            return i;
    }
}

int TextIndex::find(std::string_view key) const {
    // An empty slot holds -1, which doubles as the not-found answer.
    return _slots[probe(key, hash(key))];
}

int TextIndex::intern(std::string_view key) {
    const quint64 h = hash(key);
    size_t slot = probe(key, h);
    if (_slots[slot] >= 0)
        return _slots[slot];
    // Counts the key about to be added: with 16 slots the ninth key grows the table, as 18 > 16.
    // The mask changes then, so the slot must be probed again.
    if ((_hashes.size() + 1) * 2 > _slots.size()) {
        grow();
        slot = probe(key, h);
    }
    // Taken before _hashes grows, since size() counts its entries.
    const int n = size();
    _bytes.insert(_bytes.end(), key.begin(), key.end());
    // The end of this key is the start of the next. Offsets are 32-bit, which bounds the total
    // bytes of all keys.
    _offsets.push_back(static_cast<quint32>(_bytes.size()));
    _hashes.push_back(h);
    _slots[slot] = n;
    return n;
}

// Reinserts by stored hash without comparing keys, as they are already distinct; their numbers
// stay the same.
void TextIndex::grow() {
    std::vector<qint32> table(_slots.size() * 2, -1);
    const size_t mask = table.size() - 1;
    for (int n = 0; n < size(); ++n) {
        size_t i = _hashes[static_cast<size_t>(n)] & mask;
        while (table[i] >= 0)
            i = (i + 1) & mask;
        table[i] = n;
    }
    _slots.swap(table);
}

} // namespace tamvoria
