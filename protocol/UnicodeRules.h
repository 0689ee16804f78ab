#pragma once

#include <string>
#include <string_view>

namespace kerno {

// The Unicode rules the records need, the same on every device: ICU on the desktop and the server,
// the browser's own tables in the web build.
class UnicodeRules {
public:
    // True when every code point of the UTF-8 text is a letter (alphabetic) or a decimal digit of any script.
    static bool IsLettersAndDigits(std::string_view utf8);
    // Lower case by the root locale's rules.
    static std::string Lower(std::string_view utf8);
    // "name@domain.tld": the name of word characters (any script), dots and dashes, the domain of word
    // characters and dashes, then one or more parts of a dot and two or three word characters.
    static bool IsEmailShape(std::string_view utf8);
};

} // namespace kerno
