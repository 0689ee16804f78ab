#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerno {

// A text typed by a person (nickname, names, city, chat, room text) made safe to put in a message field:
// the protocol's separators ";" "#" ":" "*" "/" "|" and control characters removed, cut to at most
// maxBytes without splitting a UTF-8 character.
class PersonText {
public:
    static std::string Clean(std::string_view text, std::size_t maxBytes = 64);
    // True when Clean would change nothing.
    static bool IsClean(std::string_view text, std::size_t maxBytes = 64);
};

} // namespace kerno
