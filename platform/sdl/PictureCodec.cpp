/*
 * Decodes pictures to plain RGBA bytes, tests whether bytes are a picture, and encodes RGBA as PNG
 * in memory, all through SDL_image surfaces freed before returning.
 */
#include "platform/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace kerno {

// Runs a full decode rather than a look at the header. The 1 makes SDL_image close the reader,
// also on failure.
bool PictureCodec::Decodes(const std::string& bytes) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = in ? IMG_Load_RW(in, 1) : nullptr;
    if (!s) return false;
    SDL_FreeSurface(s);
    return true;
}

// On failure only error is changed. RGBA32 means the byte order R, G, B, A on any machine.
bool PictureCodec::ReadRgba(const std::string& path, int& width, int& height, std::string& rgba,
                            std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        error = SDL_GetError();
        return false;
    }
    width = converted->w;
    height = converted->h;
    // Copied row by row because a surface may pad its rows: rgba has exactly width * 4 bytes per
    // row, while the source advances by pitch.
    rgba.resize(std::size_t(converted->w) * converted->h * 4);
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(rgba.data() + std::size_t(y) * converted->w * 4,
                    static_cast<const char*>(converted->pixels) + std::size_t(y) * converted->pitch,
                    std::size_t(converted->w) * 4);
    SDL_FreeSurface(converted);
    return true;
}

std::string PictureCodec::EncodePng(std::string& rgba, int width, int height) {
    // The surface borrows rgba's memory instead of copying it, so rgba must hold width * height *
    // 4 bytes and stay unchanged until the surface is freed.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    // A growing memory writer: SDL's own memory ops need a fixed buffer.
    out->hidden.unknown.data1 = &bytes;
    out->write = [](SDL_RWops* rw, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    out->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    // Called by IMG_SavePNG_RW because of its last argument 1, so out must not be used or freed
    // after the save.
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    int failed = IMG_SavePNG_RW(s, out, 1);
    SDL_FreeSurface(s);
    return failed ? std::string() : bytes;
}

} // namespace kerno
