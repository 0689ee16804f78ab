#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerno {

// The two encodings of the text scrambling: libsodium and ICU on the desktop, plain code in the web
// build, which has neither.
class TextCodec {
public:
    // Each UTF-16 code unit of the UTF-8 text xor the key's character at the same position modulo the
    // key's length; the result as UTF-8. The key is ASCII, so surrogates stay surrogates.
    static std::string XorUtf16(std::string_view utf8, std::string_view key);
    // Standard Base64 with padding.
    static std::string Base64Encode(std::string_view bytes);
    // Blanks (" \t\r\n") are skipped; nothing for any other character outside the alphabet, a
    // missing or wrong padding, or bits set after the last byte.
    static std::optional<std::string> Base64Decode(std::string_view text);
};

} // namespace kerno
