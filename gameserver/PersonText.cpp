/*
 * Strips separators and control characters byte by byte, then cuts to the limit; IsClean runs the
 * same pass and compares, so the two cannot disagree.
 */
#include "gameserver/PersonText.h"

namespace kerno {

namespace {

// Bytes from 0x80 up pass, so UTF-8 sequences stay whole.
bool isRemoved(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == ';' || c == '#' || c == ':' || c == '*' || c == '/' || c == '|';
}

} // namespace

std::string PersonText::Clean(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (unsigned char c : text)
        if (!isRemoved(c)) out += static_cast<char>(c);
    if (out.size() <= maxBytes) return out;
    // Back off to the start of the character that would be cut.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    // With maxBytes 4, "abcé" (5 bytes) has a continuation byte at index 4; end backs off to 3,
    // leaving "abc".
    out.resize(end);
    return out;
}

bool PersonText::IsClean(std::string_view text, std::size_t maxBytes) {
    return Clean(text, maxBytes) == text;
}

} // namespace kerno
