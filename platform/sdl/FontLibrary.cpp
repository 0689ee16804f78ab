#include "platform/sdl/FontLibrary.h"

#include "base/Log.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace kerno {

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    if (started) TTF_Quit();
}

std::string FontLibrary::FindFile(const std::string& family, bool bold) {
    std::string file;
    if (!FcInit()) {
        Log::w("FontLibrary: fontconfig cannot start", 5);
        return file;
    }
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcChar8* found = nullptr;
        // fontconfig always answers something; only take it when it is the family asked for.
        if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            family == reinterpret_cast<const char*>(found) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini(); // only the file name is kept; the font cache is not needed afterwards
    if (file.empty()) Log::w("FontLibrary: no font file for " + family + (bold ? " bold" : ""), 5);
    return file;
}

bool FontLibrary::Open(const std::string& family) {
    regularFile = FindFile(family, false);
    if (regularFile.empty()) return false;
    boldFile = FindFile(family, true);
    if (boldFile.empty()) boldFile = regularFile;
    if (started) return true;
    if (TTF_Init() != 0) {
        Log::w(std::string("FontLibrary: TTF_Init failed: ") + TTF_GetError(), 5);
        return false;
    }
    started = true;
    return true;
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    pixelSize = std::max(pixelSize, 1);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string& file = bold ? boldFile : regularFile;
    if (file.empty()) return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::w("FontLibrary: cannot open " + file + ": " + TTF_GetError(), 5);
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts.emplace(key, font);
    return font;
}

} // namespace kerno
