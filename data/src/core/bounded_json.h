// JSON read from outside the process (cloud answers and error bodies, data
// packages, backup meta records and what travels inside them) with a bound on
// how deeply arrays and objects may nest. The formats read here nest a few
// levels; a text nested far deeper is refused before it is parsed, since
// copying or writing out such a value recurses once per level and would run
// out of stack.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace tamvoria {

inline constexpr int kMaxJsonDepth = 64;

// Whether the arrays and objects of the text nest at most maxDepth deep
// (brackets inside strings do not count). Says nothing about validity.
bool jsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The parsed value, or a discarded one (is_discarded()) for text that is not
// JSON or nests deeper than the bound. Never raises.
nlohmann::ordered_json parseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// The same, raising AppException for text nested too deeply and
// nlohmann's parse error for text that is not JSON.
nlohmann::ordered_json parseBoundedJsonOrThrow(std::string_view text, int maxDepth = kMaxJsonDepth);

} // namespace tamvoria
