// Repeated searches over one fixed list of records with the rule of
// searchMatches. Each record is folded once when the index is built, so a
// keystroke costs the folding of the query and one substring test per token
// and record: a screen builds the index when its list arrives (the product list
// at the counter) and queries it as the user types.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

class SearchIndex {
  public:
    using Fields = std::vector<std::optional<QString>>;

    // Record i is the i-th fields entry.
    explicit SearchIndex(const std::vector<Fields>& records);

    qsizetype size() const { return static_cast<qsizetype>(_records.size()); }
    // Positions of the records that searchMatches(query, fields) accepts, in
    // list order, at most `limit` of them (all when negative). A query without
    // words matches every record.
    std::vector<qsizetype> matches(const QString& query, qsizetype limit = -1) const;

  private:
    std::vector<QString> _records;
};

} // namespace tamvoria
