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

} // namespace tamvoria
