/*
 * Turns drawing in view units into calls on the browser's canvas. FitOutput derives the scale from
 * the canvas size, and the drawing, measuring and clipping methods multiply positions, lengths and
 * radii by it; angles, colours and uv pass unchanged. Picture names go through FileOf, which
 * remembers the file for each. Parameters cross to JavaScript as flat float arrays, so their order
 * here must match what the other side reads.
 */
#include "platform/web/CanvasRenderer.h"

#include "base/Log.h"
#include "platform/PictureFiles.h"
#include "platform/web/PageBindings.h"

#include <filesystem>

namespace kerno {

CanvasRenderer::CanvasRenderer(std::filesystem::path root) : imageRoot(std::move(root)) {
    FitOutput();
}

bool CanvasRenderer::FitOutput() {
    float size[2] = {0, 0};
    kw_canvas_size(size);
    // An unchanged size keeps the fit, and the false result lets PumpEvents skip resizing the
    // scene.
    if (size[0] == pixels.x && size[1] == pixels.y) return false;
    pixels = {size[0], size[1]};
    fit = ViewFit::Of(int(size[0]), int(size[1]));
    return true;
}

void CanvasRenderer::BeginFrame(Color clear) {
    pending = 0;
    kw_begin_frame(clear.r, clear.g, clear.b);
}

// Misses are cached too, as empty strings, so a missing picture is logged once and not looked for
// again. The returned reference survives later insertions, because unordered_map does not move its
// elements.
const std::string& CanvasRenderer::FileOf(std::string_view image) {
    std::string key(image);
    if (auto it = files.find(key); it != files.end()) return it->second;
    // A picture of the data folder is named by its full path; the application's by name.
    std::filesystem::path path(key);
    std::string file = path.is_absolute() ? key : PictureFiles::Find(imageRoot, key).string();
    if (file.empty()) Log::w("Image missing: " + key + " (in " + imageRoot.string() + ")", 5);
    return files.emplace(std::move(key), std::move(file)).first->second;
}

void CanvasRenderer::DrawImage(const ImageDraw& d) {
    const std::string& file = FileOf(d.image);
    if (file.empty()) return DrawRect(d.quad, d.color, d.cornerRadius); // missing picture: its colour
    const float s = fit.scale;
    // By index: 0-3 centre and size, 4 angle, 5 flip, 6-9 colour, 10-13 uv, 14 radial fill, 15
    // corner radius.
    const float p[16] = {
        d.quad.cx * s, d.quad.cy * s, d.quad.w * s, d.quad.h * s,      d.quad.angle, d.quad.flipX ? 1.f : 0.f,
        d.color.r,     d.color.g,     d.color.b,    d.color.a,         d.uv.x,       d.uv.y,
        d.uv.w,        d.uv.h,        d.radialFill, d.cornerRadius * s};
    // Adds up what the calls return since BeginFrame set the count to zero; PicturesPending
    // reports the sum.
    pending += kw_draw_image(file.data(), int(file.size()), p);
}

void CanvasRenderer::DrawRect(const Quad& q, Color color, float cornerRadius) {
    if (color.a <= 0) return;
    const float s = fit.scale;
    const float p[10] = {q.cx * s, q.cy * s, q.w * s, q.h * s, q.angle,
                         color.r,  color.g,  color.b, color.a, cornerRadius * s};
    kw_draw_rect(p);
}

void CanvasRenderer::DrawText(const TextDraw& d) {
    if (d.color.a <= 0 || d.text.empty()) return;
    const float s = fit.scale;
    // Unlike the picture array, this one starts with the font size, which moves the quad to 1-4
    // and the angle to 5.
    const float p[11] = {
        d.pixelSize * s,          d.quad.cx * s, d.quad.cy * s, d.quad.w * s, d.quad.h * s, d.quad.angle,
        d.quad.flipX ? 1.f : 0.f, d.color.r,     d.color.g,     d.color.b,    d.color.a};
    kw_draw_text(d.text.data(), int(d.text.size()), d.bold, p);
}

TextSize CanvasRenderer::MeasureText(std::string_view text, float pixelSize, bool bold) {
    // Measured at the size it is drawn, in canvas pixels, so the layout fits what the browser draws.
    float size[2] = {0, 0};
    kw_measure_text(text.data(), int(text.size()), pixelSize * fit.scale, bold, size);
    // Back to view units: at scale 2, text of size 20 is measured at 40, and a width of 300 canvas
    // pixels is returned as 150.
    return {size[0] / fit.scale, size[1] / fit.scale};
}

Vec2 CanvasRenderer::ImageSize(std::string_view image) {
    const std::string& file = FileOf(image);
    // A missing picture has size zero, which callers must expect before dividing by it.
    if (file.empty()) return {0, 0};
    float size[2] = {0, 0};
    kw_image_size(file.data(), int(file.size()), size);
    return {size[0], size[1]};
}

void CanvasRenderer::PushClip(const Rect& r) {
    const float s = fit.scale;
    kw_push_clip(r.x * s, r.y * s, r.w * s, r.h * s);
}

void CanvasRenderer::PopClip() {
    kw_pop_clip();
}

} // namespace kerno
