#pragma once

#include "protocol/MessageStruct.h"
#include "ui/Geometry.h"
#include "ui/Sequence.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

class CardManager;
class Node;
class PlayerHand;
class Ref;
class Scene;
class TableHost;

// The play of a hand as the table shows it: hand start, dealing, turn prompts, the local player's card
// choice and its sending, played cards, trick collection, the last-trick display, the bid and gift
// events, and the Uno events. The controller's dispatch hands the room's messages to the ev_ handlers;
// its frame update calls playSelectedCardWHenPossible every SendPlayedCardDelay.
class TablePlay {
public:
    static inline TablePlay* Instance = nullptr;

    TableHost& host;
    Scene* scene = nullptr;

    PlayerHand* ActivePlayerHand = nullptr;
    int currentPlayer = 0;
    int currentUserId = 0, endTrickUserId = 0;
    bool isPlayCardAllowed = false;
    bool isMyTurn = false;
    double playCardInterval = 0;
    std::string typeCardFirstPlayer;
    int firstPlayer = 1;
    int handNo = 0, trickNo = 0, PlayerOrder = 0;
    std::array<std::string, 4> playedCards;
    int rotation_sens = 1;
    bool isLeekhaGiftTime = false;
    std::string Tarneeb = "C";

    // Scene elements (found by Bind).
    std::array<Node*, 5> GO_TableCards{};      // "TableCard1" … "TableCard4", "TableCard5" the Uno pile
    std::array<Node*, 4> GO_WinnedCards{};     // "WinnedCard1" … "WinnedCard4"
    std::array<Node*, 4> GO_LastPlayedCards{}; // "LastPlayedCard1" … "LastPlayedCard4", child "PlayOrderBG"
    Node* GO_ROTATION_SENS = nullptr;          // "RotationSens"
    Node* GO_LeekhaPanel = nullptr;            // "LeekhaPanel", arrow "Sens", confirm "LeekhaOK"
    Node* GO_TarneebG = nullptr;               // "TarneebG"
    Node* GO_Deck = nullptr;                   // "Deck"

    explicit TablePlay(TableHost& host);
    ~TablePlay();
    TablePlay(const TablePlay&) = delete;
    TablePlay& operator=(const TablePlay&) = delete;

    // The image catalogue of the table (made by Bind).
    std::unique_ptr<Ref> ref;

    // Finds the table's elements under the scene's root, makes the image catalogue (for
    // DataManager::typeGame), and binds the seats, the deck press and the gift confirm button
    // "LeekhaOK". The deck (Deck::Instance) and the bid panel (Bid::Instance) are made and bound by the
    // caller; the first deck is then made by Deck::Instance->CreateDeck().
    void Bind(Scene& s);

    // Seats (controller level).
    void SetActivePlayerHand(PlayerHand* seat);
    void ShowWaitSpin(bool on, int seatNumber);
    void HandsArrange(double delay);
    void ArrangeSeatLater(int seatIndex, double delay);
    void RefreshHand() { HandsArrange(0.5); }
    void TestZoom();

    // Room events.
    void ev_hand_begin(const MessageStruct& m);              // "HB"
    void ev_card_distribution(const MessageStruct& m);       // "CD"
    void ev_send_picked_card(const MessageStruct& m);        // "SPC"
    void ev_card_from_table_to_deck(const MessageStruct& m); // "CFTTD"
    void ev_uno_change_orientation(const MessageStruct& m);  // "UCO"
    void ev_uno_skip_animation(const MessageStruct& m);      // "USKA"
    void ev_uno_change_color(const MessageStruct& m);        // "UCHC"
    // Player events ("BYT" and "PYT" only when they are the last of their batch: the caller checks).
    void ev_bid_your_time_to_bid(const MessageStruct& m);     // "BYT"
    void ev_bid_player_choose_bid(const MessageStruct& m);    // "BPC"
    void ev_bid_player(const MessageStruct& m);               // "BPB"
    void ev_bid_end(const MessageStruct& m);                  // "BE"
    void ev_player_your_time_to_play(const MessageStruct& m); // "PYT"
    void ev_player_play_card(const MessageStruct& m);         // "PPC"
    void ev_trick_end(const MessageStruct& m);                // "TE"

    // The local player's choices.
    void onCardSelected(CardManager* card);
    // Why the local player may not play a card he chose: the suit he has to follow, or in UNO what
    // matches the pile.
    std::string WhyNotPlayable() const;
    void playSelectedCardWHenPossible();
    void LeekhaSelected();
    // The seat (1–3) the local player's gift goes to in a gift direction ("R", "F", "L"), 0 for none.
    static int GiftReceiverSeat(const std::string& direction);
    void AskToPickCards(int n);
    // Uno: the deck was pressed.
    void OnDeckPressed();

    void depositCard(const std::string& cardId, int userId, int special, int order);
    void depositCardLater(const std::string& cardId, int userId, int special, int order, double seconds);
    CardManager* getEntityById(const std::string& id) const;
    void initShowLastCards();
    void ShowLastCards();
    void LastCardsAnimation();
    void RotationAnimation(int mode);
    void CardFromTableToDeck(const std::string& code);

    // The codes of a card list ("2C:10P:" → 2C, 10P).
    static std::vector<std::string> SplitCodes(const std::string& list);
    // The seat showing this user id; seat 4 when none does.
    PlayerHand* SeatForUser(int userId) const;

private:
    int roomSeatOffset = 0; // table seat − room seat, learnt from the last trick end

    void Start(Sequence s);
    static void SetSprite(Node* n, const std::string& sprite);
    void RaiseAnchorsAboveSeats();
    void Send(const std::string& code, int sender, int target, int i1, const std::string& s1);
    void DealFast(const MessageStruct& m);
    Sequence DealSlow(MessageStruct m);
    void OpenUnoCard(const std::string& s4);
    Sequence CollectTrick(int winnerSeat);
    void LeekhaGiftTurn(const MessageStruct& m);
    void LeekhaGiftMade(const MessageStruct& m);
    void LeekhaGiftsHandedOver(const MessageStruct& m);
    CardManager* HandedOverCard(const std::string& code, int giverSeat) const;
    // Names the receiver of the local player's gift on the gift panel ("GiftTo").
    void ShowGiftReceiver(const std::string& direction);
    Vec3 DeckPoint() const;
    Vec3 ScoreLabelPoint(int seatIndex) const;
};

} // namespace kerno
