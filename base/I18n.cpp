/*
 * Turns keys into display text for one language at a time. LoadLanguage reads the resource into
 * Fields, keeping only the lines of the current language, and the Translate family looks keys up
 * there. Arabic results pass through ShapeArabic, while Translate also colours suit symbols and
 * hands missing keys to ToTranslate. The table and the language are static and shared, so changing
 * the language means loading again. The locale functions only compute a code; they neither set the
 * language nor load anything.
 */
#include "base/I18n.h"

#include "base/ArabicShaping.h"
#include "base/AtomicFile.h"
#include "base/Config.h"
#include "base/Log.h"
#include "base/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace kerno {

namespace {

// Returns a view into the caller's text, valid only as long as that text.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which the bytes of accented letters are where char
    // is signed; the cast prevents that.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Keeps empty lines, including the one after a final line feed: "a\n" gives "a" and "", and an
// empty text gives one empty line. ShapeArabic needs this to put back the same number of line
// breaks. The lines are views into text.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Leaves content untouched when the file cannot be opened; ToTranslate::Add counts on that to
// start from an empty list.
bool ReadWhole(const std::filesystem::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text. ColourSuits puts the symbol itself inside its
    // replacement, so resuming at the same place would find it again and never end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

void I18n::LoadLanguage(std::string_view lang) {
    language = lang;
    LoadLanguage();
}

void I18n::LoadLanguage() {
    // Cleared before reading, so a missing resource leaves an empty table and not the previous
    // language's texts.
    Fields.clear();
    Log::w("*** Load Language for " + language, 5);
    std::string content;
    if (!ReadWhole(assetsDir / "I18n" / "Traduction.txt", content))
        Log::w("*** File not found for I18n: Assets/Resources/I18n/Traduction.txt", 5);
    else
        ReadResource(content);
    Log::w("LoadLanguage NbKey=" + std::to_string(Fields.size()), 2);
}

// A line without '=' becomes the current key, and the language lines below it belong to that key
// until the next one. With language "FR", the lines "Pass", "EN=Pass", "FR=Passe" store only
// "Passe" under "Pass". A key therefore cannot contain '='.
void I18n::ReadResource(const std::string& content) {
    std::vector<std::string_view> lines = SplitLines(content);
    std::string key;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // The blank test comes first because front() on an empty line is undefined. A '#' marks a
        // comment only in the first column.
        if (Trim(line).empty() || line.front() == '#') continue;
        std::size_t equal = line.find('=');
        if (equal == std::string_view::npos) {
            key = Trim(line);
            continue;
        }
        // The comparison respects case, so language must be written as in the resource.
        if (Trim(line.substr(0, equal)) != language) continue;
        std::string translation(line.substr(Utf8::ByteOffset(line, 3)));
        // try_emplace keeps the first translation of a repeated key; the later one is only logged,
        // with a line index that starts at 0.
        if (!Fields.try_emplace(key, translation).second)
            Log::w("**** Traduction Error adding: line=" + std::to_string(i) + "   key=" + key +
                       "    valeur=" + translation,
                   5);
    }
}

std::string I18n::ColourSuits(std::string text) {
    ReplaceAll(text, "♥", "<size=45><color=red>♥</color></size>");
    ReplaceAll(text, "♦", "<size=45><color=red>♦</color></size>");
    ReplaceAll(text, "♠", "<size=45><color=black>♠</color></size>");
    return text;
}

// The key must match exactly, blanks and case included. Blank text gives an empty string, and with
// no language chosen the text comes back unmarked and unlogged.
std::string I18n::Translate(std::string_view text) {
    if (Trim(text).empty()) return {};
    if (auto found = Fields.find(std::string(text)); found != Fields.end()) {
        std::string translation = found->second;
        // Shaping comes before ColourSuits so that the tags added there are not reordered with the
        // Arabic text.
        if (Lower(language) == "ar") translation = ShapeArabic(translation, true, false);
        return ColourSuits(std::move(translation));
    }
    if (language.empty()) return std::string(text);
    Log::w("*** Translate Error on:" + std::string(text), 6);
    // Calling an empty std::function throws, so an unset scene name becomes an empty prefix.
    ToTranslate::Add((activeSceneName ? activeSceneName() : std::string()) + ":" + std::string(text));
    return std::string(text) + " **";
}

// In Arabic a missing key is shaped and shown as it is, without the " **" mark and without being
// collected. Other languages go to Translate, which does not use the two flags.
std::string I18n::TranslatePlainText(std::string_view text, bool tashkeel, bool hinduNumbers) {
    if (language != "AR") return Translate(text);
    auto found = Fields.find(std::string(text));
    if (found == Fields.end()) {
        Log::w("AR Tranlaste error on: " + std::string(text), 5);
        return ShapeArabic(text, tashkeel, hinduNumbers);
    }
    return ShapeArabic(found->second, tashkeel, hinduNumbers);
}

// Unlike the plain form, a missing Arabic key is returned unshaped.
std::string I18n::TranslateRichText(std::string_view text, bool tashkeel, bool hinduNumbers) {
    if (Lower(language) != "ar") return Translate(text);
    auto found = Fields.find(std::string(text));
    if (found == Fields.end()) {
        Log::w("Err Traduction " + std::string(text) + ": the key is not in the table", 5);
        return std::string(text);
    }
    return ShapeArabic(found->second, tashkeel, hinduNumbers);
}

// Each line is shaped by itself, so putting the text in display order cannot swap lines. Line ends
// come out as "\n" even where the input had "\r\n".
std::string I18n::ShapeArabic(std::string_view text, bool tashkeel, bool hinduNumbers) {
    std::string out;
    bool first = true;
    for (std::string_view line : SplitLines(text)) {
        if (!first) out += '\n';
        first = false;
        out += ArabicShaping::ShapeLine(line, tashkeel, hinduNumbers);
    }
    return out;
}

// Walks back from the end, stepping over UTF-8 continuation bytes (10xxxxxx) to the lead byte, and
// copies each code point whole. For "aé", bytes 61 C3 A9, it copies C3 A9 and then 61, giving
// "éa".
std::string I18n::ArabicInverse(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t end = s.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        out.append(s.substr(start, end - start));
        end = start;
    }
    return out;
}

std::string I18n::CodeFromLocale(std::string_view locale) {
    static constexpr std::pair<std::string_view, std::string_view> codes[] = {
        {"af", "AF"}, {"ar", "AR"}, {"eu", "EU"}, {"be", "BY"}, {"bg", "BG"}, {"ca", "CA"}, {"zh", "ZH"},
        {"cs", "CS"}, {"da", "DA"}, {"nl", "NL"}, {"en", "EN"}, {"et", "ET"}, {"fo", "FO"}, {"fi", "FI"},
        {"fr", "FR"}, {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"}, {"hu", "HU"}, {"is", "IS"},
        {"id", "IN"}, {"in", "IN"}, {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"}, {"lv", "LV"}, {"lt", "LT"},
        {"nb", "NO"}, {"nn", "NO"}, {"no", "NO"}, {"pl", "PL"}, {"pt", "PT"}, {"ro", "RO"}, {"ru", "RU"},
        {"sh", "SH"}, {"sr", "SH"}, {"hr", "SH"}, {"bs", "SH"}, {"sk", "SK"}, {"sl", "SL"}, {"es", "ES"},
        {"sv", "SV"}, {"th", "TH"}, {"tr", "TR"}, {"uk", "UK"}, {"vi", "VI"},
    };
    // Keeps what precedes the territory, encoding or modifier: "fr_FR.UTF-8" becomes "fr" and
    // gives "FR", while "C" becomes "c", matches nothing and gives "EN".
    std::string lang = Lower(locale.substr(0, locale.find_first_of("_.@-")));
    for (const auto& [iso, code] : codes)
        if (iso == lang) return std::string(code);
    return "EN";
}

// Follows the POSIX precedence, and the first variable that is not empty decides alone: LC_ALL=C
// gives "EN" even when LANG names French.
std::string I18n::Get2LetterISOCodeFromSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return CodeFromLocale(value);
    return "EN";
}

// Lower case, so not the form ReadResource compares with the resource's upper-case codes.
std::string I18n::GetLanguage() {
    return Lower(Get2LetterISOCodeFromSystemLanguage());
}

// Reads the whole list and rewrites it for each new message; one already present as a full line is
// not added again.
void I18n::ToTranslate::Add(std::string_view message) {
    if (!isCollecting) return;
    std::filesystem::path path = Config::GetDataPath() / ("A_traduire_" + language + ".txt");
    std::string content;
    ReadWhole(path, content);
    for (std::string_view line : SplitLines(content))
        if (line == message) return;
    // Without this, a list lacking its final line feed would have the message glued to its last
    // entry.
    if (!content.empty() && content.back() != '\n') content += '\n';
    content.append(message).append("\n");
    std::string error;
    if (!AtomicFile::Write(path, content, &error))
        Log::w("ToTranslate: cannot write " + path.string() + ": " + error, 5);
}

} // namespace kerno
