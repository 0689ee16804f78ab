/*
 * Scrolls by changing the position of a named content node, kept between the offset that shows its
 * start and the one that shows its end. Scrolling by a distance and setting a fraction both use
 * this range, worked out afresh on each call. Step turns a drag into a speed while the view is
 * held, then scrolls on by that speed until it fades or an edge stops it.
 */
#include "ui/ScrollView.h"

#include "ui/Node.h"

#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

struct Span {
    float min, max;
};

// The content's extent along one axis in the view's frame (content assumed unturned).
Span Extent(const Node& content, bool xAxis) {
    Rect r = content.LocalRect();
    Affine m = content.LocalToParent();
    Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
    return xAxis ? Span{std::min(a.x, b.x), std::max(a.x, b.x)}
                 : Span{std::min(a.y, b.y), std::max(a.y, b.y)};
}

// How far the content can move along one axis: from the start edge (left, top) to the far edge.
struct Range {
    float atStart, atEnd; // position offsets that show the start and the end
};

Range RangeOf(const Node& view, const Node& content, bool xAxis) {
    Rect v = view.LocalRect();
    Span c = Extent(content, xAxis);
    float pos = xAxis ? content.position.x : content.position.y;
    if (xAxis) {
        // Moving the content shifts pos and c.min alike, so start is the same wherever it stands
        // now. Content 500 wide in a view 200 wide can go 300 left of start; narrower content
        // stays at start.
        float start = pos + (v.x - c.min); // content's left edge on the view's left edge
        float overflow = std::max(0.f, (c.max - c.min) - v.w);
        return {start, start - overflow};
    }
    float start = pos + (v.y + v.h - c.max); // content's top on the view's top
    float overflow = std::max(0.f, (c.max - c.min) - v.h);
    return {start, start + overflow};
}

float Clamp(float p, Range r) {
    // The end is below the start on x but above it on y, and std::clamp needs its bounds in order.
    return std::clamp(p, std::min(r.atStart, r.atEnd), std::max(r.atStart, r.atEnd));
}

} // namespace

void ScrollView::ScrollBy(Node& node, Vec2 screenDelta) {
    ScrollView* s = node.scrollView.get();
    Node* content = s ? node.find_or_null(s->content) : nullptr;
    if (!content) return;
    if (s->horizontal)
        content->position.x = Clamp(content->position.x + screenDelta.x, RangeOf(node, *content, true));
    // Screen y runs down and position y up, hence the minus.
    if (s->vertical)
        content->position.y = Clamp(content->position.y - screenDelta.y, RangeOf(node, *content, false));
}

void ScrollView::SetNormalizedPosition(Node& node, Vec2 n) {
    ScrollView* s = node.scrollView.get();
    Node* content = s ? node.find_or_null(s->content) : nullptr;
    if (!content) return;
    Range h = RangeOf(node, *content, true), v = RangeOf(node, *content, false);
    content->position.x = h.atStart + (h.atEnd - h.atStart) * std::clamp(n.x, 0.f, 1.f);
    content->position.y = v.atEnd + (v.atStart - v.atEnd) * std::clamp(n.y, 0.f, 1.f);
}

Vec2 ScrollView::NormalizedPosition(Node& node) {
    ScrollView* s = node.scrollView.get();
    Node* content = s ? node.find_or_null(s->content) : nullptr;
    if (!content) return {0, 1};
    Range h = RangeOf(node, *content, true), v = RangeOf(node, *content, false);
    // Content that fits has no range to divide by and reports its start: 0 on x, 1 on y.
    float nx = h.atEnd != h.atStart ? (content->position.x - h.atStart) / (h.atEnd - h.atStart) : 0;
    float ny = v.atEnd != v.atStart ? (content->position.y - v.atEnd) / (v.atStart - v.atEnd) : 1;
    return {nx, ny};
}

void ScrollView::Step(Node& node, double dt) {
    ScrollView& s = *node.scrollView;
    if (dt <= 0) return;
    if (s.held) {
        // A drag of 12 in 0.016 s gives 750 per second; the speed of the last held frame is what
        // carries on after release.
        s.velocity = {static_cast<float>(s.dragged.x / dt), static_cast<float>(s.dragged.y / dt)};
        s.dragged = {};
        return;
    }
    if (!s.inertia || std::hypot(s.velocity.x, s.velocity.y) < 1) {
        s.velocity = {};
        return;
    }
    Node* content = node.find_or_null(s.content);
    if (!content) return;
    Vec3 before = content->position;
    ScrollBy(node, {s.velocity.x * static_cast<float>(dt), s.velocity.y * static_cast<float>(dt)});
    // Stops at the edges; otherwise slows down.
    float keep = std::pow(s.decelerationRate, static_cast<float>(dt));
    // The rate is the share of speed left after one second, whatever the frame length: at 0.25, a
    // step of 0.5 s keeps half, and two such steps keep a quarter.
    s.velocity = content->position == before ? Vec2{} : Vec2{s.velocity.x * keep, s.velocity.y * keep};
}

} // namespace kerno
