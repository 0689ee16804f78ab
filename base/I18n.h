#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kerno {

// The translation table of the chosen language, loaded from "I18n/Traduction.txt" under the assets
// folder: a key line, then one "XX=text" line per language. Arabic comes out shaped for display.
class I18n {
public:
    // Key → translation for the current language; empty until LoadLanguage has run.
    static inline std::unordered_map<std::string, std::string> Fields;
    // Two upper-case letters as stored under "Lang"; empty while no language is chosen.
    static inline std::string language;
    // Where the application's resources live.
    static inline std::filesystem::path assetsDir = "assets";
    // The active scene's name, for the list of missing translations (set by the scene loader).
    static inline std::function<std::string()> activeSceneName;

    // Sets the language, then rebuilds Fields from the resource.
    static void LoadLanguage(std::string_view lang);
    static void LoadLanguage();
    // The translation of a key, a missing one marked with " **"; suit symbols get colour mark-up.
    static std::string Translate(std::string_view text);

    // What a plain or rich text element shows for its text when it is created.
    static std::string TranslatePlainText(std::string_view text, bool tashkeel = true,
                                          bool hinduNumbers = false);
    static std::string TranslateRichText(std::string_view text, bool tashkeel = true,
                                         bool hinduNumbers = false);

    // Logical Arabic (any mix with Latin) → joined presentation forms in display order, line by line.
    // Without tashkeel the diacritics are dropped; with hinduNumbers the digits become Arabic-Indic.
    static std::string ShapeArabic(std::string_view text, bool tashkeel = true, bool hinduNumbers = false);
    // The code points of s in reverse order.
    static std::string ArabicInverse(std::string_view s);

    // The device's language as a two-letter upper-case code ("EN" for any language not listed).
    static std::string Get2LetterISOCodeFromSystemLanguage();
    static std::string GetLanguage();
    // The same for a POSIX locale name such as "fr_FR.UTF-8" or "C".
    static std::string CodeFromLocale(std::string_view locale);

    // Collects the keys that have no translation, in "A_traduire_<lang>.txt" of the data folder.
    class ToTranslate {
    public:
        // Only a development build collects; everywhere else Add does nothing.
        static inline bool isCollecting = false;
        static void Add(std::string_view message);
    };

private:
    static void ReadResource(const std::string& content);
    static std::string ColourSuits(std::string text);
};

} // namespace kerno
