// The nesting scan and the parses behind it.
#include "core/bounded_json.h"

#include "database/database_errors.h"

namespace tamvoria {

// Bracket depth and string state live in the scanner, so a string or escape cut between two pieces
// is still read correctly, and once the bound is passed every later piece is refused too. Both
// parse functions run this scan over the whole text before nlohmann's parser sees it; they differ
// in how they refuse, one with a discarded value, the other by throwing.
bool JsonNestingScanner::feed(std::string_view piece) {
    for (const char c : piece) {
        if (_exceeded)
            return false;
        if (_inString) {
            // The character after a backslash is skipped: in "a\"[" the escaped quote does not end
            // the string, so the bracket stays uncounted.
            if (_escaped)
                _escaped = false;
            else if (c == '\\')
                _escaped = true;
            else if (c == '"')
                _inString = false;
            continue;
        }
        switch (c) {
        case '"':
            _inString = true;
            break;
        case '[':
        case '{':
            // With a bound of 2, "[[" passes and a third opening bracket fails.
            if (++_depth > _maxDepth)
                _exceeded = true;
            break;
        case ']':
        case '}':
            --_depth;
            break;
        default:
            break;
        }
    }
    return !_exceeded;
}

bool jsonNestingWithin(std::string_view text, int maxDepth) {
    return JsonNestingScanner(maxDepth).feed(text);
}

QString jsonTooDeepMessage(int maxDepth) {
    return QStringLiteral("The JSON text nests deeper than %1 levels").arg(maxDepth);
}

nlohmann::ordered_json parseBoundedJson(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
}

nlohmann::ordered_json parseBoundedJsonOrThrow(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth))
        throw AppException(jsonTooDeepMessage(maxDepth));
    return nlohmann::ordered_json::parse(text);
}

} // namespace tamvoria
