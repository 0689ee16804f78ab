/*
 * Finds font files with fontconfig, opens them through SDL_ttf at the sizes asked for, and
 * measures and draws UTF-8 text with a second font filling the gaps of the first. Open has to
 * succeed first, since it sets the file names and starts SDL_ttf; opened fonts then stay in two
 * maps until the destructor. Size and Render both start from Pieces, which splits a text into runs
 * that share a font, so the measured width and the drawn one come from the same split.
 */
#include "platform/sdl/FontLibrary.h"

#include "base/Log.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace kerno {

// The fonts are closed before TTF_Quit, because SDL_ttf must still be running to release them.
FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    for (auto& [size, font] : fallbacks) TTF_CloseFont(font);
    if (started) TTF_Quit();
}

// Builds a pattern of family, weight and upright slant and lets fontconfig pick the nearest font.
// Only the family is compared with the request, and case counts; the weight is not, so a family
// without a bold face still answers with the file of its closest weight.
std::string FontLibrary::FindFile(const std::string& family, bool bold, int missingLevel) {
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
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then defaults for whatever is still unset.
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
        // path points into match, so it has to be copied into the string before this.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini(); // only the file name is kept; the font cache is not needed afterwards
    if (file.empty()) Log::w("FontLibrary: no font file for " + family + (bold ? " bold" : ""), missingLevel);
    return file;
}

// A missing regular file or a failed TTF_Init makes this fail. A missing bold file is replaced by
// the regular one, and a missing fallback leaves fallbackFile empty, which Pieces takes as having
// no second font.
bool FontLibrary::Open(const std::string& family, const std::string& fallback) {
    regularFile = FindFile(family, false);
    if (regularFile.empty()) return false;
    boldFile = FindFile(family, true);
    if (boldFile.empty()) boldFile = regularFile;
    fallbackFile = fallback.empty() ? "" : FindFile(fallback, false, 3);
    // SDL_ttf counts its starts; started keeps it to one, matched by the single TTF_Quit in the
    // destructor.
    if (started) return true;
    if (TTF_Init() != 0) {
        Log::w(std::string("FontLibrary: TTF_Init failed: ") + TTF_GetError(), 5);
        return false;
    }
    started = true;
    return true;
}

// Opens without caching; Get and Pieces store the result in their own maps, from which the
// destructor closes it.
TTF_Font* FontLibrary::Open(const std::string& file, int pixelSize) {
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::w("FontLibrary: cannot open " + file + ": " + TTF_GetError(), 5);
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 0 and -3 share the entry of size 1.
    pixelSize = std::max(pixelSize, 1);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string& file = bold ? boldFile : regularFile;
    if (file.empty()) return nullptr;
    TTF_Font* font = Open(file, pixelSize);
    // A failure is not remembered, so the next call tries the file again.
    if (font) fonts.emplace(key, font);
    return font;
}

// An empty result means either that the main font did not open or that the text is empty; Size
// tells the two apart by asking Get again.
std::vector<FontLibrary::Piece> FontLibrary::Pieces(std::string_view text, int pixelSize, bool bold) {
    std::vector<Piece> pieces;
    TTF_Font* main = Get(pixelSize, bold);
    if (!main) return pieces;
    TTF_Font* other = nullptr;
    if (!fallbackFile.empty()) {
        pixelSize = std::max(pixelSize, 1);
        auto it = fallbacks.find(pixelSize);
        // Unlike in Get, a null font is stored too, so an unreadable fallback is tried once per
        // size.
        if (it == fallbacks.end()) it = fallbacks.emplace(pixelSize, Open(fallbackFile, pixelSize)).first;
        other = it->second;
    }
    for (std::size_t i = 0; i < text.size();) {
        // One UTF-8 sequence; a broken one is kept whole with the main font.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80       ? 1
                              : lead >> 5 == 6  ? 2
                              : lead >> 4 == 14 ? 3
                              : lead >> 3 == 30 ? 4
                                                : 1;
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. For C3 A9, n is 2, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives 0xE9, "é".
        Uint32 cp = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // The main font wins whenever it has the character, and also draws those that neither font
        // has.
        TTF_Font* font =
            other && !TTF_GlyphIsProvided32(main, cp) && TTF_GlyphIsProvided32(other, cp) ? other : main;
        if (pieces.empty() || pieces.back().font != font) pieces.push_back({font, ""});
        pieces.back().text.append(text.substr(i, std::min(n, text.size() - i)));
        i += n;
    }
    return pieces;
}

// Returns a white surface that the caller must free. An empty text gives a transparent one, 1
// pixel wide and as high as the font.
SDL_Surface* FontLibrary::Render(std::string_view text, int pixelSize, bool bold) {
    std::vector<Piece> pieces = Pieces(text, pixelSize, bold);
    const SDL_Color white{255, 255, 255, 255};
    if (pieces.size() == 1) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(pieces[0].font, pieces[0].text.c_str(), white);
        if (!s) Log::w("FontLibrary: cannot draw \"" + std::string(text) + "\": " + TTF_GetError(), 5);
        return s;
    }
    int w = 0, h = 0;
    if (!Size(text, pixelSize, bold, w, h)) return nullptr;
    int ascent = 0;
    for (const Piece& p : pieces) ascent = std::max(ascent, TTF_FontAscent(p.font));
    SDL_Surface* whole =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!whole) return nullptr;
    SDL_FillRect(whole, nullptr, 0);
    int x = 0;
    for (const Piece& p : pieces) {
        SDL_Surface* part = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), white);
        if (!part) continue;
        // The pieces stand on one baseline.
        SDL_Rect at{x, ascent - TTF_FontAscent(p.font), part->w, part->h};
        // Copies the alpha as it is. Blending onto the transparent ground would darken the
        // half-covered edge pixels.
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(part, nullptr, whole, &at);
        // SDL_BlitSurface writes the clipped rectangle back into at, so the step is taken from the
        // part itself.
        x += part->w;
        SDL_FreeSurface(part);
    }
    return whole;
}

bool FontLibrary::Size(std::string_view text, int pixelSize, bool bold, int& w, int& h) {
    std::vector<Piece> pieces = Pieces(text, pixelSize, bold);
    if (pieces.empty()) {
        TTF_Font* main = Get(pixelSize, bold);
        w = 0;
        h = main ? TTF_FontHeight(main) : 0;
        return main != nullptr;
    }
    int ascent = 0, descent = 0;
    w = 0;
    for (const Piece& p : pieces) {
        int pw = 0, ph = 0;
        TTF_SizeUTF8(p.font, p.text.c_str(), &pw, &ph);
        w += pw;
        ascent = std::max(ascent, TTF_FontAscent(p.font));
        descent = std::max(descent, ph - TTF_FontAscent(p.font));
    }
    // Ascent and descent are maximised separately, because the pieces share a baseline. With
    // ascents 20 and 22 and heights 25 and 24, the descents are 5 and 2 and the result is 27, more
    // than either font alone.
    h = ascent + descent;
    return true;
}

} // namespace kerno
