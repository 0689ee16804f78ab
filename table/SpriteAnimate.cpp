/*
 * Cycles an element's picture through its frames, wrapping after the last.
 */
#include "table/SpriteAnimate.h"

#include "ui/Image.h"
#include "ui/Node.h"

namespace kerno {

void SpriteAnimate::Start() {
    timeleft = updateInterval;
    if (frames.empty()) return;
    if (!node->image) node->image = std::make_unique<Image>();
    node->image->sprite = frames[index % frames.size()];
}

void SpriteAnimate::Update(double dt) {
    if (frames.empty() || updateInterval <= 0) return;
    timeleft -= dt;
    // A long dt skips ahead: from 0.1 left at interval 0.1, 0.25 advances two frames.
    while (timeleft <= 1e-9) {
        timeleft += updateInterval;
        index = (index + 1) % int(frames.size());
        node->image->sprite = frames[index];
    }
}

} // namespace kerno
