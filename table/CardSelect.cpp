/*
 * Turns pointer events on a card's face into plays for the local seat. A press records the time
 * and the card's position, drag events move the card from there, and the release either plays it
 * or puts it back. A play is always handed to TablePlay::onCardSelected. Events on other seats'
 * cards are ignored.
 */
#include "table/CardSelect.h"

#include "base/I18n.h"
#include "base/Log.h"
#include "protocol/DataManager.h"
#include "table/CardManager.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Node.h"
#include "ui/PointerEvent.h"
#include "ui/Tween.h"

namespace kerno {

namespace {
constexpr int kLocalSeat = 4;
// Steps of pixelsToMove: 2 * 15 = 30 view units of lift play the card.
constexpr float kStepsToPlay = 2;
} // namespace

void CardSelect::Install(CardManager* owner) {
    card = owner;
    GO_Parent = node ? node->Parent() : nullptr;
    if (!node) return;
    node->onPointerDown = [this](const PointerEvent& e) { OnPointerDown(e.time); };
    node->onDrag = [this](const PointerEvent& e) { OnDrag(e); };
    node->onPointerUp = [this](const PointerEvent&) { OnPointerUp(); };
    node->onPointerEnter = [this](const PointerEvent&) { OnPointerEnter(); };
    node->onPointerLeave = [this](const PointerEvent&) { OnPointerLeave(); };
}

bool CardSelect::IsLocalCard() const {
    // Also checks that the table exists, so handlers may use TablePlay::Instance freely after it.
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
        // Forgets the pair, so a third quick press counts as a first one. Presses at 5.0 and 5.2
        // play the card; one at 5.4 starts anew.
        lastClickTime = -1;
        table.onCardSelected(card);
        return;
    }
    lastClickTime = time;
    startPosition = GO_Parent->position;
    NbDrag = 0;
    lift = 0;
    if (table.isPlayCardAllowed && card->isValidCard && !DataManager::isSelectionByClick)
        table.host.ShowHint(I18n::Translate("HintPressAgain"));
}

// The card keeps the offset it had from the pointer at the press, in its parent's frame.
void CardSelect::OnDrag(const PointerEvent& e) {
    if (!IsLocalCard() || !TablePlay::Instance->isPlayCardAllowed) return;
    if (NbDrag++ == 0) GO_Parent->SetAsLastSibling();
    // Screen y grows downwards, so the difference is reversed: pressed at 400 and now at 365 gives
    // a lift of 35.
    const Vec2 moved{e.screen.x - e.pressScreen.x, e.pressScreen.y - e.screen.y}; // y up
    lift = moved.y;
    const Node* parent = GO_Parent->Parent();
    const Affine toLocal = parent ? parent->LocalToWorld().Inverse() : Affine{};
    // Mapping the zero point too and subtracting it removes the parent's offset and leaves only
    // the movement. With a plain parent at (100, 50), a move of (10, 35) maps to (-90, -15) and
    // zero to (-100, -50); the difference is (10, 35).
    const Vec2 origin = toLocal.Apply({0, 0}), along = toLocal.Apply(moved);
    GO_Parent->position = {startPosition.x + along.x - origin.x, startPosition.y + along.y - origin.y,
                           startPosition.z};
}

void CardSelect::OnPointerUp() {
    if (!IsLocalCard()) return;
    if (!TablePlay::Instance->isPlayCardAllowed) {
        Log::w("OnMouseUp Not Time", 4);
        return;
    }
    const bool dragged = NbDrag > 0;
    NbDrag = 0;
    // Lift is the height at the last drag event, not the highest reached, so pulling the card back
    // down cancels the play.
    if (dragged && lift >= kStepsToPlay * pixelsToMove) {
        TablePlay::Instance->onCardSelected(card);
    } else if (dragged) {
        // Undoes the drag before the hand is laid out again.
        GO_Parent->position = startPosition;
        if (PlayerHand* seat = PlayerHand::Instance[kLocalSeat - 1]) seat->HandArrange();
    }
}

void CardSelect::OnPointerEnter() {
    if (IsLocalCard()) Tween::Scale(GO_Parent, {scale_zoom, scale_zoom}, 0.15);
}

void CardSelect::OnPointerLeave() {
    // Returns to the size that fits the number of cards in the hand.
    if (IsLocalCard()) card->SetCardScaleInHand();
}

} // namespace kerno
