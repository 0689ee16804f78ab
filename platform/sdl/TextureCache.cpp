#include "platform/sdl/TextureCache.h"

#include "base/Log.h"
#include "platform/PictureFiles.h"

#include <SDL_image.h>

namespace kerno {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path root, long byteBudget)
    : renderer(renderer), root(std::move(root)), byteBudget(byteBudget) {}

TextureCache::~TextureCache() {
    for (auto& [name, picture] : pictures)
        if (picture.texture) SDL_DestroyTexture(picture.texture);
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

void TextureCache::BeginFrame() {
    ++frame;
    FitBudget();
}

SDL_Texture* TextureCache::Get(std::string_view name) {
    std::string key(name);
    auto found = pictures.find(key);
    if (found != pictures.end()) {
        Picture& p = found->second;
        p.usedInFrame = frame;
        if (p.texture || p.size.x == 0) return p.texture; // kept, or known to be missing
    }
    std::filesystem::path path = PictureFiles::Find(root, name);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    SDL_Texture* texture = surface ? Upload(renderer, surface) : nullptr;
    SDL_FreeSurface(surface);
    if (texture) return Keep(key, texture);
    if (path.empty())
        Log::w("Image missing: " + key + " (in " + root.string() + ")", 5);
    else
        Log::w("Image unreadable: " + path.string() + ": " + IMG_GetError(), 5);
    pictures[key] = Picture{nullptr, {0, 0}, frame};
    return nullptr;
}

void TextureCache::Adopt(const std::string& name, SDL_Surface* surface) {
    auto found = pictures.find(name);
    if (found == pictures.end() || !found->second.texture)
        if (SDL_Texture* texture = Upload(renderer, surface)) Keep(name, texture);
    SDL_FreeSurface(surface);
}

SDL_Point TextureCache::Size(std::string_view name) {
    if (auto found = pictures.find(std::string(name)); found != pictures.end()) return found->second.size;
    SDL_Point size{0, 0};
    if (SDL_Texture* texture = Get(name)) SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

SDL_Texture* TextureCache::Keep(const std::string& name, SDL_Texture* texture) {
    Picture p{texture, {0, 0}, frame}; // only called for a name without a kept texture
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, &p.size.x, &p.size.y);
    // Pictures without an alpha channel (photos, backgrounds) are copied, not blended.
    SDL_SetTextureBlendMode(texture,
                            SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    pictures[name] = p;
    bytes += BytesOf(p);
    FitBudget();
    return texture;
}

void TextureCache::FitBudget() {
    while (bytes > byteBudget) {
        Picture* oldest = nullptr;
        for (auto& [name, p] : pictures)
            if (p.texture && p.usedInFrame + 1 < frame && (!oldest || p.usedInFrame < oldest->usedInFrame))
                oldest = &p;
        if (!oldest) return; // all drawn by this frame or the last one
        bytes -= BytesOf(*oldest);
        SDL_DestroyTexture(oldest->texture);
        oldest->texture = nullptr;
    }
}

} // namespace kerno
