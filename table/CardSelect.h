#pragma once

#include "ui/Behaviour.h"
#include "ui/Geometry.h"

namespace kerno {

class CardManager;
class Node;
struct PointerEvent;

// Pointer handling of the local player's cards: a double press, or a drag that lifts the card by two
// steps or more, plays (selects) the card; a single press says that a second one plays it. A dragged
// card follows the pointer. During the Leekha gift a single press selects or unselects it.
class CardSelect : public Behaviour {
public:
    Node* GO_Parent = nullptr; // the element a drag lifts: the card element
    CardManager* card = nullptr;
    float scale_zoom = 1.5f;
    float pixelsToMove = 15; // one step of a drag, in view units
    double doubleClickThreshold = 0.3;
    double lastClickTime = -1; // none yet
    int NbDrag = 0;
    Vec3 startPosition;

    // Installs the pointer handlers on the element this is attached to (the card's face).
    void Install(CardManager* owner);

    void OnPointerDown(double time);
    void OnDrag(const PointerEvent& e);
    void OnPointerUp();
    void OnPointerEnter();
    void OnPointerLeave();

private:
    bool IsLocalCard() const;
    // How far the pointer has moved the card upwards since the press, in view units.
    float lift = 0;
};

} // namespace kerno
