#pragma once

#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kerno {

class Scene;

// The application's resizable, HiDPI-aware window and its renderer; passes input to the scene shown.
// F11 switches full screen: a borderless window over the whole display, resized as any window is, so
// that the layout follows the size the window really gets (a full-screen request that nothing
// carries out, as without a window manager, would leave SDL drawing for a size the window lacks).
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
    // Minimised or hidden: nothing drawn would be seen.
    bool IsHidden() const;
    // The window's icon from a picture file; nothing when it cannot be read.
    void SetIcon(const std::filesystem::path& picture);

private:
    Vec2 ToView(int x, int y) const;
    void Resized(Scene& scene);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;
    // Where the window was before full screen; nothing while it is not full screen.
    std::optional<SDL_Rect> windowed;
};

} // namespace kerno
