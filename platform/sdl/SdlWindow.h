#pragma once

#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <string>

namespace kerno {

class Scene;

// The application's resizable, HiDPI-aware window and its renderer; passes input to the scene shown.
// F11 switches full screen.
class SdlWindow {
public:
    // The renderer used when nothing chooses another: measured, SDL's software renderer starts
    // faster and uses far less memory than its OpenGL path on a machine without a GPU.
    static inline const std::string DefaultRenderer = "software";

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // rendererName is an SDL driver ("software", "opengl", "opengles2") or "auto" for SDL's own
    // choice. False with a log line when there is no display or no renderer.
    bool Open(const std::string& title, const std::string& rendererName, FontLibrary& fonts,
              const std::filesystem::path& imageRoot);
    SdlRenderer& Draw() { return *drawing; }
    std::string RendererName() const;

    // Hands the pending events to the scene (input in view pixels); false once the window is closed.
    bool PumpEvents(Scene& scene);
    void ToggleFullscreen();
    // The window's icon from a picture file; nothing when it cannot be read.
    void SetIcon(const std::filesystem::path& picture);

private:
    Vec2 ToView(int x, int y) const;
    void Resized(Scene& scene);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;
};

} // namespace kerno
