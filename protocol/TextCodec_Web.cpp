/*
 * Does the xor and Base64 steps of the scrambling in plain code. Bytes and letters pass through a
 * 24-bit group: three bytes in and four letters out when encoding, the reverse when decoding.
 */
#include "base/Utf8.h"
#include "protocol/TextCodec.h"

#include <string_view>

namespace kerno {

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string TextCodec::XorUtf16(std::string_view utf8, std::string_view key) {
    std::u16string units = Utf8::ToUtf16(utf8);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(units[i] ^ static_cast<unsigned char>(key[i % key.size()]));
    return Utf8::FromUtf16(units);
}

std::string TextCodec::Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold one or two bytes; the absent ones count as zero bits.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 letters and "=" fills the rest: "M" (77) gives "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::optional<std::string> TextCodec::Base64Decode(std::string_view text) {
    std::string out;
    unsigned group = 0;
    int sextets = 0, padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::size_t value = Alphabet.find(c);
        // Once a "=" has been seen, only blanks and further "=" may follow.
        if (value == std::string_view::npos || padding > 0) return std::nullopt;
        group = (group << 6) | unsigned(value);
        // A full group is written out and cleared, so group never holds more than 24 bits.
        if (++sextets % 4 == 0) {
            out.push_back(char(group >> 16));
            out.push_back(char(group >> 8));
            out.push_back(char(group));
            group = 0;
        }
    }
    // Padded to whole groups of four, and no bits set beyond the last byte.
    const int tail = sextets % 4;
    // One leftover letter carries six bits, less than a byte. Two need "==", three need "=", and
    // none allows no padding.
    if (tail == 1 || (tail == 0 ? padding != 0 : tail + padding != 4)) return std::nullopt;
    // Two letters hold 12 bits, of which 4 are unused; three hold 18, with 2 unused.
    if (tail != 0 && (group & ((1u << (tail == 2 ? 4 : 2)) - 1)) != 0) return std::nullopt;
    // For "TQ==" the group is 19 * 64 + 16 = 1232, and 1232 >> 4 gives 77, "M" again.
    if (tail >= 2) out.push_back(char(group >> (tail == 2 ? 4 : 10)));
    if (tail == 3) out.push_back(char(group >> 2));
    return out;
}

} // namespace kerno
