#include "platform/sdl/TextureCache.h"

#include "base/Log.h"
#include "platform/PictureFiles.h"

#include <SDL_image.h>

namespace kerno {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path root)
    : renderer(renderer), root(std::move(root)) {}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures)
        if (texture) SDL_DestroyTexture(texture);
}

namespace {

// In the output's own pixel layout (with or without alpha), so that drawing copies or blends whole
// pixels instead of converting each one at every frame. nullptr when it cannot be made.
SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    bool alpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_HasColorKey(surface);
    SDL_Surface* native =
        SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 0);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, native ? native : surface);
    SDL_FreeSurface(native);
    return texture;
}

} // namespace

SDL_Texture* TextureCache::Get(std::string_view name) {
    std::string key(name);
    if (auto it = textures.find(key); it != textures.end()) return it->second;
    std::filesystem::path path = PictureFiles::Find(root, name);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    SDL_Texture* texture = surface ? Upload(renderer, surface) : nullptr;
    SDL_FreeSurface(surface);
    Uint32 format = 0;
    if (texture && SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0)
        // Pictures without an alpha channel (photos, backgrounds) are copied, not blended.
        SDL_SetTextureBlendMode(texture,
                                SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    else if (path.empty())
        Log::w("Image missing: " + key + " (in " + root.string() + ")", 5);
    else
        Log::w("Image unreadable: " + path.string() + ": " + IMG_GetError(), 5);
    textures.emplace(std::move(key), texture);
    return texture;
}

void TextureCache::Adopt(const std::string& name, SDL_Surface* surface) {
    if (!textures.contains(name))
        if (SDL_Texture* texture = Upload(renderer, surface)) textures.emplace(name, texture);
    SDL_FreeSurface(surface);
}

SDL_Point TextureCache::Size(std::string_view name) {
    SDL_Point size{0, 0};
    if (SDL_Texture* texture = Get(name)) SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

} // namespace kerno
