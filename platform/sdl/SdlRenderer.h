#pragma once

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"
#include "ui/Renderer.h"

#include <SDL.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace kerno {

// Draws the scene through an SDL renderer (a window's, or a software one on a memory surface).
// The view is the 1920 × 1080 design resolution widened or heightened to the output's aspect,
// scaled by one factor; text is drawn at the output's own pixel size so it stays sharp.
class SdlRenderer : public Renderer {
public:
    static constexpr float DesignWidth = ViewFit::DesignWidth, DesignHeight = ViewFit::DesignHeight;

    SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const std::filesystem::path& imageRoot);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Reads the output's size in pixels and fits the view to it; call when the window changes.
    void FitOutput();
    // The view in design pixels (for Scene::SetViewSize) and the pixels per design pixel.
    Vec2 ViewSize() const { return view; }
    float Scale() const { return scale; }

    // A picture decoded ahead (PictureLoader); the renderer frees the surface.
    void AdoptPicture(const std::string& name, SDL_Surface* surface) { images.Adopt(name, surface); }

    void BeginFrame(Color clear);
    void EndFrame();

    void DrawImage(const ImageDraw& d) override;
    void DrawRect(const Quad& q, Color color, float cornerRadius) override;
    void DrawText(const TextDraw& d) override;
    TextSize MeasureText(std::string_view text, float pixelSize, bool bold) override;
    Vec2 ImageSize(std::string_view image) override;
    void PushClip(const Rect& screenRect) override;
    void PopClip() override;

private:
    // Outline of the shape in the unit square (0..1, y down), convex, for a triangle fan.
    std::vector<SDL_FPoint> Outline(const Quad& q, float radialFill, float cornerRadius) const;
    void DrawShape(SDL_Texture* texture, const Quad& q, Color color, const Rect& uv, float radialFill,
                   float cornerRadius);
    // The software renderer stretches a picture pixel by pixel at every frame (and again before
    // turning it); one drawn at the same size frame after frame (cards, backgrounds, panels) is
    // stretched once and kept (the most recently used, up to about 24 MB of pixels).
    static constexpr long PrescaleMaxArea = 2560 * 1440;
    SDL_Texture* Prescaled(std::string_view name, SDL_Texture* source, int w, int h);
    // Turning costs as much again: a picture (with alpha, already at its drawn size) drawn turned the
    // same way two frames running is turned once and kept; at: where the kept one is copied to.
    SDL_Texture* Turned(std::string_view name, SDL_Texture* source, const SDL_FRect& dst, float angle,
                        bool flipX, SDL_Rect& at);
    // SDL blends a faded picture through a slow per-pixel path: a large text run drawn with the same
    // fade two frames running (the turning direction sign) is faded once into a kept copy.
    static constexpr long FadeArea = 128 * 128;
    SDL_Texture* Faded(const TextDraw& d, const TextCache::Run& run, SDL_Color tint);
    // Kept textures, the most recently used first, up to about 24 MB of pixels.
    static constexpr long KeptArea = 6L << 20;
    struct KeptTexture {
        std::string key;
        int w, h;
        SDL_Texture* texture;
    };
    SDL_Texture* Kept(std::string_view key, int w, int h);
    // A new w × h texture, cleared to transparent, drawn by draw, kept under key.
    SDL_Texture* Keep(std::string key, int w, int h, Uint32 format, const std::function<void()>& draw);
    // A smooth quarter disc of radius r in pixels, white with its coverage as alpha; corner 0 is the
    // top left, then clockwise. Kept per radius and corner.
    static constexpr int SmoothCornerMax = 64;
    SDL_Texture* Corner(int r, int corner);
    void ApplyClip();

    SDL_Renderer* renderer;
    FontLibrary& fonts;
    TextureCache images;
    TextCache texts;
    Vec2 view{DesignWidth, DesignHeight};
    float scale = 1;
    bool software = false;
    std::vector<KeptTexture> kept;
    std::unordered_set<std::string> steadyLastFrame, steadyThisFrame;
    std::map<std::pair<int, int>, SDL_Texture*> corners;
    std::vector<SDL_Rect> clips;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Rect> spans;
};

} // namespace kerno
