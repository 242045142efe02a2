// The index keeps only the folded records; matching is the same function that
// searchMatches ends in, so the two can never answer differently.
#include "search_text/search_index.h"

#include "search_text/search_text.h"

namespace tamvoria {

SearchIndex::SearchIndex(const std::vector<Fields>& records) {
    _records.reserve(records.size());
    for (const auto& fields : records)
        _records.push_back(foldSearchRecord(fields));
}

std::vector<qsizetype> SearchIndex::matches(const QString& query, qsizetype limit) const {
    const QString folded = normalizeForSearch(query);
    std::vector<qsizetype> out;
    for (qsizetype i = 0; i < size() && (limit < 0 || static_cast<qsizetype>(out.size()) < limit); ++i)
        if (folded.isEmpty() || foldedRecordMatches(_records[static_cast<size_t>(i)], folded))
            out.push_back(i);
    return out;
}

} // namespace tamvoria
