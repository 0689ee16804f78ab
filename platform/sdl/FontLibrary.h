#pragma once

#include <SDL_ttf.h>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kerno {

// The application's font (DejaVu Sans, found with fontconfig), opened once per pixel size and weight,
// with a fallback font (Symbola) for the characters it lacks, so that no sign shows as a box.
class FontLibrary {
public:
    FontLibrary() = default;
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The file fontconfig chooses for a family; empty (with a log line) when there is none.
    static std::string FindFile(const std::string& family, bool bold, int missingLevel = 5);

    // Finds the regular and bold files (and the fallback's, if installed); false with a log line when
    // the family has no file.
    bool Open(const std::string& family = "DejaVu Sans", const std::string& fallback = "Symbola");
    // The font at a pixel size (at least 1); nullptr when it cannot be opened.
    TTF_Font* Get(int pixelSize, bool bold);

    // A text drawn in white, each character in the first font that has it; nullptr (logged) on failure.
    SDL_Surface* Render(std::string_view text, int pixelSize, bool bold);
    // The size Render gives; false when no font opens.
    bool Size(std::string_view text, int pixelSize, bool bold, int& w, int& h);

private:
    struct Piece {
        TTF_Font* font;
        std::string text;
    };
    // The text cut where the font that draws it changes.
    std::vector<Piece> Pieces(std::string_view text, int pixelSize, bool bold);
    TTF_Font* Open(const std::string& file, int pixelSize);

    std::string regularFile, boldFile, fallbackFile;
    bool started = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<int, TTF_Font*> fallbacks;
};

} // namespace kerno
