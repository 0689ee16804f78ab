#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerno {

// Character-wise helpers for UTF-8 texts: they count code points, never bytes, and never cut one in two.
class Utf8 {
public:
    // Number of code points in s.
    static std::size_t Length(std::string_view s);
    // Byte offset of code point number index (s.size() when index is past the end).
    static std::size_t ByteOffset(std::string_view s, std::size_t index);
    // The first n code points of s (all of s when it is not longer).
    static std::string Left(std::string_view s, std::size_t n);
    // The last n code points of s (all of s when it is not longer).
    static std::string Right(std::string_view s, std::size_t n);

    // Code points of s; a byte that does not start a well-formed sequence reads as U+FFFD.
    static std::u32string Decode(std::string_view s);
    static std::string Encode(std::u32string_view codePoints);
    // UTF-16 code units, surrogate pairs above U+FFFF; a lone surrogate encodes as U+FFFD.
    static std::u16string ToUtf16(std::string_view s);
    static std::string FromUtf16(std::u16string_view units);
};

} // namespace kerno
