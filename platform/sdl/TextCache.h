#pragma once

#include "platform/sdl/FontLibrary.h"

#include <SDL.h>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kerno {

// Text runs drawn once in white and kept as textures (tinted at drawing), the least recently used
// dropped when their pixels pass a budget.
class TextCache {
public:
    struct Run {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts, long pixelBudget = 4'000'000);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The run at a pixel size; nullptr for an empty text or when it cannot be drawn.
    const Run* Get(std::string_view text, int pixelSize, bool bold);
    // The name a run is known by (pixel size, weight, text).
    static std::string Key(std::string_view text, int pixelSize, bool bold);

private:
    struct Entry {
        std::string key;
        Run run;
    };
    void Drop(std::list<Entry>::iterator it);

    SDL_Renderer* renderer;
    FontLibrary& fonts;
    long pixelBudget, pixels = 0;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
};

} // namespace kerno
