#pragma once

#include <SDL.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kerno {

// Pictures by name ("cards/1C", "Auto.png"), loaded once per renderer from the images folder.
// A name is looked for as PictureFiles says. A missing picture is logged once.
class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::filesystem::path root);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr when the picture cannot be found or read.
    SDL_Texture* Get(std::string_view name);
    // Takes a picture decoded elsewhere (and frees the surface); a picture already there is kept.
    void Adopt(const std::string& name, SDL_Surface* surface);
    // The picture's size in pixels, {0, 0} when it is missing.
    SDL_Point Size(std::string_view name);

private:
    SDL_Renderer* renderer;
    std::filesystem::path root;
    std::unordered_map<std::string, SDL_Texture*> textures; // nullptr: known to be missing
};

} // namespace kerno
