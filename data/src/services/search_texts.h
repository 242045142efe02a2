// SearchTexts: the folded texts of a kind of the kept search records, as
// UTF-8 one after another in blocks (growing with the kind, up to a
// megabyte) that never move once written. A record points at its text (8 bytes) instead of owning a string
// of its own (24 bytes, and a heap block with its header per record): at
// 670,000 records that is some 40 MB less, and most of the texts (numbers,
// Latin letters) take one byte a character instead of two. Found words are
// the query's words as UTF-8 found among the bytes, which for valid UTF-8 is
// the same as finding them among the characters.
#pragma once

#include "search_text/search_features.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvoria {

class SearchTexts {
  public:
    // Eight bytes: a block is at most a megabyte unless one text fills it
    // alone (from its start), so the place in it takes 20 bits; past the
    // first few, every block holds at least a megabyte, so 1,024 of them hold
    // a gigabyte of texts, far beyond any company's. Two bits are left to the
    // holder of the reference (a record keeps its sort key's rank there): a
    // text added comes back with them clear, and a view ignores them.
    struct Ref {
        quint32 block : 10 = 0;
        quint32 mark : 2 = 0;
        quint32 at : 20 = 0;
        quint32 size = 0;
    };
    static_assert(sizeof(Ref) == 8);
    static constexpr size_t kMostBlocks = size_t(1) << 10;

    // Throws std::length_error when the text needs a block past the last one.
    Ref add(std::string_view text);
    Ref add(const QString& text) { return add(std::string_view(text.toUtf8())); }
    std::string_view view(Ref r) const {
        return r.size == 0 ? std::string_view() : std::string_view(_blocks[r.block].get() + r.at, r.size);
    }
    // The text no record points at any longer.
    void release(Ref r) { _unused += r.size; }
    // Bytes held, and of them no longer pointed at.
    size_t bytes() const { return _bytes; }
    size_t unused() const { return _unused; }

  private:
    static constexpr size_t kFirstBlock = size_t(16) << 10;
    static constexpr size_t kLargestBlock = size_t(1) << 20;

    std::vector<std::unique_ptr<char[]>> _blocks;
    size_t _last = 0; // the size of the last block
    size_t _free = 0; // room left at its end
    size_t _bytes = 0;
    size_t _unused = 0;
};

// A folded query as the kept texts are searched: its features and its words as UTF-8.
struct SearchTextQuery {
    explicit SearchTextQuery(const QString& foldedQuery);
    // Every word of the query is in `text`.
    bool foundIn(std::string_view text) const;

    SearchFeatures wanted;
    std::vector<std::string> words;
};

} // namespace tamvoria
