#pragma once

#include <string>
#include <string_view>

namespace kerno {

// One line of logical text made ready for drawing. The desktop draws glyphs as they are given, so
// there Arabic comes out joined (presentation forms) and in display order; the browser joins and
// orders text itself, so its build keeps the logical order. Without tashkeel the diacritics are
// dropped; with hinduNumbers the digits become Arabic-Indic.
class ArabicShaping {
public:
    static std::string ShapeLine(std::string_view line, bool tashkeel, bool hinduNumbers);
    // Harakat and the superscript alef.
    static bool IsDiacritic(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }
    static char32_t HinduDigit(char32_t c) { return c >= '0' && c <= '9' ? 0x0660 + (c - '0') : c; }
};

} // namespace kerno
