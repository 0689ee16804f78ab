#pragma once

#include "ui/Geometry.h"

#include <string>
#include <string_view>

namespace kerno {

// Where one item lands on the screen. Screen space is the view in design pixels (1920 × 1080,
// widened or heightened to the window's aspect by Scene::SetViewSize): origin at the top left,
// y down. The backend scales the whole view to the window by one factor.
struct Quad {
    float cx = 0, cy = 0; // centre
    float w = 0, h = 0;   // size on screen (already scaled)
    float angle = 0;      // degrees, clockwise on screen, about the centre
    bool flipX = false;   // mirrored left-right before turning
};

struct ImageDraw {
    std::string_view image; // name the backend resolves (e.g. "cards/1C", "ui/panel")
    Quad quad;
    Color color;            // tint; alpha already multiplied by the inherited opacity
    Rect uv{0, 0, 1, 1};    // part of the image to show, in fractions (linear fills crop here)
    float radialFill = 1;   // 0..1: only this share of a full turn, clockwise from the top, is drawn
    float cornerRadius = 0; // rounded corners in screen pixels (0: square)
};

struct TextDraw {
    std::string_view text; // one run on one line, UTF-8, already shaped and in display order
    float pixelSize = 30;  // font size in screen pixels (already scaled)
    bool bold = false;
    Color color;
    Quad quad; // the run's box: width = measured width, height = line height, both scaled
};

struct TextSize {
    float width = 0;  // advance of the run
    float height = 0; // line height of the font at that size
};

// The design resolution widened or heightened to an output's aspect, and the output pixels per view pixel.
struct ViewFit {
    static constexpr float DesignWidth = 1920, DesignHeight = 1080;

    Vec2 view{DesignWidth, DesignHeight};
    float scale = 1;

    // For an output of w × h pixels; the design view at scale 1 when the size is not positive.
    static ViewFit Of(int w, int h) {
        if (w <= 0 || h <= 0) return {};
        float aspect = float(w) / float(h);
        ViewFit fit;
        if (aspect >= DesignWidth / DesignHeight)
            fit.view = {DesignHeight * aspect, DesignHeight};
        else
            fit.view = {DesignWidth, DesignWidth / aspect};
        fit.scale = float(w) / fit.view.x;
        return fit;
    }
};

// The drawing backend: a window (SDL), a memory surface (screenshots) or a page's canvas. ui/ draws
// through it and knows nothing of the platform.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void DrawImage(const ImageDraw& d) = 0;
    // A filled rectangle (panels without a picture).
    virtual void DrawRect(const Quad& q, Color color, float cornerRadius) = 0;
    virtual void DrawText(const TextDraw& d) = 0;
    // Size of one run at a font size in pixels; must be cheap to call again with the same text.
    virtual TextSize MeasureText(std::string_view text, float pixelSize, bool bold) = 0;
    // The natural size of an image in pixels; {0, 0} when unknown.
    virtual Vec2 ImageSize(std::string_view image) = 0;
    // Clipping for scroll views: later draws are limited to the intersection of all pushed rects.
    virtual void PushClip(const Rect& screenRect) = 0;
    virtual void PopClip() = 0;

    // The backend used to measure text outside drawing (layout, preferred widths). With none set, text
    // is measured by an estimate (0.55 of the size per code point), which is what headless tests see.
    static void SetActive(Renderer* r) { active = r; }
    static Renderer* Active() { return active; }

private:
    static inline Renderer* active = nullptr;
};

} // namespace kerno
