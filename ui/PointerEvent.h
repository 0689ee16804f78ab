#pragma once

#include "ui/Geometry.h"

namespace kerno {

// A pointer event as a node sees it.
struct PointerEvent {
    Vec2 screen;        // view pixels, origin top left, y down
    Vec2 local;         // in the node's own frame: origin at its pivot, y up
    Vec2 delta;         // screen movement since the previous event (drags)
    Vec2 pressScreen;   // where the press began
    int pressCount = 1; // 2 for the second press on the same node within the double-press time
    double time = 0;    // scene clock
};

} // namespace kerno
