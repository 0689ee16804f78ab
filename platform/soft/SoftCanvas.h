#pragma once

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <filesystem>
#include <memory>

namespace kerno {

// The same drawing as the window, into a memory surface with SDL's software renderer; needs no
// display. Used for screenshots and tests.
class SoftCanvas {
public:
    // width × height pixels; fonts must outlive the canvas.
    SoftCanvas(int width, int height, FontLibrary& fonts, const std::filesystem::path& imageRoot);
    ~SoftCanvas();
    SoftCanvas(const SoftCanvas&) = delete;
    SoftCanvas& operator=(const SoftCanvas&) = delete;

    // False (with a log line) when the surface or its renderer could not be made.
    bool IsValid() const { return renderer != nullptr; }
    SdlRenderer& Draw() { return *drawing; }

    // The pixel at (x, y) of what was drawn, straight RGBA 0..255 each in a Color of 0..1.
    Color PixelAt(int x, int y) const;
    // Writes what was drawn as a PNG, whole or not at all.
    bool SavePng(const std::filesystem::path& path) const;

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;
};

} // namespace kerno
