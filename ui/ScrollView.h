#pragma once

#include "ui/Geometry.h"

#include <string>

namespace kerno {

class Node;

// Scrolls its child `content` inside its own rectangle (which clips it) by dragging and by the wheel.
// The content is kept within bounds: it never moves past its own edges.
class ScrollView {
public:
    bool horizontal = false, vertical = true;
    float wheelStep = 60; // units per wheel notch
    std::string content = "Content";
    bool inertia = true;             // keeps gliding after a drag, slowing down
    float decelerationRate = 0.135f; // share of the speed left after one second

    // Kept by the scene's input.
    bool held = false;
    Vec2 dragged, velocity; // screen movement since the last frame; glide speed per second

    // 0..1 along each axis: vertical 1 = top, horizontal 0 = left.
    static void SetNormalizedPosition(Node& node, Vec2 normalized);
    static Vec2 NormalizedPosition(Node& node);
    // Moves the content by a screen offset (y down), clamped.
    static void ScrollBy(Node& node, Vec2 screenDelta);
    // One frame: measures the drag speed while held, glides after release.
    static void Step(Node& node, double dt);
};

} // namespace kerno
