/*
 * Puts the stored background picture on a node and cycles through the list by storing the next
 * number and redrawing.
 */
#include "table/Backgrounds.h"

#include "base/Log.h"
#include "table/DataManager2.h"
#include "ui/Image.h"
#include "ui/Node.h"

namespace kerno {

void Backgrounds::Start() {
    if (!BackGroundImageComponent) BackGroundImageComponent = node;
    ShowrBackground();
}

void Backgrounds::ShowrBackground() {
    int id = DataManager2::GetBackgroundId();
    Node* target = BackGroundImageComponent ? BackGroundImageComponent : node;
    // GetBackgroundId gives 1 or more, so the index below starts at 0. With an empty list even
    // number 1 stops here, and the old picture stays.
    if (id > int(BackGroundSprites.size())) {
        Log::w("ShowrBackground: no picture " + std::to_string(id), 5);
        return;
    }
    if (!target->image) target->image = std::make_unique<Image>();
    target->image->sprite = BackGroundSprites[id - 1];
}

void Backgrounds::NextBackground() {
    int n = DataManager2::GetBackgroundId();
    // A stored number past the list (fewer pictures than before) starts again at 1 as well.
    int next = n >= int(BackGroundSprites.size()) ? 1 : n + 1;
    DataManager2::SetBackgroundId(next);
    ShowrBackground();
}

} // namespace kerno
