/*
 * Draws pictures, panels and text on an SDL renderer, taking positions in layout units and
 * multiplying them by scale, which FitOutput takes from the output size. BeginFrame clears the
 * screen and the clip stack, the Draw methods paint in call order, and EndFrame presents. On SDL's
 * software renderer, costly results (scaled pictures, turned pictures, faded texts) are painted
 * once into textures by Keep and found again by Kept, within an area limit. Turned and faded
 * copies are made only for what was asked for under the same key in the previous frame, which the
 * two steady sets track.
 */
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

constexpr float Pi = 3.14159265358979f;

// Rounds, so 0.5 gives 128, and clamps first because a value above 255 would wrap in Uint8.
Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// The boundary point of the unit square seen from its centre at a clockwise angle from the top.
SDL_FPoint SquareEdge(float turn) {
    float a = turn * 2 * Pi, dx = std::sin(a), dy = -std::cos(a);
    // Stretches the ray until its longer component reaches half the side. For a turn of 0.125 both
    // components are about 0.707, t is 0.707, and the point is the top right corner (1, 0).
    float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}

// Rounded corners: corner 0 top right, then clockwise (y down); each arc in ArcSteps segments.
constexpr int ArcSteps = 6;

SDL_FPoint ArcPoint(SDL_FPoint centre, float rx, float ry, int corner, int step) {
    // Corner 0 runs from -90° to 0° in steps of 15°, from the top edge to the right edge.
    float a = (float(corner - 1) + float(step) / ArcSteps) * Pi / 2; // from -90°, clockwise on screen
    return {centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)};
}

// Pictures without an alpha channel (photos, backgrounds) are copied, not blended, unless faded.
void ChooseBlend(SDL_Texture* texture, Uint8 alpha) {
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    bool blend = alpha < 255 || SDL_ISPIXELFORMAT_ALPHA(format);
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

// Pixels copied as they are (no blending), untinted, smooth.
void PlainSource(SDL_Texture* source) {
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // A texture keeps its tint between draws; without the reset the last one used would be baked
    // into a kept copy.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const std::filesystem::path& imageRoot)
    : renderer(renderer), fonts(fonts), images(renderer, imageRoot), texts(renderer, fonts) {
    // Blending is the state expected between calls: DrawShape without a texture fills in the
    // renderer's own mode. Keep and DrawRect change it and set it back.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // If the query fails, software is false and pictures are drawn without kept copies.
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    FitOutput();
}

// The SDL renderer is not destroyed here and must still exist, since these textures belong to it.
// A corner may be null when its disc could not be made.
SdlRenderer::~SdlRenderer() {
    for (KeptTexture& k : kept) SDL_DestroyTexture(k.texture);
    for (auto& [key, disc] : corners)
        if (disc) SDL_DestroyTexture(disc);
}

void SdlRenderer::FitOutput() {
    int w = 0, h = 0;
    // A failed query or an empty output leaves the previous view and scale in force. Corner discs
    // and prescaled pictures are looked up by pixel size, so a new scale needs no clearing of
    // them.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const ViewFit fit = ViewFit::Of(w, h);
    view = fit.view;
    scale = fit.scale;
}

void SdlRenderer::BeginFrame(Color clear) {
    images.BeginFrame();
    // The keys of the frame just finished become the set to compare with, and the new frame starts
    // collecting from empty.
    steadyLastFrame.swap(steadyThisFrame);
    steadyThisFrame.clear();
    clips.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void SdlRenderer::EndFrame() {
    SDL_RenderPresent(renderer);
}

// Gives points in the unit square, clockwise on screen, in an order that a triangle fan from the
// first point fills. A partial fill ignores cornerRadius.
std::vector<SDL_FPoint> SdlRenderer::Outline(const Quad& q, float radialFill, float cornerRadius) const {
    std::vector<SDL_FPoint> points;
    if (radialFill < 1) {
        // Centre, then the square's edge from the top clockwise, through every corner passed.
        points.push_back({0.5f, 0.5f});
        points.push_back(SquareEdge(0));
        for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
            if (corner < radialFill) points.push_back(SquareEdge(corner));
        // For radialFill 0.5 the points are the centre, (0.5, 0), (1, 0), (1, 1) and (0.5, 1): the
        // right half.
        points.push_back(SquareEdge(radialFill));
        return points;
    }
    // The radius becomes a fraction of each side, at most half, so neighbouring arcs cannot cross.
    // In a 200 by 100 quad a radius of 10 gives 0.05 and 0.1, which is round again once stretched.
    // The lower bound avoids dividing by zero.
    float ru = std::min(cornerRadius / std::max(q.w, 1e-3f), 0.5f);
    float rv = std::min(cornerRadius / std::max(q.h, 1e-3f), 0.5f);
    const SDL_FPoint centres[4] = {{1 - ru, rv}, {1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= ArcSteps; ++i) points.push_back(ArcPoint(centres[corner], ru, rv, corner, i));
    return points;
}

void SdlRenderer::DrawShape(SDL_Texture* texture, const Quad& q, Color color, const Rect& uv,
                            float radialFill, float cornerRadius) {
    if (radialFill <= 0 || q.w == 0 || q.h == 0) return;
    std::vector<SDL_FPoint> outline = Outline(q, radialFill, cornerRadius);
    float a = q.angle * Pi / 180, cs = std::cos(a), sn = std::sin(a);
    SDL_Color tint = ToSdl(color);
    vertices.clear();
    indices.clear();
    for (SDL_FPoint p : outline) {
        // Sizes and mirrors about the centre, then turns and moves into place. The texture
        // coordinates come from the unmirrored point, which is what makes flipX mirror the
        // picture.
        float lx = (p.x - 0.5f) * q.w * (q.flipX ? -1 : 1), ly = (p.y - 0.5f) * q.h;
        SDL_FPoint at{(q.cx + lx * cs - ly * sn) * scale, (q.cy + lx * sn + ly * cs) * scale};
        vertices.push_back({at, tint, {uv.x + p.x * uv.w, uv.y + p.y * uv.h}});
    }
    // Every triangle shares point 0, so n points give n - 2 triangles: 26 for the 28 points of a
    // full outline.
    for (int i = 1; i + 1 < int(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    if (texture) {
        // The vertices already carry the tint, so one left on the texture by an earlier draw would
        // be applied on top of it.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        ChooseBlend(texture, tint.a);
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
}

void SdlRenderer::DrawImage(const ImageDraw& d) {
    SDL_Texture* texture = images.Get(d.image);
    if (!texture) return DrawRect(d.quad, d.color, d.cornerRadius); // missing picture: its colour
    // Partial and rounded pictures are drawn as triangles and use none of the kept copies below.
    if (d.radialFill < 1 || d.cornerRadius > 0)
        return DrawShape(texture, d.quad, d.color, d.uv, d.radialFill, d.cornerRadius);
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // uv holds fractions of the texture: {0.5, 0, 0.5, 1} on 200 by 100 pixels gives {100, 0, 100,
    // 100}.
    SDL_Rect src{int(std::lround(d.uv.x * tw)), int(std::lround(d.uv.y * th)), int(std::lround(d.uv.w * tw)),
                 int(std::lround(d.uv.h * th))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{(d.quad.cx - d.quad.w / 2) * scale, (d.quad.cy - d.quad.h / 2) * scale, d.quad.w * scale,
                  d.quad.h * scale};
    SDL_Color tint = ToSdl(d.color);
    if (tint.a == 0) return;
    bool upright = d.quad.angle == 0 && !d.quad.flipX;
    const SDL_Rect* from = &src;
    SDL_Rect at{int(std::lround(dst.x)), int(std::lround(dst.y)), int(std::lround(dst.w)),
                int(std::lround(dst.h))};
    // Only a whole picture that really changes size is worth a scaled copy; cut-outs and very
    // large results are scaled in the draw itself. The area is computed as long so that it does
    // not overflow int.
    if (software && src.w == tw && src.h == th && (at.w != tw || at.h != th) && at.w > 0 && at.h > 0 &&
        long(at.w) * at.h <= PrescaleMaxArea) {
        if (SDL_Texture* copy = Prescaled(d.image, texture, at.w, at.h)) {
            texture = copy;
            from = nullptr;
            // Upright: on whole pixels, as stretched; turned: about the same centre.
            if (upright)
                dst = {float(at.x), float(at.y), float(at.w), float(at.h)};
            else
                dst = {dst.x + (dst.w - float(at.w)) / 2, dst.y + (dst.h - float(at.h)) / 2, float(at.w),
                       float(at.h)};
        }
    }
    SDL_Rect turnedAt;
    // A null from marks that the scaled copy is in use, so dst already has that copy's whole-pixel
    // size. When Turned returns null, the picture is turned by the ordinary draw further down.
    if (!upright && software && !from)
        if (SDL_Texture* turned = Turned(d.image, texture, dst, d.quad.angle, d.quad.flipX, turnedAt)) {
            SDL_SetTextureColorMod(turned, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(turned, tint.a);
            SDL_RenderCopy(renderer, turned, nullptr, &turnedAt);
            return;
        }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ChooseBlend(texture, tint.a);
    if (upright)
        SDL_RenderCopyF(renderer, texture, from, &dst);
    else
        SDL_RenderCopyExF(renderer, texture, from, &dst, d.quad.angle, nullptr,
                          d.quad.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Matches key and size together, so one picture can be kept at several sizes. The pointer stays
// valid only until a later Keep drops the texture.
SDL_Texture* SdlRenderer::Kept(std::string_view key, int w, int h) {
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->key == key && it->w == w && it->h == h) {
            std::rotate(kept.begin(), it, it + 1); // most recently used first
            return kept.front().texture;
        }
    return nullptr;
}

// Runs draw with a new transparent texture as the target, then puts the caller's target back. The
// draw colour is left at transparent black, so whoever fills next must set a colour first.
SDL_Texture* SdlRenderer::Keep(std::string key, int w, int h, Uint32 format,
                               const std::function<void()>& draw) {
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, copy);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    draw();
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, SDL_RectEmpty(&clip) ? nullptr : &clip);
    // Drops the least recently used textures until the newcomer fits; one that is larger than
    // KeptArea is still kept, alone. This comes after draw because the source being drawn may
    // itself be a kept texture, as when Turned works from a prescaled picture.
    long area = long(w) * h;
    for (const KeptTexture& k : kept) area += long(k.w) * k.h;
    while (area > KeptArea && !kept.empty()) {
        area -= long(kept.back().w) * kept.back().h;
        SDL_DestroyTexture(kept.back().texture);
        kept.pop_back();
    }
    kept.insert(kept.begin(), {std::move(key), w, h, copy});
    return copy;
}

// The copy takes the source's pixel format, so an opaque picture stays opaque and ChooseBlend can
// still skip blending for it.
SDL_Texture* SdlRenderer::Prescaled(std::string_view name, SDL_Texture* source, int w, int h) {
    if (SDL_Texture* copy = Kept(name, w, h)) return copy;
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    return Keep(std::string(name), w, h, format, [&] {
        PlainSource(source);
        SDL_RenderCopy(renderer, source, nullptr, nullptr);
    });
}

SDL_Texture* SdlRenderer::Turned(std::string_view name, SDL_Texture* source, const SDL_FRect& dst,
                                 float angle, bool flipX, SDL_Rect& at) {
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    if (!SDL_ISPIXELFORMAT_ALPHA(format)) return nullptr; // opaque pictures turn through a mask
    std::string key = std::string(name) + '@' + std::to_string(angle) + (flipX ? "~" : "");
    // The turn depends on the whole-pixel size and angle only; it lands where SDL would put it, on
    // the whole pixel the box starts at, with a margin that holds the turned corners.
    float a = angle * Pi / 180, c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
    // No fraction is lost here: DrawImage calls this only after Prescaled has made the size whole.
    int w = int(dst.w), h = int(dst.h);
    int bw = int(std::ceil(float(w) * c + float(h) * sn)) + 4,
        bh = int(std::ceil(float(w) * sn + float(h) * c)) + 4;
    // The margin is at least 2 and the box is widened to hold the unturned picture as well. 100 by
    // 100 at 45° needs 142 + 4 = 146 pixels and a margin of 23; 100 by 20 at 90° gets a margin of
    // 2 across and a width of 104.
    int mx = std::max((bw - w) / 2, 2), my = std::max((bh - h) / 2, 2);
    bw = std::max(bw, w + 2 * mx);
    bh = std::max(bh, h + 2 * my);
    at = {int(std::floor(dst.x)) - mx, int(std::floor(dst.y)) - my, bw, bh};
    SDL_Texture* copy = Kept(key, bw, bh);
    // In the first frame the key is only noted and null returned; in the second it is found in
    // steadyLastFrame and the copy is made; from the third on Kept finds it, and noting the key
    // again keeps it steady.
    if (copy || !steadyLastFrame.contains(key)) {
        // Only what stays turned the same from one frame to the next is kept (not a card in flight).
        steadyThisFrame.insert(std::move(key));
        return copy;
    }
    // This is dst in the copy's own coordinates. Drawing the copy at `at` subtracts the same
    // margin, so the picture lands where dst was.
    SDL_FRect local{dst.x - std::floor(dst.x) + float(mx), dst.y - std::floor(dst.y) + float(my), dst.w,
                    dst.h};
    copy = Keep(key, bw, bh, SDL_PIXELFORMAT_ARGB8888, [&] {
        PlainSource(source);
        SDL_RenderCopyExF(renderer, source, nullptr, &local, angle, nullptr,
                          flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    });
    // The margin and the turned-away corners are transparent and must not cover what lies behind.
    if (copy) SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

void SdlRenderer::DrawRect(const Quad& q, Color color, float cornerRadius) {
    if (Channel(color.a) == 0) return;
    // Spans cannot be tilted, so a turned panel goes through triangles.
    if (q.angle != 0) return DrawShape(nullptr, q, color, {0, 0, 1, 1}, 1, cornerRadius);
    // Upright panels are filled by spans, which the software renderer does many times faster than
    // triangles; an opaque fill needs no blending. Small rounded corners are smooth pictures of a
    // quarter disc; large ones (soft background bands) are one span per pixel row.
    int x = int(std::lround((q.cx - q.w / 2) * scale)), y = int(std::lround((q.cy - q.h / 2) * scale));
    int w = int(std::lround((q.cx + q.w / 2) * scale)) - x,
        h = int(std::lround((q.cy + q.h / 2) * scale)) - y;
    if (w <= 0 || h <= 0) return;
    SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    // Body, rows and corners are disjoint, so a translucent panel is blended once per pixel: the
    // corners fit side by side, and no span is empty (the software renderer draws those one wide).
    int r = std::clamp(int(std::lround(cornerRadius * scale)), 0, std::min(w, h) / 2);
    spans.clear();
    if (h > 2 * r) spans.push_back({x, y + r, w, h - 2 * r});
    bool smooth = r > 0 && r <= SmoothCornerMax;
    for (int row = 0; row < r; ++row) {
        float dy = float(r) - float(row) - 0.5f;
        // Smooth corners leave an r by r square free at each end of the row. Otherwise the inset
        // follows the circle at the row's middle: with r = 10, row 0 has dy = 9.5, half a chord of
        // 3.12 and an inset of 7, while row 9 has an inset of 0.
        int inset = smooth ? r : int(std::lround(float(r) - std::sqrt(float(r * r) - dy * dy)));
        if (w == 2 * inset) continue;
        spans.push_back({x + inset, y + row, w - 2 * inset, 1});
        spans.push_back({x + inset, y + h - 1 - row, w - 2 * inset, 1});
    }
    SDL_RenderFillRects(renderer, spans.data(), int(spans.size()));
    // Set back for DrawShape, which would otherwise paint a translucent turned panel as opaque.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (!smooth) return;
    // Clockwise from the top left, the numbering Corner uses; the arcs of ArcPoint start at the
    // top right instead.
    const SDL_Point at[4] = {{x, y}, {x + w - r, y}, {x + w - r, y + h - r}, {x, y + h - r}};
    for (int corner = 0; corner < 4; ++corner)
        if (SDL_Texture* disc = Corner(r, corner)) {
            SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(disc, c.a);
            SDL_Rect to{at[corner].x, at[corner].y, r, r};
            SDL_RenderCopy(renderer, disc, nullptr, &to);
        }
}

// One white quarter disc per radius and corner serves every colour, since DrawRect tints it.
SDL_Texture* SdlRenderer::Corner(int r, int corner) {
    auto key = std::make_pair(r, corner);
    if (auto it = corners.find(key); it != corners.end()) return it->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r, r, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* disc = nullptr;
    if (s) {
        // Coverage of each pixel by the disc, from its centre's distance to the arc's centre.
        float cx = corner == 0 || corner == 3 ? float(r) : 0, cy = corner < 2 ? float(r) : 0;
        for (int py = 0; py < r; ++py)
            for (int px = 0; px < r; ++px) {
                float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
                // Coverage falls from 1 to 0 over one pixel across the arc. For r = 4 and corner
                // 0, pixel (1, 1) is 3.54 from the centre and gets 0.96, an alpha of 246; pixel
                // (0, 0) is 4.95 away and gets 0.
                auto alpha = Uint32(std::lround(std::clamp(float(r) - d + 0.5f, 0.f, 1.f) * 255));
                // pitch counts bytes and may include padding, so the row step is pitch / 4 pixels
                // rather than r.
                static_cast<Uint32*>(s->pixels)[py * (s->pitch / 4) + px] = (alpha << 24) | 0xFFFFFF;
            }
        disc = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
    }
    if (disc) SDL_SetTextureBlendMode(disc, SDL_BLENDMODE_BLEND);
    // A null is stored too, so a disc that failed is not tried again for each panel.
    corners.emplace(key, disc);
    return disc;
}

void SdlRenderer::DrawText(const TextDraw& d) {
    // The pixel size has to be rounded just as in MeasureText and Faded, or the run would differ
    // from the one measured or kept.
    const TextCache::Run* run = texts.Get(d.text, int(std::lround(d.pixelSize * scale)), d.bold);
    if (!run) return;
    // Keep the run's left edge where the layout put it, whatever the rounding of the output size.
    const Quad& q = d.quad;
    // The run is drawn about its centre, so the centre moves by half the difference in width. With
    // scale 2, a run of 101 pixels is 50.5 units; in a quad 50 wide the shift is 0.25 and the left
    // edge stays put. For a mirrored run it is the right edge that stays, where its text begins.
    float a = q.angle * Pi / 180, shift = (run->w / scale - q.w) / 2 * (q.flipX ? -1 : 1);
    float cx = (q.cx + shift * std::cos(a)) * scale, cy = (q.cy + shift * std::sin(a)) * scale;
    SDL_FRect dst{cx - run->w / 2.f, cy - run->h / 2.f, float(run->w), float(run->h)};
    SDL_Color tint = ToSdl(d.color);
    if (tint.a == 0) return;
    SDL_Texture* texture = run->texture;
    if (software && tint.a < 255 && long(run->w) * run->h >= FadeArea)
        if (SDL_Texture* faded = Faded(d, *run, tint)) {
            texture = faded;
            // The copy already holds colour and alpha, so tinting it again would fade the text
            // twice.
            tint = {255, 255, 255, 255};
        }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopyExF(renderer, texture, nullptr, &dst, q.angle, nullptr,
                      q.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Colour and alpha are part of the key, so a text whose alpha changes with each frame keeps
// getting new keys and is not kept until it settles. The first frame returns null and the text is
// drawn directly, as in Turned.
SDL_Texture* SdlRenderer::Faded(const TextDraw& d, const TextCache::Run& run, SDL_Color tint) {
    std::string key = "faded|" + std::to_string(tint.r) + ',' + std::to_string(tint.g) + ',' +
                      std::to_string(tint.b) + ',' + std::to_string(tint.a) + '|' +
                      TextCache::Key(d.text, int(std::lround(d.pixelSize * scale)), d.bold);
    SDL_Texture* copy = Kept(key, run.w, run.h);
    if (copy || !steadyLastFrame.contains(key)) {
        steadyThisFrame.insert(std::move(key));
        return copy;
    }
    copy = Keep(key, run.w, run.h, SDL_PIXELFORMAT_ARGB8888, [&] {
        // Without blending, the tinted pixels replace the transparent ground with their alpha
        // intact. The run's texture is set back to blending afterwards, because DrawText relies on
        // that mode without setting it.
        SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(run.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(run.texture, tint.a);
        SDL_RenderCopy(renderer, run.texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
    });
    if (copy) SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

TextSize SdlRenderer::MeasureText(std::string_view text, float pixelSize, bool bold) {
    // Measured with the font the run will be drawn with, so the layout fits what is drawn.
    int w = 0, h = 0;
    // Without a font, the width is guessed from the bytes: 10 bytes at size 20 give 110 by 20.
    if (!fonts.Size(text, int(std::lround(pixelSize * scale)), bold, w, h))
        return {0.55f * pixelSize * float(text.size()), pixelSize};
    return {float(w) / scale, float(h) / scale};
}

Vec2 SdlRenderer::ImageSize(std::string_view image) {
    SDL_Point size = images.Size(image);
    return {float(size.x), float(size.y)};
}

void SdlRenderer::ApplyClip() {
    SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &clips.back());
}

// Rounds outwards, so a partly covered pixel stays inside: at scale 1.5, x = 1 and w = 1 give
// pixels 1 to 3.
void SdlRenderer::PushClip(const Rect& r) {
    SDL_Rect pixels{int(std::floor(r.x * scale)), int(std::floor(r.y * scale)), 0, 0};
    pixels.w = int(std::ceil((r.x + r.w) * scale)) - pixels.x;
    pixels.h = int(std::ceil((r.y + r.h) * scale)) - pixels.y;
    // Each entry is already cut by the one below, so ApplyClip needs only the last. An empty
    // overlap is pushed as well, so that PopClip calls stay paired with PushClip.
    if (!clips.empty() && !SDL_IntersectRect(&clips.back(), &pixels, &pixels)) pixels = {0, 0, 0, 0};
    clips.push_back(pixels);
    ApplyClip();
}

// Goes back to the enclosing clip, or to none after the outermost; an extra call on an empty stack
// changes nothing.
void SdlRenderer::PopClip() {
    if (!clips.empty()) clips.pop_back();
    ApplyClip();
}

} // namespace kerno
