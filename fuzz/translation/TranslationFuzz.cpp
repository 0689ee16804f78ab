// The translation file: loading any language never breaks, and every key translates and shapes.
#include "base/I18n.h"
#include "fuzz/FuzzSupport.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace kerno;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::Scratch();
    I18n::assetsDir = fuzz::Scratch().path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<const char*, 9> languages = {"AR", "DE", "EN", "ES", "FR",
                                                         "IT", "PT", "RU", "TR"};
    fuzz::Scratch().Put("I18n/Traduction.txt", fuzz::Text(data, size));
    // The input's length picks the language, so the same bytes replay with the same one: 11 bytes
    // give 11 % 9 = 2, "EN".
    I18n::LoadLanguage(languages[size % languages.size()]);
    std::vector<std::string> keys;
    // Keys are copied out first, so no iterator into Fields is held while the calls below run.
    for (const auto& entry : I18n::Fields) keys.push_back(entry.first);
    for (const std::string& key : keys) {
        I18n::TranslateRichText(key);
        // The length also sets both flags: 6 bytes turn on both, 4 the first, 3 the second, 1
        // neither.
        I18n::TranslatePlainText(key, size % 2 == 0, size % 3 == 0);
        I18n::ShapeArabic(key, size % 2 == 0, size % 3 == 0);
    }
    return 0;
}
