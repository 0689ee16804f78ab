#include "table/SafeAreaAdjuster.h"

#include "ui/Node.h"

namespace kerno {

void SafeAreaAdjuster::Start() {
    if (!SafeArea || !ScreenSize) return;
    Rect safe = SafeArea();
    Vec2 screen = ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    Vec2 low{safe.x / screen.x, safe.y / screen.y};
    Vec2 high{(safe.x + safe.w) / screen.x, (safe.y + safe.h) / screen.y};
    // Anchors from `low` to `high` of the parent: the node spans that share of it, centred on it.
    Vec2 parent = node->Parent() ? node->Parent()->size : screen;
    node->anchor = {(low.x + high.x) / 2, (low.y + high.y) / 2};
    node->pivot = {0.5f, 0.5f};
    node->position.x = node->position.y = 0;
    node->size = {(high.x - low.x) * parent.x, (high.y - low.y) * parent.y};
}

} // namespace kerno
