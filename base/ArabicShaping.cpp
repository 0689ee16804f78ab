/*
 * Turns one line of UTF-8 into joined, display-ordered Arabic with fribidi: decode, filter marks
 * and digits, reorder, encode again.
 */
#include "base/ArabicShaping.h"

#include "base/Log.h"

#include <algorithm>
#include <fribidi.h>
#include <vector>

namespace kerno {

// A line fribidi cannot handle is returned as it was.
std::string ArabicShaping::ShapeLine(std::string_view line, bool tashkeel, bool hinduNumbers) {
    if (line.empty()) return {};
    // UTF-8 never holds more code points than bytes, so the byte count is room enough.
    std::vector<FriBidiChar> logical(line.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, line.data(),
                                                   static_cast<FriBidiStrIndex>(line.size()), logical.data());
    logical.resize(static_cast<std::size_t>(n));
    if (!tashkeel) std::erase_if(logical, [](FriBidiChar c) { return IsDiacritic(c); });
    if (hinduNumbers)
        for (FriBidiChar& c : logical) c = HinduDigit(c);

    std::vector<FriBidiChar> visual(logical.size() + 1);
    // Lets fribidi take the paragraph direction from the text itself.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    auto length = static_cast<FriBidiStrIndex>(logical.size());
    if (fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr, nullptr) == 0) {
        Log::w("ShapeArabic failed on: " + std::string(line), 5);
        return std::string(line);
    }
    // Cuts the spare last element, which would otherwise be encoded as a zero character.
    visual.resize(logical.size());
    // A lam-alef ligature leaves a zero-width filler where its second letter was.
    std::erase(visual, FriBidiChar{0xFEFF});
    // A code point takes at most four bytes in UTF-8; the extra one leaves room for a closing
    // zero.
    std::string out(visual.size() * 4 + 1, '\0');
    FriBidiStrIndex bytes = fribidi_unicode_to_charset(
        FRIBIDI_CHAR_SET_UTF8, visual.data(), static_cast<FriBidiStrIndex>(visual.size()), out.data());
    out.resize(static_cast<std::size_t>(bytes));
    return out;
}

} // namespace kerno
