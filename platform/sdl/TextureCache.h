#pragma once

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kerno {

// Pictures by name ("cards/1C", "Auto.png"), decoded from the images folder on first use. A name is
// looked for as PictureFiles says; a missing picture is logged once. The decoded pictures are kept
// within a byte budget: when a new one passes it, the least recently drawn are freed (their sizes are
// remembered) and decoded again on their next use. What the frame in progress or the one before drew
// is never freed, so a texture handed out stays valid until its frame ends and a screen that needs
// more than the budget is kept whole rather than decoded again at every frame.
class TextureCache {
public:
    static constexpr long DefaultByteBudget = 32L << 20;

    TextureCache(SDL_Renderer* renderer, std::filesystem::path root, long byteBudget = DefaultByteBudget);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts a frame: what the frame before last drew may be freed from now on.
    void BeginFrame();
    // nullptr when the picture cannot be found or read.
    SDL_Texture* Get(std::string_view name);
    // Takes a picture decoded elsewhere (and frees the surface); a picture already there is kept.
    void Adopt(const std::string& name, SDL_Surface* surface);
    // The picture's size in pixels, {0, 0} when it is missing; known without decoding it again.
    SDL_Point Size(std::string_view name);
    // The bytes of the pictures decoded now.
    long Bytes() const { return bytes; }

private:
    struct Picture {
        SDL_Texture* texture = nullptr; // nullptr: freed, or known to be missing
        SDL_Point size{0, 0};           // {0, 0}: missing
        std::uint64_t usedInFrame = 0;
    };
    static long BytesOf(const Picture& p) { return 4L * p.size.x * p.size.y; }
    // Keeps a texture just made under name, then frees the least recently drawn over the budget.
    SDL_Texture* Keep(const std::string& name, SDL_Texture* texture);
    void FitBudget();

    SDL_Renderer* renderer;
    std::filesystem::path root;
    long byteBudget, bytes = 0;
    std::uint64_t frame = 1;
    std::unordered_map<std::string, Picture> pictures;
};

} // namespace kerno
