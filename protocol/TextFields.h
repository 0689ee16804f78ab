#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Splitting and number reading shared by the protocol's text forms.
class TextFields {
public:
    // Every piece between separators, empty pieces kept ("a;;b" gives three pieces).
    static std::vector<std::string> Split(std::string_view text, char sep);
    // The text without its leading and trailing blanks.
    static std::string_view Trim(std::string_view text);
    // A decimal 32-bit integer with optional surrounding blanks and leading sign; false when it does not
    // read.
    static bool ParseInt(std::string_view text, int& out);
    // ParseInt, or 0 when the text does not read.
    static int IntOrZero(std::string_view text);
    // A decimal number with "." as separator whatever the locale, optional blanks and sign.
    static bool ParseFloat(std::string_view text, float& out);
    // The two error lines of a text form that has fewer pieces than its record needs.
    static void LogTooFewPieces(std::string_view text, std::size_t found, std::size_t needed);
    // The shortest text that reads back as the same float, with "." as separator.
    static std::string FloatText(float value);
};

} // namespace kerno
