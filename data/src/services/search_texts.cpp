// A text longer than a block gets a block of its own; the texts of a block are
// never moved, so a reader may hold views into a kind that is read no more.
#include "services/search_texts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tamvoria {

SearchTexts::Ref SearchTexts::add(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > _free) {
        if (_blocks.size() == kMostBlocks)
            throw std::length_error("The search's kept texts have no block left");
        // Each block as large as half of what the kind holds so far: a kind of
        // a few records wastes little, a long one needs few blocks.
        _last = std::max(text.size(), std::clamp(_bytes / 2, kFirstBlock, kLargestBlock));
        _blocks.push_back(std::make_unique_for_overwrite<char[]>(_last));
        _free = _last;
        _bytes += _last;
    }
    const size_t at = _last - _free;
    std::memcpy(_blocks.back().get() + at, text.data(), text.size());
    _free -= text.size();
    return {.block = quint32(_blocks.size() - 1), .at = quint32(at), .size = quint32(text.size())};
}

SearchTextQuery::SearchTextQuery(const QString& foldedQuery) : wanted(searchQueryFeatures(foldedQuery)) {
    for (const QStringView word : QStringView(foldedQuery).tokenize(u' ', Qt::SkipEmptyParts))
        words.push_back(word.toUtf8().toStdString());
}

bool SearchTextQuery::foundIn(std::string_view text) const {
    for (const std::string& word : words)
        if (text.find(word) == std::string_view::npos)
            return false;
    return true;
}

} // namespace tamvoria
