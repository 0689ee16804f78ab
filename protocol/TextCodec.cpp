/*
 * Implements the xor and Base64 steps of the scrambling with ICU and libsodium.
 */
#include "protocol/TextCodec.h"

#include <algorithm>
#include <sodium.h>
#include <unicode/unistr.h>

namespace kerno {

std::string TextCodec::XorUtf16(std::string_view utf8, std::string_view key) {
    icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    // The key advances per UTF-16 unit, not per character, so a character outside the basic plane
    // uses two key positions. The key must not be empty, since its length is the divisor.
    for (int32_t i = 0; i < units.length(); ++i)
        units.setCharAt(i, static_cast<char16_t>(units.charAt(i) ^ static_cast<unsigned char>(
                                                                       key[std::size_t(i) % key.size()])));
    std::string out;
    units.toUTF8String(out);
    return out;
}

std::string TextCodec::Base64Encode(std::string_view bytes) {
    // The macro's length includes the terminating NUL: 3 bytes give 5, cut to 4 below.
    std::string base64(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.size() - 1); // the terminating NUL
    return base64;
}

std::optional<std::string> TextCodec::Base64Decode(std::string_view text) {
    // libsodium's decoder lets some non-ASCII bytes through as letters.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    // Room for every whole group of four plus one partial group.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    // With a null end pointer, libsodium reports an error when it stops before the end of the
    // text, so trailing rubbish is refused.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), " \t\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

} // namespace kerno
