/*
 * Moves one card between deck, hand, table and won pile, and draws it to match its state.
 * ChangeParent is the main path: it stops the node's tweens, hangs the card under the new anchor,
 * sets the flags for that place, and calls updateCardImage to turn them into visible children.
 * Flags must therefore be set before updateCardImage runs. Position changes pass through
 * StartMove, which keeps a single move running, except for the flight to the won pile. Durations
 * depend on DataManager::isLastEvent, so that catching up on old events does not wait for
 * animations.
 */
#include "table/CardManager.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "table/Ref.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Tween.h"

namespace kerno {

namespace {

constexpr int kLocalSeat = 4;
constexpr float kSelectedHeight = 30;

void ShowImage(Node* n, const std::string& sprite) {
    // Callers pass child pointers that are null when the template has no such element.
    if (!n) return;
    if (!n->image) n->image = std::make_unique<Image>();
    n->image->sprite = sprite;
    n->SetActive(true);
}

// During the gift, cards laid on the table stay face down.
bool GiftTime() {
    return TablePlay::Instance && TablePlay::Instance->isLeekhaGiftTime;
}

// Upright on screen whatever the parent's turn.
void SetUpright(Node* n) {
    Node* p = n->Parent();
    // Cancels the turn the card inherits: under a parent turned by 90 it gets -90.
    n->rotation = p ? -p->WorldRotation() : 0;
}

} // namespace

double CardManager::Duration(double seconds) {
    // While catching up every length becomes FastTransitionDelay. The setters apply the end value
    // at once when the result is zero or less.
    return DataManager::isLastEvent ? seconds : DataManager::FastTransitionDelay;
}

float CardManager::HandScale(int seat, int n) {
    // Only the local hand is enlarged, and fewer cards are drawn larger: 13 cards give 1.4, 8 give
    // 1.5 and 7 give 1.6.
    if (seat != kLocalSeat) return 1.0f;
    if (n > 8) return 1.4f;
    return n == 8 ? 1.5f : 1.6f;
}

void CardManager::Bind() {
    GO_Image = node->Child("Image");
    GO_Hidden = node->Child("Hidden");
    GO_Glow = node->Child("Glow");
    // Dark and Received lie inside Image, so they are looked up there and stay null without it.
    GO_Dark = GO_Image ? GO_Image->Child("Dark") : nullptr;
    GO_Received = GO_Image ? GO_Image->Child("Received") : nullptr;
    if (!GO_Image || !GO_Hidden || !GO_Glow)
        Log::w("CardManager: card template without Image/Hidden/Glow: " + node->GetObjectPath(), 5);
    if (Ref::Instance) ShowImage(GO_Hidden, Ref::Instance->GetCardVide());
}

void CardManager::Start() {
    // Sets the back again, for the case that Ref did not exist yet when Bind ran.
    if (Ref::Instance) ShowImage(GO_Hidden, Ref::Instance->GetCardVide());
}

void CardManager::ShowDark(bool on) {
    // The shade is for the local seat only; for other seats a call with true turns it off.
    if (GO_Dark) GO_Dark->SetActive(on && player_no == kLocalSeat);
}

void CardManager::ShowCardGlow(bool on) {
    if (GO_Glow) GO_Glow->SetActive(on);
}

void CardManager::updateCardImage() {
    // In debug mode all hands are open, and the flag itself is changed, not just the drawing.
    if (DataManager::isDebugMode && state == "hand") hidden = false;
    if (hidden) {
        if (GO_Hidden) GO_Hidden->SetActive(true);
        if (GO_Image) GO_Image->SetActive(false);
        ShowCardGlow(false);
        return;
    }
    if (GO_Hidden) GO_Hidden->SetActive(false);
    if (Ref::Instance) ShowImage(GO_Image, Ref::Instance->GetCardImage(order));
    // Clears the old glow first; it comes back below only for a selected or best card.
    ShowCardGlow(false);
    ShowDark(!isValidCard);
    if (GO_Received) GO_Received->SetActive(received && state == "hand");
    UpdateSelectedHeight();
    if (Ref::Instance && (isSelectedCard || isBestCard)) {
        // Selection wins over best: a card that is both gets glow 4, not 0.
        ShowImage(GO_Glow, Ref::Instance->GetCardGlow(isSelectedCard ? 4 : 0));
    }
}

// A selected card stands out of its row; the row's height is that of its last arrangement.
void CardManager::UpdateSelectedHeight() {
    // A zero HandPosition means the card has not been arranged yet, so there is no row height to
    // start from.
    if (state != "hand" || HandPosition == Vec3{}) return;
    // Counted from the stored row height, not the current one, so repeated updates do not add up:
    // a row at -20 gives 10 when selected, each time.
    float y = HandPosition.y + (isSelectedCard ? kSelectedHeight : 0);
    if (DataManager::isLastEvent && node->position.y != y) {
        StartMove({0, y, 0}, 0.3, Ease::OutBounce, true);
    } else {
        StartMove({node->position.x, y, node->position.z}, 0, Ease::Linear, false);
    }
}

void CardManager::StartMove(Vec3 to, double seconds, Ease easing, bool onlyY) {
    // The earlier move has to stop first, or it would go on writing the position against the new
    // one.
    if (Scene* s = node->GetScene(); s && moveTween) s->tweens.Cancel(moveTween);
    moveTween = 0;
    if (seconds <= 0) {
        if (onlyY) {
            node->position.y = to.y;
        } else {
            node->position = to;
        }
        return;
    }
    Tween t = onlyY ? Tween::MoveY(node, to.y, seconds) : Tween::Move(node, to, seconds);
    moveTween = t.SetEase(easing).Id();
}

void CardManager::ChangeParent(Node* anchor, const std::string& newState, double delay) {
    // Set even when there is no anchor; then only the state changes.
    state = newState;
    if (!anchor) return;
    const double T = Duration(DataManager::TransitionDelay);
    if (state == "deck") {
        Tween::Cancel(node);
        width = anchor->size.x;
        height = anchor->size.y;
        node->size = anchor->size;
        node->SetParent(anchor);
        node->position = {};
        node->rotation = 0;
        // The card turns by q and then by q + r, so it ends at 2q + r, with r a small random tilt.
        // With q = 30 and r = -5 that is 55, the same angle the branch without tweens sets
        // directly.
        float q = anchor->rotation;
        float r = static_cast<float>(TableHost::Random(-12, 12));
        if (DataManager::isLastEvent) {
            Node* n = node;
            Tween::RotateBy(node, q, 1).SetOnComplete([n, q, r] { Tween::RotateBy(n, q + r, 1); });
        } else {
            node->rotation = q + q + r;
        }
        SetScale(1.2f, 1.2f, 0.15);
        hidden = true;
        updateCardImage();
    } else if (state == "hand") {
        Tween::Cancel(node);
        ResetRotation();
        node->SetParent(anchor, true);
        // The random part and the caller's delay lengthen the flight, so that dealt cards do not
        // all land together. A draw of 7 adds one second.
        double seconds = T + TableHost::Random(1, 10) / 7.0 + delay;
        SetLocalPosition(0, 0, 0, DataManager::isLastEvent ? seconds : 0, Ease::OutQuad);
        SetCardScaleInHand();
        // Only the local player's cards turn face up in the hand.
        hidden = player_no != kLocalSeat;
        updateCardImage();
    } else if (state == "table") {
        Tween::Cancel(node);
        node->SetParent(anchor, true);
        SetUpright(node);
        node->scale = {1.2f, 1.2f};
        current_scale = 1.2f;
        if (DataManager::isLastEvent) {
            Node* n = node;
            // A pointer leaving the card can start a tween to the hand scale after this point; the
            // table scale is put back half a second later.
            Tween::Call(node, 0.5, [n] { n->scale = {1.2f, 1.2f}; });
        }
        isSelectedCard = false;
        hidden = GiftTime();
        // Keeps updateCardImage from shading a card that has been played.
        isValidCard = true;
        isBestCard = false;
        updateCardImage();
        SetPosition(0, 0, 0, -1);
        // This leaves the anchor's own turn. With the parent at 90 and the anchor at 15 within it,
        // 105 - 90 = 15, so the upright card ends tilted by 15 on screen.
        float turn = anchor->WorldRotation() - (anchor->Parent() ? anchor->Parent()->WorldRotation() : 0);
        if (DataManager::CurrentGame().isUno()) turn += static_cast<float>(TableHost::Random(-10, 10));
        SetRotation(turn, 1);
    } else if (state == "WinnedCard") {
        Tween::Cancel(node);
        node->SetParent(anchor, true);
        // Runs on landing, so the card keeps its look during the flight and turns face down only
        // on the pile.
        auto arrive = [this] {
            node->position = {};
            node->rotation = 0;
            SetScale(1, 1, 0.1);
            isSelectedCard = false;
            hidden = true;
            isValidCard = false;
            isBestCard = false;
            updateCardImage();
        };
        if (T > 0) {
            moveTween = Tween::Move(node, {}, T).SetEase(Ease::InBack).SetOnComplete(arrive).Id();
        } else {
            arrive();
        }
    }
}

void CardManager::SetHandPosition(float x, float y, float z, Ease easing) {
    // Holds the row position without the lift of a selected card, which UpdateSelectedHeight adds.
    HandPosition = {x, y, z};
    SetLocalPosition(x, y, z, Duration(DataManager::TransitionDelay), easing);
}

void CardManager::SetLocalPosition(float x, float y, float z, double seconds, Ease easing) {
    // A negative time asks for the usual length. Any other value is used as given, even while
    // catching up, so callers shorten it themselves.
    if (seconds < 0) seconds = Duration(DataManager::TransitionDelay);
    StartMove({x, y, z}, seconds, easing, false);
}

// Table points are given in the anchor's frame: the card lies on its anchor.
void CardManager::SetPosition(float x, float y, float z, double seconds) {
    SetLocalPosition(x, y, z, seconds < 0 ? Duration(DataManager::TransitionDelay) : Duration(seconds),
                     Ease::InBack);
}

void CardManager::SetPositionY(float y) {
    SetPosition(node->position.x, y, node->position.z, -1);
}

void CardManager::SetScale(float x, float y, double seconds) {
    // Holds the target, and only the x part, from the moment the tween starts.
    current_scale = x;
    double s = Duration(seconds);
    if (s <= 0) {
        node->scale = {x, y};
        return;
    }
    Tween::Scale(node, {x, y}, s).SetEase(Ease::OutQuad);
}

void CardManager::SetSize(float w, float h) {
    width = w;
    height = h;
    double s = Duration(DataManager::TransitionDelay);
    if (s <= 0) {
        node->size = {w, h};
        return;
    }
    Tween::Size(node, {w, h}, s).SetEase(Ease::OutQuad);
}

void CardManager::SetCardScaleInHand() {
    // NbCardInHand must be up to date before this call.
    float s = HandScale(player_no, NbCardInHand);
    SetScale(s, s, 0.15);
}

void CardManager::SetRotation(float angle, double seconds) {
    double s = Duration(seconds);
    if (s <= 0) {
        // The angle is added to the present one, so calling twice turns the card twice.
        node->rotation += angle;
        return;
    }
    Tween::RotateBy(node, angle, s).SetEase(Ease::OutQuad);
}

void CardManager::ResetRotation() {
    node->rotation = 0;
    // Moves the card to its parent's origin as well.
    node->position = {};
}

void CardManager::CardWinnerAnimation() {
    if (!DataManager::isLastEvent) return;
    NbCardAnimation = 3;
    Node* n = node;
    // Grows for 1.5 s and shrinks to 1 in another 0.5 s. The full turn below ends at the angle it
    // began with.
    Tween::Scale(node, {1.5f, 1.5f}, 1.5).SetEase(Ease::OutQuad).SetOnComplete([n] {
        Tween::Scale(n, {1, 1}, 0.5);
    });
    Tween::RotateBy(node, 360, 1.2).SetEase(Ease::OutQuad);
}

void CardManager::onCardImageClicked() {
    if (DataManager::isSelectionByClick && TablePlay::Instance) TablePlay::Instance->onCardSelected(this);
}

void CardManager::onCardClicked() {
    Log::w("onCardClicked " + cardCod, 4);
}

} // namespace kerno
