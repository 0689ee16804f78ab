#pragma once

#include "ui/Behaviour.h"

#include <array>
#include <string>
#include <vector>

namespace kerno {

class CardManager;
class Node;

// One seat of the table ("PlayerHand1" … "PlayerHand4"): the player's tag, the cards the seat holds
// and their arrangement. Seat 4 is the local player, whose cards are shown face up.
class PlayerHand : public Behaviour {
public:
    static inline std::array<PlayerHand*, 4> Instance{};

    int player_no = 0;
    int userId = 0;
    std::string playerName;
    int player = 0;
    bool isMaster = false;
    bool isConnected = false;
    std::string AvatarName;
    std::vector<CardManager*> hand;  // held, not owned: the deck owns the cards
    Node* PlayerHandImage = nullptr; // turn marker "PlayerHandImage"
    Node* GO_Spin = nullptr;         // wait spinner "Spin"
    Node* PlayerTag = nullptr;       // "AvatarCircleN"
    Node* PlayerTagTimer = nullptr;  // "AvatarCircleN/Timer"
    Node* PlayerNbCard = nullptr;    // "NbCard"
    Node* GO_Background = nullptr;   // "Background": the highlight behind the cards
    bool zoomActiveted = false;
    int originalWidth = 600, originalHeight = 200;
    float width = 0, offset = 0;
    float zoom = 1;
    int NbCardbyHand = 13, rank = 1, score = 0;
    bool isWinner = false;

    // Seat number from the element's name, the tag's elements, the card area's width; registers the seat.
    void Bind();
    ~PlayerHand() override;

    void SetPlayerTag(int seat, const std::string& nickname, int id, const std::string& avatarName);
    void reset();
    void TakeCard(CardManager* card, double delay, int soundId);
    // Waits the delay and for the deck to be ready, then takes the card (gifts handed over).
    void TakeCardLater(CardManager* card, double delay);
    void removeFromHand(const std::string& cardId, int specialAction);
    void HandArrange();
    // Arranges the hand after 0.5 s (at once while catching up).
    void ArrangeLater();
    void markValid(const std::string& leadType);
    bool isValidCard(const std::string& code) const;
    bool verifyValid(const std::string& code, const std::string& leadType) const;
    void markBestCard(const std::string& idOrCode);
    void markSelectedCard(const std::string& idOrCode);
    int getNbSelectedCard() const;
    // Selected cards in hand order.
    std::vector<CardManager*> SelectedCards() const;
    void unmark(const std::string& keepCode);
    void deSelectAll();
    static std::string getType(const std::string& code);
    int getTypeCardCount(const std::string& type) const;
    void ActiveTimer(bool on, double seconds);
    void ActiveZoom(bool on);
    void PlayerHandImageAnimation(int id);
    void SkipAnimation(double seconds, float distance);
    void PickCardsAnimation();

    // The seat showing this user id, or null.
    static PlayerHand* ForUserId(int id);
    // Seat number (1–4) showing this user id, 0 when none does.
    static int SeatOf(int id);
    // The seat with this number, or null.
    static PlayerHand* Seat(int seatNumber);
};

} // namespace kerno
