#pragma once

#include <SDL_ttf.h>
#include <map>
#include <string>
#include <utility>

namespace kerno {

// The application's font (DejaVu Sans, found with fontconfig), opened once per pixel size and weight.
class FontLibrary {
public:
    FontLibrary() = default;
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The file fontconfig chooses for a family; empty (with a log line) when there is none.
    static std::string FindFile(const std::string& family, bool bold);

    // Finds the regular and bold files; false with a log line when the family has no file.
    bool Open(const std::string& family = "DejaVu Sans");
    // The font at a pixel size (at least 1); nullptr when it cannot be opened.
    TTF_Font* Get(int pixelSize, bool bold);

private:
    std::string regularFile, boldFile;
    bool started = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
};

} // namespace kerno
