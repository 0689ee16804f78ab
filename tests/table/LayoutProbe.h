#pragma once

// Looking at screens drawn headless: where elements are drawn, what shows, texts that spill out of
// their boxes. The layout checks of the table and of the menus share it.
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "ui/Node.h"
#include "ui/Renderer.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <memory>

namespace kerno::layout {

// The union of rectangles added to it.
struct Box {
    Rect r;
    bool any = false;
    void Add(const Rect& o) {
        if (!any) {
            r = o;
            any = true;
            return;
        }
        const float x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
        const float x1 = std::max(r.x + r.w, o.x + o.w), y1 = std::max(r.y + r.h, o.y + o.h);
        r = {x0, y0, x1 - x0, y1 - y0};
    }
};

// A rectangle of the element's own units in the view (design units), as drawn with its scale and turn.
inline Rect ViewRect(const Node& n, const Rect& l) {
    const Affine m = n.LocalToWorld();
    Box b;
    for (Vec2 c : {Vec2{l.x, l.y}, Vec2{l.x + l.w, l.y}, Vec2{l.x, l.y + l.h}, Vec2{l.x + l.w, l.y + l.h}}) {
        const Vec2 p = m.Apply(c);
        b.Add({p.x, p.y, 0, 0});
    }
    return b.r;
}

// The element's rectangle in the view.
inline Rect WorldRect(const Node& n) {
    return ViewRect(n, n.LocalRect());
}

// Where a text's lines are drawn in the view: its laid-out block placed in its box as aligned.
inline Rect InkRect(const Node& n) {
    const Rect box = n.LocalRect();
    const Text& t = *n.text;
    const TextLayout& laid = t.Layout(box.w, nullptr);
    float x = box.x, y = box.y; // y up: the block's bottom
    if (t.align == HAlign::Center) x += (box.w - laid.width) / 2;
    if (t.align == HAlign::Right) x += box.w - laid.width;
    if (t.valign == VAlign::Middle) y += (box.h - laid.height) / 2;
    if (t.valign == VAlign::Top) y += box.h - laid.height;
    return ViewRect(n, {x, y, laid.width, laid.height});
}

inline bool Shown(const Node& n) {
    return n.IsActiveInTree() && n.WorldOpacity() > 0.05f;
}

// Overlap of more than a few units each way: touching edges and anti-aliased borders do not count.
inline bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 4 && h > 4;
}

// A text that needs more room than its box gives, wrapped or on one line.
inline bool Spills(const Node& n) {
    if (!n.text || n.text->text.empty()) return false;
    const Text& t = *n.text;
    return t.wrap ? t.PreferredHeight(n.size.x) > n.size.y + 2
                  : t.PreferredWidth() > n.size.x + 2 || t.PreferredHeight(1e6f) > n.size.y + 2;
}

// A software canvas of a 16:9 window that texts are measured with while it lives.
struct SoftScreen {
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> canvas;

    bool Open(int width) {
        if (!fonts.Open()) return false;
        canvas = std::make_unique<SoftCanvas>(width, width * 9 / 16, fonts, "assets/images");
        if (!canvas->IsValid()) return false;
        Renderer::SetActive(&canvas->Draw());
        return true;
    }
    ~SoftScreen() { Renderer::SetActive(nullptr); }
};

} // namespace kerno::layout
