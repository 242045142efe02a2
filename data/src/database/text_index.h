// TextIndex: dense numbers for short byte strings (ids read straight from
// SQLite's result buffers), so a scan of a million rows compares and hashes
// bytes in place instead of building a QString per row.
#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

namespace tamvoria {

class TextIndex {
  public:
    explicit TextIndex(size_t expected = 16);

    // The number of `key`, adding it when new (numbers run 0, 1, 2, ...).
    int intern(std::string_view key);
    // The number of `key`, or -1.
    int find(std::string_view key) const;
    int size() const { return static_cast<int>(_hashes.size()); }
    std::string_view key(int number) const;

  private:
    static quint64 hash(std::string_view key);
    size_t probe(std::string_view key, quint64 h) const; // the slot holding key, or the empty one to use
    void grow();

    std::vector<char> _bytes;         // the keys one after the other
    std::vector<quint32> _offsets{0}; // key n is _bytes[_offsets[n], _offsets[n + 1])
    std::vector<quint64> _hashes;     // per key
    std::vector<qint32> _slots;       // open addressing: key number or -1
};

} // namespace tamvoria
