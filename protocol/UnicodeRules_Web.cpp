#include "protocol/UnicodeRules.h"

#include <cstdlib>
#include <emscripten.h>

namespace kerno {

namespace {

// The same classes as ICU's: \w is alphabetic, marks, decimal digits, connector punctuation, ZWNJ, ZWJ.
// EM_JS hands its body over as a string that keeps no backslash: the regular expressions make theirs
// from the character code.
// clang-format off
EM_JS(int, kerno_matches, (const char* text, int length, int rule), {
    const s = UTF8ToString(text, length);
    const b = String.fromCharCode(92);
    const w = ["p{Alphabetic}", "p{M}", "p{Nd}", "p{Pc}", "u200c", "u200d"].map(c => b + c).join("");
    const rules = [
        "^[" + b + "p{Alphabetic}" + b + "p{Nd}]*$",
        "^([" + w + "." + b + "-]+)@([" + w + b + "-]+)((" + b + ".([" + w + "]){2,3})+)$"
    ];
    return new RegExp(rules[rule], "u").test(s) ? 1 : 0;
});
// clang-format on

EM_JS(char*, kerno_lower, (const char* text, int length),
      { return allocateUTF8(UTF8ToString(text, length).toLowerCase()); });

} // namespace

bool UnicodeRules::IsLettersAndDigits(std::string_view utf8) {
    return kerno_matches(utf8.data(), int(utf8.size()), 0) != 0;
}

std::string UnicodeRules::Lower(std::string_view utf8) {
    char* lower = kerno_lower(utf8.data(), int(utf8.size()));
    std::string out = lower ? lower : "";
    std::free(lower);
    return out;
}

bool UnicodeRules::IsEmailShape(std::string_view utf8) {
    return kerno_matches(utf8.data(), int(utf8.size()), 1) != 0;
}

} // namespace kerno
