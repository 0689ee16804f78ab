#include "table/SafeAreaAdjuster.h"

#include "ui/Node.h"
#include "ui/Scene.h"

namespace kerno {

void SafeAreaAdjuster::Start() {
    Scene* scene = node->GetScene();
    if (!scene) return;
    Rect safe = scene->SafeArea(); // view pixels from the top left
    Vec2 screen = scene->ViewSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    float bottom = screen.y - (safe.y + safe.h);
    Vec2 low{safe.x / screen.x, bottom / screen.y};
    Vec2 high{(safe.x + safe.w) / screen.x, (bottom + safe.h) / screen.y};
    // Anchors from `low` to `high` of the parent: the node spans that share of it, centred on it.
    Vec2 parent = node->Parent() ? node->Parent()->size : screen;
    node->anchor = {(low.x + high.x) / 2, (low.y + high.y) / 2};
    node->pivot = {0.5f, 0.5f};
    node->position.x = node->position.y = 0;
    node->size = {(high.x - low.x) * parent.x, (high.y - low.y) * parent.y};
}

} // namespace kerno
