// Search folding for Arabic and Latin text: case, Arabic marks and letter
// variants, Arabic-Indic digits and white space are folded so that a query
// typed without care ("فاتوره") finds the stored text ("فاتورة").
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

// Lower-cased (Unicode default, independent of locale), marks and tatweel
// dropped, alef/waw/yeh/teh-marbuta variants unified, digits made ASCII,
// runs of tab/LF/CR/space made one space, and trimmed.
QString normalizeForSearch(QString text);

// True when every space-separated token of the folded query occurs somewhere in
// the folded, space-joined non-null fields; a blank query matches every record.
bool searchMatches(const QString& query, const std::vector<std::optional<QString>>& fields);

// The two halves of searchMatches, for records searched again and again: the
// folded, space-joined non-null fields, and whether every token of an already
// folded query occurs in such a record.
QString foldSearchRecord(const std::vector<std::optional<QString>>& fields);
bool foldedRecordMatches(const QString& foldedRecord, const QString& foldedQuery);

} // namespace tamvoria
