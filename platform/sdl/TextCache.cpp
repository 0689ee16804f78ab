/*
 * Get looks a run up by its key, or has the font library render it and uploads the result as a
 * texture. The list holds the order of use and the index points into it, so both change together.
 */
#include "platform/sdl/TextCache.h"

#include "base/Log.h"

namespace kerno {

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, long pixelBudget)
    : renderer(renderer), fonts(fonts), pixelBudget(pixelBudget) {}

TextCache::~TextCache() {
    for (Entry& e : entries) SDL_DestroyTexture(e.run.texture);
}

void TextCache::Drop(std::list<Entry>::iterator it) {
    pixels -= long(it->run.w) * it->run.h;
    SDL_DestroyTexture(it->run.texture);
    // Must precede the list erase, as the key passed here lives in the entry.
    index.erase(it->key);
    entries.erase(it);
}

std::string TextCache::Key(std::string_view text, int pixelSize, bool bold) {
    std::string key = std::to_string(pixelSize) + (bold ? "b:" : ":");
    key.append(text);
    return key;
}

const TextCache::Run* TextCache::Get(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) return nullptr;
    std::string key = Key(text, pixelSize, bold);
    if (auto it = index.find(key); it != index.end()) {
        // Splicing moves the node without copying it, so the iterators held in the index stay
        // valid.
        entries.splice(entries.begin(), entries, it->second);
        return &entries.front().run;
    }
    SDL_Surface* surface = fonts.Render(text, pixelSize, bold);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    Run drawn{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::w(std::string("TextCache: no texture: ") + SDL_GetError(), 5);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Counted before evicting, so room is made for the new run; one larger than the whole budget
    // empties the cache and is still kept. Evicting may free runs returned by earlier calls.
    pixels += long(drawn.w) * drawn.h;
    while (pixels > pixelBudget && !entries.empty()) Drop(std::prev(entries.end()));
    entries.push_front({key, drawn});
    index.emplace(std::move(key), entries.begin());
    return &entries.front().run;
}

} // namespace kerno
