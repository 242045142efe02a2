// JSON read from outside the process (cloud answers and error bodies, data
// packages, backup meta records and what travels inside them) with a bound on
// how deeply arrays and objects may nest. The formats read here nest a few
// levels; a text nested far deeper is refused before it is parsed, since
// copying or writing out such a value recurses once per level and would run
// out of stack.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string_view>

namespace tamvoria {

inline constexpr int kMaxJsonDepth = 64;

// Whether the arrays and objects of the text nest at most maxDepth deep
// (brackets inside strings do not count). Says nothing about validity.
bool jsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The same scan over a text that arrives in pieces (a file read a block at a
// time): feed() each piece in order; false once the bound was passed.
class JsonNestingScanner {
  public:
    explicit JsonNestingScanner(int maxDepth = kMaxJsonDepth) : _maxDepth(maxDepth) {}
    bool feed(std::string_view piece);

  private:
    int _maxDepth;
    int _depth = 0;
    bool _inString = false;
    bool _escaped = false;
    bool _exceeded = false;
};

// The text of the refusal of a value nested deeper than maxDepth.
QString jsonTooDeepMessage(int maxDepth = kMaxJsonDepth);

// The parsed value, or a discarded one (is_discarded()) for text that is not
// JSON or nests deeper than the bound. Never raises.
nlohmann::ordered_json parseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// The same, raising AppException for text nested too deeply and
// nlohmann's parse error for text that is not JSON.
nlohmann::ordered_json parseBoundedJsonOrThrow(std::string_view text, int maxDepth = kMaxJsonDepth);

} // namespace tamvoria
