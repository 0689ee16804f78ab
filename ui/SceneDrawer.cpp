/*
 * Turns a node tree into renderer calls by walking it depth first, parents before their children,
 * so later nodes cover earlier ones. For each node the walk joins the view map with the node's
 * world map, works out its colour and opacity, and passes them on to the image and text drawing.
 * Those lay things out in local units with y up, and one shared conversion turns each local
 * rectangle into a centred, turned screen quad.
 */
#include "ui/SceneDrawer.h"

#include "base/Utf8.h"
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
    // A mirrored frame has its x axis reversed, so the axis is negated before the angle is taken
    // and the flip alone carries the mirroring. With a = -1, b = 0, c = 0, d = -1 the determinant
    // is 1, flipX is set and the angle is 0 rather than 180.
    q.angle = q.flipX ? std::atan2(-m.b, -m.a) * kDegrees : std::atan2(m.b, m.a) * kDegrees;
    return q;
}

// Upright box around all four mapped corners: a square of side 100 turned by 45 degrees gives
// about 141 by 141.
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
        // Origin 1 keeps the right-hand part, so rectangle and picture shift together. At width
        // 200 and fill 0.25, x moves by 150, uv.x becomes 0.75 and the width 50.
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
            // The smaller ratio fits the picture inside: 200 by 200 in a rectangle of 300 by 100
            // gets k = 0.5 and ends up 100 by 100, centred.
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
    const TextLayout& layout = t.Layout(box.w, &r);
    float top = box.y + box.h; // y up: the top edge
    // In a box 100 high, text 40 high starts 30 below the top edge for Middle and 60 for Bottom.
    if (t.valign == VAlign::Middle) top -= (box.h - layout.height) / 2;
    if (t.valign == VAlign::Bottom) top -= box.h - layout.height;
    float unit = std::hypot(m.c, m.d);
    for (auto& line : layout.lines) {
        const float left = box.x + TextLayout::LineStart(t.align, line, box.w);
        for (auto& run : line.runs) {
            if (run.text.empty()) continue;
            // Runs of one line share their bottom edge.
            Rect rr{left + run.x, top - line.y - line.height, run.width, run.height};
            TextDraw d;
            d.text = run.text;
            d.pixelSize = run.size * unit;
            d.bold = run.bold;
            // A run's own colour replaces the node's, button tint included, but its alpha is still
            // multiplied by the node's so that it fades along.
            d.color =
                run.hasColor ? Color{run.color.r, run.color.g, run.color.b, run.color.a * color.a} : color;
            d.quad = ToQuad(m, rr);
            r.DrawText(d);
        }
    }
}

// The selection and the caret of a focused field, over its text's lines.
void DrawEditMarks(const Node& field, const Affine& toScreen, Renderer& r) {
    const InputField& f = *field.inputField;
    const Node* shown = field.Child(f.textChild);
    if (!shown || !shown->text) return;
    auto measure = [&r](std::string_view s, float size, bool bold) { return r.MeasureText(s, size, bold); };
    // A copy, because spot shortens its text to measure prefixes and the node's own text must stay
    // whole.
    Text t = *shown->text;
    const std::string full = t.text;
    const TextLayout whole = TextLayout::Make(t, shown->size.x, measure);
    // Where code point i falls: the end of the laid-out prefix, and its line.
    auto spot = [&](int i) {
        t.text = Utf8::Left(full, i);
        TextLayout prefix = TextLayout::Make(t, shown->size.x, measure);
        return std::pair{prefix.lines.back().width, std::min(prefix.lines.size(), whole.lines.size()) - 1};
    };
    Rect box = shown->LocalRect();
    float top = box.y + box.h;
    if (t.valign == VAlign::Middle) top -= (box.h - whole.height) / 2;
    if (t.valign == VAlign::Bottom) top -= box.h - whole.height;
    Affine m = toScreen * shown->LocalToWorld();
    auto mark = [&](size_t line, float x0, float x1, Color c) {
        const auto& l = whole.lines[line];
        const float left = box.x + TextLayout::LineStart(t.align, l, box.w);
        r.DrawRect(ToQuad(m, {left + x0, top - l.y - l.height, x1 - x0, l.height}), c, 0);
    };
    if (f.HasSelection()) {
        const Color selection{0.2f, 0.45f, 0.9f, 0.35f};
        auto [x0, l0] = spot(std::min(f.caret, f.anchor));
        auto [x1, l1] = spot(std::max(f.caret, f.anchor));
        // The first line is marked from x0, the last up to x1, and lines between over their full
        // width; within one line that is just x0 to x1.
        for (size_t l = l0; l <= l1; ++l)
            mark(l, l == l0 ? x0 : 0, l == l1 ? x1 : whole.lines[l].width, selection);
    }
    auto [x, line] = spot(f.caret);
    mark(line, x, x + 2, shown->color);
}

void DrawNode(const Node& n, const Affine& toScreen, float parentOpacity, Renderer& r) {
    if (!n.active || n.IsDestroyed()) return;
    float opacity = parentOpacity * n.opacity;
    Affine m = toScreen * n.LocalToWorld();
    Color color = n.color;
    // The tint stays on this node; children receive only the opacity.
    if (n.button) color = color * n.button->Tint();
    color.a *= opacity;
    if (opacity > 0) {
        if (n.image) DrawImage(n, m, color, r);
        if (n.text) DrawText(n, m, color, r);
        if (n.inputField && n.inputField->focused) DrawEditMarks(n, toScreen, r);
    }
    if (n.Children().empty()) return;
    // The clip is the upright box around the node, so a turned node clips to its bounds. Each push
    // needs its pop, so nothing may return between the two.
    if (n.clipChildren) r.PushClip(ScreenBounds(m, n.LocalRect()));
    for (auto& c : n.Children()) DrawNode(*c, toScreen, opacity, r);
    if (n.clipChildren) r.PopClip();
}

} // namespace

void SceneDrawer::Draw(const Node& root, const Affine& worldToScreen, Renderer& r) {
    TreeWalk walk(root);
    // A subtree drawn alone starts with the opacity of what is above it, so it fades as it would
    // within the whole tree.
    float parentOpacity = root.Parent() ? root.Parent()->WorldOpacity() : 1;
    DrawNode(root, worldToScreen, parentOpacity, r);
}

} // namespace kerno
