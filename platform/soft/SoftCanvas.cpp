/*
 * Renders into a 32-bit surface in memory, whose pixels can then be read back one by one or saved
 * as a PNG. The constructor builds the surface, then the renderer on it, then the SdlRenderer that
 * draws through both. If one of the first two fails the object still exists, so callers check
 * IsValid before they use Draw. Saving encodes the whole PNG into a string first, and only a
 * complete one goes to AtomicFile.
 */
#include "platform/soft/SoftCanvas.h"

#include "base/AtomicFile.h"
#include "base/Log.h"

#include <SDL_image.h>
#include <string>

namespace kerno {

namespace {

// An SDL stream that appends whatever is written to a string.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the string, which must outlive it.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only "where am I" is supported; PNG output never seeks back.
        auto* text = static_cast<std::string*>(self->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? Sint64(text->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    // Frees the stream alone; the string and its bytes stay with the caller.
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

} // namespace

SoftCanvas::SoftCanvas(int width, int height, FontLibrary& fonts, const std::filesystem::path& imageRoot) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    // One test covers both failures: without a surface the renderer was never attempted and is
    // still null.
    if (!renderer) {
        Log::w(std::string("SoftCanvas: cannot make a ") + std::to_string(width) + "x" +
                   std::to_string(height) + " surface: " + SDL_GetError(),
               5);
        return;
    }
    drawing = std::make_unique<SdlRenderer>(renderer, fonts, imageRoot);
}

SoftCanvas::~SoftCanvas() {
    // Reverse order of creation: SdlRenderer uses the renderer, and the renderer draws into the
    // surface.
    drawing.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

Color SoftCanvas::PixelAt(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {0, 0, 0, 0};
    // The pitch is a row's length in bytes, padding included. With a pitch of 2560 a row holds 640
    // pixels, so (3, 2) is at index 1283.
    Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

bool SoftCanvas::SavePng(const std::filesystem::path& path) const {
    if (!surface) return false;
    std::string png;
    SDL_RWops* out = StringWriter(png);
    // The 1 makes SDL_image close the stream, which frees it through the close callback.
    if (!out || IMG_SavePNG_RW(surface, out, 1) != 0) {
        Log::w("SoftCanvas: cannot encode " + path.string() + ": " + IMG_GetError(), 5);
        return false;
    }
    std::string error;
    if (AtomicFile::Write(path, png, &error)) return true;
    Log::w("SoftCanvas: " + error, 5);
    return false;
}

} // namespace kerno
