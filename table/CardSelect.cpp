#include "table/CardSelect.h"

#include "base/Log.h"
#include "table/CardManager.h"
#include "table/TablePlay.h"
#include "ui/Node.h"
#include "ui/Tween.h"

namespace kerno {

namespace {
constexpr int kLocalSeat = 4;
constexpr int kMaxDragSteps = 5;
} // namespace

void CardSelect::Install(CardManager* owner) {
    card = owner;
    GO_Parent = node ? node->Parent() : nullptr;
    if (!node) return;
    node->onPointerDown = [this](const PointerEvent& e) { OnPointerDown(e.time); };
    node->onDrag = [this](const PointerEvent&) { OnDrag(); };
    node->onPointerUp = [this](const PointerEvent&) { OnPointerUp(); };
    node->onPointerEnter = [this](const PointerEvent&) { OnPointerEnter(); };
    node->onPointerLeave = [this](const PointerEvent&) { OnPointerLeave(); };
}

bool CardSelect::IsLocalCard() const {
    return card && card->player_no == kLocalSeat && GO_Parent && TablePlay::Instance;
}

void CardSelect::OnPointerDown(double time) {
    if (!IsLocalCard()) return;
    TablePlay& table = *TablePlay::Instance;
    if (table.isLeekhaGiftTime) {
        table.onCardSelected(card);
        return;
    }
    if (lastClickTime >= 0 && time - lastClickTime <= doubleClickThreshold) {
        lastClickTime = -1;
        table.onCardSelected(card);
        return;
    }
    lastClickTime = time;
    startPosition = GO_Parent->position;
    NbDrag = 0;
}

// One step of a drag lifts the card by pixelsToMove view units (the table's view is one unit a pixel).
void CardSelect::OnDrag() {
    if (!IsLocalCard() || !TablePlay::Instance->isPlayCardAllowed || NbDrag > kMaxDragSteps) return;
    GO_Parent->position = {startPosition.x, startPosition.y + pixelsToMove * NbDrag, startPosition.z};
    ++NbDrag;
}

void CardSelect::OnPointerUp() {
    if (!IsLocalCard()) return;
    if (!TablePlay::Instance->isPlayCardAllowed) {
        Log::w("OnMouseUp Not Time", 4);
        return;
    }
    if (NbDrag > 1) {
        NbDrag = 0;
        TablePlay::Instance->onCardSelected(card);
    } else {
        GO_Parent->position = startPosition;
    }
}

void CardSelect::OnPointerEnter() {
    if (IsLocalCard()) Tween::Scale(GO_Parent, {scale_zoom, scale_zoom}, 0.15);
}

void CardSelect::OnPointerLeave() {
    if (IsLocalCard()) card->SetCardScaleInHand();
}

} // namespace kerno
