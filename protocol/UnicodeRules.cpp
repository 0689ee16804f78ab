/*
 * Answers questions about letters, case and e-mail shape with ICU, after converting the UTF-8
 * input to UTF-16.
 */
#include "protocol/UnicodeRules.h"

#include "base/Log.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kerno {

namespace {

icu::UnicodeString FromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

} // namespace

bool UnicodeRules::IsLettersAndDigits(std::string_view utf8) {
    icu::UnicodeString text = FromUtf8(utf8);
    // Steps by whole code points, so a surrogate pair is tested as one character and not as two
    // halves.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        UChar32 c = text.char32At(i);
        if (!u_isalpha(c) && !u_isdigit(c)) return false;
    }
    return true;
}

std::string UnicodeRules::Lower(std::string_view utf8) {
    std::string lower;
    // The root locale keeps the result independent of the device's language; under Turkish rules
    // "I" would become a dotless i.
    FromUtf8(utf8).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

bool UnicodeRules::IsEmailShape(std::string_view utf8) {
    // Compiled on the first call and kept. If that fails, the pointer is null and each text is
    // refused.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)"), 0, parseError,
            status));
        if (U_FAILURE(status)) Log::w("IsValidEmail: pattern does not compile", 5);
        return p;
    }();
    if (!pattern) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so the string must outlive the
    // matcher.
    icu::UnicodeString text = FromUtf8(utf8);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return false;
    // matches() needs the whole text to fit, not just a part.
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

} // namespace kerno
