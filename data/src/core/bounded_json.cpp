// The nesting scan and the parses behind it.
#include "core/bounded_json.h"

#include "database/database_errors.h"

namespace tamvoria {

bool jsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

nlohmann::ordered_json parseBoundedJson(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
}

nlohmann::ordered_json parseBoundedJsonOrThrow(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth))
        throw AppException(QStringLiteral("The JSON text nests deeper than %1 levels").arg(maxDepth));
    return nlohmann::ordered_json::parse(text);
}

} // namespace tamvoria
