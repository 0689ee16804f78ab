#pragma once

#include "ui/Behaviour.h"
#include "ui/Ease.h"
#include "ui/Geometry.h"

#include <string>

namespace kerno {

class Node;

// One card of the current deck, attached to the card element copied from the card template. It knows
// its code, where it lies ("deck", "hand", "table", "WinnedCard"), whether it shows its face, and the
// marks the local player sees. Moves, scales, sizes and turns run as tweens only while the table is not
// catching up (DataManager::isLastEvent); otherwise the end value is applied at once.
class CardManager : public Behaviour {
public:
    std::string entityId, cardCod;
    int order = 0;  // index in the game's code table: face image and hand sorting
    int points = 0; // weight from the rules' points table
    std::string state = "deck";
    bool hidden = true;
    // Stands, face down, for a card of another seat the view hides (HiddenHands).
    bool standIn = false;
    int player_no = 0;
    bool isValidCard = false, isBestCard = false, isSelectedCard = false;
    // Came to the local hand as a Leekha gift: marked ("Image/Received") while it stays in the hand.
    bool received = false;
    int playedOrder = 0;
    int NbCardInHand = 13;
    float current_scale = 1.2f;
    float scale_zoom = 1.8f;
    float originalWidth = 150, originalHeight = 200, width = 150, height = 200;
    Vec3 HandPosition;
    int NbCardAnimation = 0;
    int trick = 0, firstPlayer = 0, cardScore = 0, CardScoreAlgo = 0, winner_player_no = 0,
        partenerPriorityLevel = 0;
    std::string strCardDebug;

    // Child elements of the card template.
    Node* GO_Image = nullptr;    // "Image": the face
    Node* GO_Hidden = nullptr;   // "Hidden": the back
    Node* GO_Glow = nullptr;     // "Glow"
    Node* GO_Dark = nullptr;     // "Image/Dark": the shade of an unplayable card
    Node* GO_Received = nullptr; // "Image/Received": the mark of a received gift

    // Finds the child elements and shows the back; called once the card element exists.
    void Bind();
    void Start() override;

    void updateCardImage();
    void ShowDark(bool on);
    void ShowCardGlow(bool on);
    // Changes place: "deck", "hand", "table" or "WinnedCard" (any other state changes only `state`).
    void ChangeParent(Node* anchor, const std::string& newState, double delay);
    void SetHandPosition(float x, float y, float z, Ease easing);
    void SetLocalPosition(float x, float y, float z, double seconds, Ease easing);
    void SetPosition(float x, float y, float z, double seconds);
    void SetPositionY(float y);
    void SetScale(float x, float y, double seconds);
    void SetSize(float w, float h);
    void SetCardScaleInHand();
    void ResetScale() { SetCardScaleInHand(); }
    void SetRotation(float angle, double seconds);
    void ResetRotation();
    void CardWinnerAnimation();
    void onCardImageClicked();
    void onCardClicked();

    // Hand scale for a card of this seat in a hand of n cards.
    static float HandScale(int seat, int n);
    // Seconds of a transition: its length while not catching up, none otherwise.
    static double Duration(double seconds);

private:
    int moveTween = 0; // the running move, replaced by the next one

    void UpdateSelectedHeight();
    void StartMove(Vec3 to, double seconds, Ease easing, bool onlyY);
};

} // namespace kerno
