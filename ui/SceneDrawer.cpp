#include "ui/SceneDrawer.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Renderer.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

constexpr float kDegrees = 180.f / 3.14159265358979f;

// Screen quad of a local rectangle (y up) under the map m (to screen, y down).
Quad ToQuad(const Affine& m, Rect r) {
    Quad q;
    Vec2 c = m.Apply({r.x + r.w / 2, r.y + r.h / 2});
    q.cx = c.x;
    q.cy = c.y;
    q.w = std::hypot(m.a, m.b) * r.w;
    q.h = std::hypot(m.c, m.d) * r.h;
    // The y flip of the screen makes an unmirrored frame's determinant negative.
    q.flipX = m.a * m.d - m.b * m.c > 0;
    q.angle = q.flipX ? std::atan2(-m.b, -m.a) * kDegrees : std::atan2(m.b, m.a) * kDegrees;
    return q;
}

Rect ScreenBounds(const Affine& m, Rect r) {
    Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The part of the rectangle a linear fill shows, and the matching part of the picture.
void LinearFill(const Image& img, Rect& r, Rect& uv) {
    float f = std::clamp(img.fillAmount, 0.f, 1.f);
    if (img.fillMethod == FillMethod::Horizontal) {
        if (img.fillOrigin == 1) r.x += r.w * (1 - f), uv.x = 1 - f;
        r.w *= f;
        uv.w = f;
    } else if (img.fillMethod == FillMethod::Vertical) {
        if (img.fillOrigin == 1)
            r.y += r.h * (1 - f);
        else
            uv.y = 1 - f; // the picture's rows run downwards
        r.h *= f;
        uv.h = f;
    }
}

void DrawImage(const Node& n, const Affine& m, Color color, Renderer& r) {
    const Image& img = *n.image;
    Rect rect = n.LocalRect(), uv{0, 0, 1, 1};
    if (img.preserveAspect && !img.sprite.empty()) {
        Vec2 natural = r.ImageSize(img.sprite);
        if (natural.x > 0 && natural.y > 0) {
            float k = std::min(rect.w / natural.x, rect.h / natural.y);
            float w = natural.x * k, h = natural.y * k;
            rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
        }
    }
    LinearFill(img, rect, uv);
    if (rect.w <= 0 || rect.h <= 0) return;
    float cornerScale = std::hypot(m.c, m.d);
    if (img.sprite.empty()) {
        r.DrawRect(ToQuad(m, rect), color, img.cornerRadius * cornerScale);
        return;
    }
    ImageDraw d;
    d.image = img.sprite;
    d.quad = ToQuad(m, rect);
    d.color = color;
    d.uv = uv;
    d.radialFill = img.fillMethod == FillMethod::Radial ? std::clamp(img.fillAmount, 0.f, 1.f) : 1;
    d.cornerRadius = img.cornerRadius * cornerScale;
    if (d.radialFill > 0) r.DrawImage(d);
}

void DrawText(const Node& n, const Affine& m, Color color, Renderer& r) {
    const Text& t = *n.text;
    if (t.text.empty()) return;
    Rect box = n.LocalRect();
    TextLayout layout = TextLayout::Make(
        t, box.w, [&r](std::string_view s, float size, bool bold) { return r.MeasureText(s, size, bold); });
    float top = box.y + box.h; // y up: the top edge
    if (t.valign == VAlign::Middle) top -= (box.h - layout.height) / 2;
    if (t.valign == VAlign::Bottom) top -= box.h - layout.height;
    float unit = std::hypot(m.c, m.d);
    for (auto& line : layout.lines) {
        float left = box.x;
        if (t.align == HAlign::Center) left += (box.w - line.width) / 2;
        if (t.align == HAlign::Right) left += box.w - line.width;
        for (auto& run : line.runs) {
            if (run.text.empty()) continue;
            // Runs of one line share their bottom edge.
            Rect rr{left + run.x, top - line.y - line.height, run.width, run.height};
            TextDraw d;
            d.text = run.text;
            d.pixelSize = run.size * unit;
            d.bold = run.bold;
            d.color =
                run.hasColor ? Color{run.color.r, run.color.g, run.color.b, run.color.a * color.a} : color;
            d.quad = ToQuad(m, rr);
            r.DrawText(d);
        }
    }
}

void DrawNode(const Node& n, const Affine& toScreen, float parentOpacity, Renderer& r) {
    if (!n.active || n.IsDestroyed()) return;
    float opacity = parentOpacity * n.opacity;
    Affine m = toScreen * n.LocalToWorld();
    Color color = n.color;
    if (n.button) color = color * n.button->Tint();
    color.a *= opacity;
    if (opacity > 0) {
        if (n.image) DrawImage(n, m, color, r);
        if (n.text) DrawText(n, m, color, r);
        if (n.inputField && n.inputField->focused) {
            // The caret: a thin bar at the right end of the shown text.
            if (Node* shown = n.Child(n.inputField->textChild); shown && shown->text) {
                const Text& t = *shown->text;
                float w = TextLayout::Make(t, 0, TextLayout::DefaultMeasure()).width;
                Rect box = shown->LocalRect();
                float x = t.align == HAlign::Left    ? box.x + w
                          : t.align == HAlign::Right ? box.x + box.w
                                                     : box.x + (box.w + w) / 2;
                Affine ms = toScreen * shown->LocalToWorld();
                r.DrawRect(ToQuad(ms, {x + 2, -t.fontSize * 0.6f, 2, t.fontSize * 1.2f}), shown->color, 0);
            }
        }
    }
    if (n.Children().empty()) return;
    if (n.clipChildren) r.PushClip(ScreenBounds(m, n.LocalRect()));
    for (auto& c : n.Children()) DrawNode(*c, toScreen, opacity, r);
    if (n.clipChildren) r.PopClip();
}

} // namespace

void SceneDrawer::Draw(const Node& root, const Affine& worldToScreen, Renderer& r) {
    TreeWalk walk;
    float parentOpacity = root.Parent() ? root.Parent()->WorldOpacity() : 1;
    DrawNode(root, worldToScreen, parentOpacity, r);
}

} // namespace kerno
