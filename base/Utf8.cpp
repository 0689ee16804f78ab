#include "base/Utf8.h"

namespace kerno {

namespace {
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::size_t Utf8::Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

std::size_t Utf8::ByteOffset(std::string_view s, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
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
    if (length <= n) return std::string(s);
    return std::string(s.substr(ByteOffset(s, length - n)));
}

} // namespace kerno
