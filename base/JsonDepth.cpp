/*
 * Measures nesting in one pass over the characters, with a counter and two flags instead of
 * recursion, so the check itself uses constant stack; Within compares the result with a limit.
 */
#include "base/JsonDepth.h"

#include "base/Log.h"

#include <algorithm>
#include <string>

namespace kerno {

// Brackets inside strings do not count, and an escaped quote does not end a string: [{"a":"]"}]
// gives 2.
std::size_t JsonDepth::Of(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above zero, since an unmatched closing bracket would wrap the unsigned
            // counter.
            --depth;
        }
    }
    return deepest;
}

bool JsonDepth::Within(std::string_view text, std::size_t limit, std::string_view where) {
    const std::size_t depth = Of(text);
    if (depth <= limit) return true;
    Log::w(std::string(where) + ": nested " + std::to_string(depth) + " levels deep, more than " +
               std::to_string(limit) + ": refused",
           5);
    return false;
}

} // namespace kerno
