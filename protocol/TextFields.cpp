/*
 * Cuts text into pieces and converts numbers for the protocol's records. Both parsers trim blanks,
 * drop a plus sign and then demand that from_chars consumes all that is left; they write to the
 * caller's variable only on success.
 */
#include "protocol/TextFields.h"

#include "base/Log.h"

#include <charconv>
#include <cmath>

namespace kerno {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto first = s.find_first_not_of(" \t\r\n\v\f");
    // Text made of blanks alone gives an empty view. Otherwise the view points into the caller's
    // text and lives no longer than it.
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(first, last - first + 1);
}

// from_chars reads "-" but not "+"; "+-1" must still fail.
std::string_view DropPlus(std::string_view s) {
    // A lone "+" is kept, so that from_chars refuses it.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') return s.substr(1);
    return s;
}

} // namespace

std::string_view TextFields::Trim(std::string_view text) {
    return TrimBlanks(text);
}

std::vector<std::string> TextFields::Split(std::string_view text, char sep) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(sep, start);
        // The rest is a piece even when empty: "" gives one piece and "a;" gives two.
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool TextFields::ParseInt(std::string_view text, int& out) {
    std::string_view s = DropPlus(TrimBlanks(text));
    if (s.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Refuses "12x" because of the unread "x", and 3000000000 because it does not fit an int.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = value;
    return true;
}

int TextFields::IntOrZero(std::string_view text) {
    int value = 0;
    return ParseInt(text, value) ? value : 0;
}

bool TextFields::ParseFloat(std::string_view text, float& out) {
    std::string_view s = DropPlus(TrimBlanks(text));
    if (s.empty()) return false;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which are refused here.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

void TextFields::LogTooFewPieces(std::string_view text, std::size_t found, std::size_t needed) {
    Log::w("****** DeSerialize Error on " + std::string(text), 5);
    Log::w("IndexOutOfRange - " + std::to_string(found) + " values where " + std::to_string(needed) +
               " are needed",
           5);
}

std::string TextFields::FloatText(float value) {
    char buf[32];
    // Without a precision, to_chars picks the shortest form: 0.1f gives "0.1".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

} // namespace kerno
