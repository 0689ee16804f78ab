#include "gameserver/PersonText.h"

namespace kerno {

namespace {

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
    out.resize(end);
    return out;
}

std::string PersonText::Shown(std::string_view text, std::size_t maxBytes) {
    std::string out;
    for (char c : Clean(text, maxBytes)) {
        if (c == '<')
            out += "\xE2\x80\xB9"; // U+2039, drawn by every font the labels use
        else if (c == '>')
            out += "\xE2\x80\xBA"; // U+203A
        else
            out += c;
    }
    return out;
}

bool PersonText::HasMarkup(std::string_view text) {
    return text.find_first_of("<>") != std::string_view::npos;
}

std::string_view PersonText::Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool PersonText::IsClean(std::string_view text, std::size_t maxBytes) {
    return Clean(text, maxBytes) == text;
}

} // namespace kerno
