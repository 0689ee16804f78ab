/*
 * Opens the window and its SDL renderer, then turns SDL's event queue into calls on the scene.
 * Open must succeed before the event, coordinate and full-screen methods are used, since they use
 * the window, the renderer and drawing without checking them. Mouse positions pass through ToView,
 * which relies on the scale that FitOutput last worked out, so each size change goes through
 * Resized. Full screen is only a change of border, position and size, and reaches the scene by
 * that same path.
 */
#include "platform/sdl/SdlWindow.h"

#include "base/Log.h"
#include "ui/Scene.h"

#include <SDL_image.h>
#include <algorithm>
#include <optional>

namespace kerno {

namespace {

// Returns -1, which lets SDL pick a driver, both for "auto" and for a name it doesn't list; only
// the latter is logged.
int DriverIndex(const std::string& name) {
    if (name == "auto") return -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    Log::w("Renderer " + name + " is not available, SDL chooses", 5);
    return -1;
}

// Plain letters give nullopt because typed characters reach the scene through SDL_TEXTINPUT:
// Ctrl+C becomes Key::Copy, while C alone is left to arrive as text.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_a:
        return ctrl ? std::optional(Key::SelectAll) : std::nullopt;
    case SDLK_c:
        return ctrl ? std::optional(Key::Copy) : std::nullopt;
    case SDLK_x:
        return ctrl ? std::optional(Key::Cut) : std::nullopt;
    case SDLK_v:
        return ctrl ? std::optional(Key::Paste) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

SdlWindow::~SdlWindow() {
    // The caches inside drawing destroy their textures through the renderer, so drawing has to go
    // first; left to member destruction, it would outlive the renderer.
    drawing.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

bool SdlWindow::Open(const std::string& title, const std::string& rendererName, FontLibrary& fonts,
                     const std::filesystem::path& imageRoot) {
    // The screen may dim as usual until a scene asks to keep it awake (Desktop::SetKeepAwake).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::w(std::string("Window: no display: ") + SDL_GetError(), 5);
        return false;
    }
    bool software = rendererName == "software";
    // The software renderer draws into the window's own framebuffer; without this SDL may back that
    // framebuffer with an OpenGL texture, which costs what the software renderer saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
    // 1280 × 720, or 16:9 in nine tenths of a smaller screen.
    SDL_Point size{1280, 720};
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The smaller ratio wins, so both sides fit and 16:9 is kept; the 1 stops the window
        // growing on a large screen. With 1024 × 768 usable, the ratios are 0.72 and 0.96, so k is
        // 0.72 and the window is 921 × 518.
        float k = std::min({1.f, 0.9f * usable.w / size.x, 0.9f * usable.h / size.y});
        size = {int(size.x * k), int(size.y * k)};
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (rendererName.starts_with("opengl")) flags |= SDL_WINDOW_OPENGL;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                              flags);
    if (window) {
        SDL_SetWindowMinimumSize(window, 480, 270);
        renderer =
            SDL_CreateRenderer(window, DriverIndex(rendererName), software ? 0 : SDL_RENDERER_PRESENTVSYNC);
    }
    // Also covers a failed window, since the renderer then stays null. A window that was created
    // without a renderer is left for the destructor.
    if (!renderer) {
        Log::w(std::string("Window: cannot open: ") + SDL_GetError(), 5);
        return false;
    }
    drawing = std::make_unique<SdlRenderer>(renderer, fonts, imageRoot);
    SDL_ShowWindow(window);
    drawing->FitOutput();
    Log::w("Window: renderer " + RendererName(), 2);
    return true;
}

// The driver SDL really made, which can differ from the one asked for when DriverIndex returned
// -1.
std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "";
}

void SdlWindow::SetIcon(const std::filesystem::path& picture) {
    SDL_Surface* icon = picture.empty() ? nullptr : IMG_Load(picture.c_str());
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the loaded surface can be freed at once.
    SDL_FreeSurface(icon);
}

bool SdlWindow::IsHidden() const {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlWindow::ToggleFullscreen() {
    if (windowed) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed->w, windowed->h);
        SDL_SetWindowPosition(window, windowed->x, windowed->y);
        windowed.reset();
        return;
    }
    SDL_Rect display;
    // The display index is negative on error; the first display is used then.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) {
        Log::w(std::string("Window: full screen: ") + SDL_GetError(), 5);
        return;
    }
    SDL_Rect was;
    SDL_GetWindowPosition(window, &was.x, &was.y);
    SDL_GetWindowSize(window, &was.w, &was.h);
    // Set only once the display's bounds are known, so a failure above leaves the state windowed
    // and the next F11 tries again.
    windowed = was;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
}

// Goes from points to pixels to design pixels. With a window 1280 points wide, an output of 2560
// pixels and a scale of 4/3, x = 640 becomes 1280 pixels and then 960 in the view.
Vec2 SdlWindow::ToView(int x, int y) const {
    // Mouse positions are in window points; on HiDPI screens a point is several pixels.
    int points = 1, pixels = 1, h = 0;
    SDL_GetWindowSize(window, &points, &h);
    SDL_GetRendererOutputSize(renderer, &pixels, &h);
    float toPixels = points > 0 ? float(pixels) / float(points) : 1;
    return {x * toPixels / drawing->Scale(), y * toPixels / drawing->Scale()};
}

void SdlWindow::Resized(Scene& scene) {
    // Comes first because ViewSize returns what FitOutput computed.
    drawing->FitOutput();
    scene.SetViewSize(drawing->ViewSize());
}

bool SdlWindow::PumpEvents(Scene& scene) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(scene);
            // Switching away mid-press: the release will never come.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) scene.PointerCancel();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) scene.PointerDown(ToView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) scene.PointerUp(ToView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            scene.PointerMove(ToView(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The wheel is applied where the pointer is now, as read from SDL's mouse state.
            SDL_GetMouseState(&x, &y);
            // A flipped direction means the system reversed the sign; multiplying by -1 undoes it,
            // so the scene gets one convention.
            float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            scene.Wheel(ToView(x, y), notches);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11)
                ToggleFullscreen();
            else if (auto key = KeyOf(e.key.keysym))
                scene.KeyDown(*key, (e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_TEXTINPUT:
            scene.TextInput(e.text.text);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace kerno
