#pragma once

#include <cstddef>
#include <string_view>

namespace kerno {

// How deeply a JSON text nests its arrays and objects, counted on the text before it is parsed: the
// readers of nested files refuse anything deeper than they need, because walking, copying, writing
// or freeing a tree recurses once per level and a hostile file would overflow the stack.
class JsonDepth {
public:
    // Scene and template files: a screen's element tree with its parts.
    static constexpr std::size_t SceneFileLimit = 64;
    // Records and key-value files: a few levels of members.
    static constexpr std::size_t RecordLimit = 16;

    // The deepest nesting of "[" and "{" outside strings; for text that is not JSON, the same count.
    static std::size_t Of(std::string_view text);
    // Whether the text nests no deeper than limit; otherwise logs (level 5) what and where was refused.
    static bool Within(std::string_view text, std::size_t limit, std::string_view where);
};

} // namespace kerno
