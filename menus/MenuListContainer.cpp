/*
 * Adds up the heights of the children still alive and writes the total to the node.
 */
#include "menus/MenuListContainer.h"

#include "ui/Node.h"

namespace kerno {

float MenuListContainer::GetContentHeight() const {
    float h = 0;
    // A child marked destroyed can still be listed here, so it is skipped; heights 40, 60
    // (destroyed) and 50 give 90.
    for (auto& c : node->Children())
        if (!c->IsDestroyed()) h += c->size.y;
    return h;
}

void MenuListContainer::AdjustContainerSize() {
    node->size.y = GetContentHeight();
}

} // namespace kerno
