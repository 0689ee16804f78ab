/*
 * Counts, cuts and converts UTF-8 text by code point. Length, ByteOffset, Left and Right work
 * straight on the bytes, telling where a code point starts from the byte's top two bits without
 * checking that the sequence is well formed. The conversions meet in UTF-32: ToUtf16 goes through
 * Decode and FromUtf16 through Encode, so the handling of bad input sits in those two. No state is
 * kept between calls.
 */
#include "base/Utf8.h"

namespace kerno {

namespace {
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

// A stray continuation byte adds nothing here, though Decode turns it into one U+FFFD, so the two
// counts agree for well-formed text.
std::size_t Utf8::Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

std::size_t Utf8::ByteOffset(std::string_view s, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only lead bytes are candidates, so a cut at the result never splits a character: in "é!"
        // (C3 A9 21) index 1 gives offset 2.
        if (IsContinuation(s[i])) continue;
        if (seen == index) return i;
        ++seen;
    }
    return s.size();
}

std::string Utf8::Left(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, ByteOffset(s, n)));
}

std::string Utf8::Right(std::string_view s, std::size_t n) {
    std::size_t length = Length(s);
    // Must come before the subtraction below: length - n is unsigned and would wrap when n is
    // larger.
    if (length <= n) return std::string(s);
    return std::string(s.substr(ByteOffset(s, length - n)));
}

std::u32string Utf8::Decode(std::string_view s) {
    // Each ill-formed part (the longest start of a valid sequence, else one byte) reads as one U+FFFD,
    // as ICU and the browsers read it.
    std::u32string out;
    out.reserve(s.size());
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = byte(i);
        // Number of continuation bytes the lead calls for; -1 marks a byte that cannot start a
        // sequence: 80 to C1, or F5 and above.
        const int extra = lead < 0x80                   ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
        if (extra <= 0) {
            out.push_back(extra == 0 ? lead : 0xFFFD);
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and code points above U+10FFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
        char32_t c = lead & (0x7F >> (extra + 1));
        int read = 0;
        while (read < extra && i + 1 + read < s.size()) {
            const unsigned char next = byte(i + 1 + std::size_t(read));
            // The byte that breaks the sequence is not consumed, so it is read afresh as a lead:
            // E2 82 41 gives U+FFFD, then "A".
            if (read == 0 ? (next < low || next > high) : !IsContinuation(char(next))) break;
            c = (c << 6) | (next & 0x3F);
            ++read;
        }
        out.push_back(read == extra ? c : 0xFFFD);
        i += 1 + std::size_t(read);
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        // Surrogates and values above U+10FFFF have no UTF-8 form, so the output stays well
        // formed.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8::ToUtf16(std::string_view s) {
    std::u16string out;
    for (char32_t c : Decode(s)) {
        if (c < 0x10000) {
            out.push_back(char16_t(c));
            continue;
        }
        // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view units) {
    std::u32string points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // The bound is tested before the next unit is read, and ++i consumes the low half along
        // with the high one.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        points.push_back(c); // a lone surrogate becomes U+FFFD in Encode
    }
    return Encode(points);
}

} // namespace kerno
