#include "platform/sdl/TextureCache.h"

#include "base/Log.h"

#include <SDL_image.h>

namespace kerno {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path root)
    : renderer(renderer), root(std::move(root)) {}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures)
        if (texture) SDL_DestroyTexture(texture);
}

std::filesystem::path TextureCache::Resolve(std::string_view name) const {
    std::filesystem::path path = root / name;
    if (path.has_extension()) return path;
    for (const char* ext : {".png", ".jpg"}) {
        std::filesystem::path candidate = path;
        candidate += ext;
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return path;
}

SDL_Texture* TextureCache::Get(std::string_view name) {
    std::string key(name);
    if (auto it = textures.find(key); it != textures.end()) return it->second;
    std::filesystem::path path = Resolve(name);
    SDL_Texture* texture = IMG_LoadTexture(renderer, path.c_str());
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
        Log::w("Image missing: " + key + " (" + path.string() + "): " + IMG_GetError(), 5);
    textures.emplace(std::move(key), texture);
    return texture;
}

SDL_Point TextureCache::Size(std::string_view name) {
    SDL_Point size{0, 0};
    if (SDL_Texture* texture = Get(name)) SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

} // namespace kerno
