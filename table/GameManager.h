#pragma once

#include "protocol/MessageStruct.h"
#include "protocol/PlayerRoomData.h"
#include "ui/Sequence.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

class CardManager;
class Node;
class PlayerHand;
class Scene;
class SrvRoom;

// The controller of the game table: drains the room's messages every frame, hands them to the table's
// handlers, and sends the local player's actions back. In single mode it owns the local room.
class GameManager {
public:
    static inline GameManager* Instance = nullptr;

    // The table's scene; its tweens and sequences carry every animation.
    Scene& scene;
    Node* Canvas = nullptr;

    // ---- controller ----
    std::unique_ptr<SrvRoom> srvRoom;
    PlayerRoomData RoomPlayers;
    std::array<int, 4> UserId = {-1, -2, -3, -4};
    std::array<std::string, 4> NickNames, IpPorts;
    std::array<int, 4> RoomPlayerIndex = {0, 1, 2, 3};
    int LocalPlayerIndex = 3;
    bool isAmMaster = true;
    int lastReceivedMsg = 0;
    double playCardInterval = 0;
    bool isInPauseMode = false;
    bool is_Player4Active = true;
    bool isGameOver = false;
    std::string LogText;

    // ---- scene references ----
    Node* GO_Deck = nullptr;
    Node* GO_StartGamePanel = nullptr;
    Node* GO_NetworkStatus = nullptr;
    std::array<Node*, 5> GO_TableCards{};
    std::array<Node*, 4> GO_WinnedCards{};
    Node* GO_LeekhaPanel = nullptr;
    Node* GO_ROTATION_SENS = nullptr;
    std::array<Node*, 4> GO_Arrows{};
    Node* CashMonyText = nullptr;
    Node* GO_LeaveDialog = nullptr;
    Node* GO_LogPanel = nullptr;
    Node* GO_LogText = nullptr;
    std::array<Node*, 4> GO_Scores{};
    Node* GO_GameName = nullptr;
    Node* GO_ScoreEnd = nullptr;
    Node* GO_TarneebG = nullptr;
    Node* GO_HandNo = nullptr;
    std::array<Node*, 4> GO_LastPlayedCards{};
    Node* GO_ScoresPanel = nullptr;
    Node* GO_WinEffect = nullptr;
    Node* GO_LoseEffect = nullptr;
    std::array<Node*, 4> GO_MSG{};
    Node* GO_AutoButton = nullptr;
    Node* GO_AutoButton_off = nullptr;

    // ---- seats, play and tricks ----
    PlayerHand* ActivePlayerHand = nullptr;
    int currentPlayer = 4;
    int currentUserId = 0;
    int endTrickUserId = 0;
    bool isPlayCardAllowed = false;
    bool isMyTurn = false;
    std::string typeCardFirstPlayer;
    int firstPlayer = 1;
    int handNo = 0;
    int trickNo = 0;
    int PlayerOrder = 0;
    std::array<std::string, 4> playedCards;
    int rotation_sens = 1;
    bool isLeekhaGiftTime = false;
    std::string Tarneeb = "C";

    // ---- scores ----
    std::array<int, 4> scoreBID{};
    std::array<int, 4> scoreHand{};
    std::array<int, 4> bidPlayer = {-1, -1, -1, -1};
    std::array<std::string, 4> scoreBest = {"N", "N", "N", "N"};
    std::array<std::string, 4> BidWarnning = {"N", "N", "N", "N"};
    int bidderUserId = 0;
    // UI elements waiting to be shown one after another by the show-list sequence.
    static inline std::vector<Node*> ObjectsListToShow;

    // At creation: settings, translations, log.
    explicit GameManager(Scene& scene);
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Scene start: view, labels, panels, deck, profile layer, players.
    void Start();
    void Update(double dt);
    // The scene ends: the local room goes with it.
    void End();

    void InitPlayers();
    void SetPlayersFromParam();
    void DoReceivedMessage();
    void NetworkAskResendMessage(int from);
    void ev_room_event(MessageStruct& m);
    void ev_player_event(MessageStruct& m);
    void new_game();
    void ShowStartGamePanel();
    void PlayButton();
    void NextRound();
    void onPauseButtonClicked();
    void AskToChangePlayerActive();
    void SetPlayer4Active(bool v);
    void ShowLeaveDialog();
    void HideLeaveDialog();
    void GoToLobby();
    void GoToMenu();
    void ToMainMenu();
    void GoToHelp();
    void ShowPlayerMsg(int seat, const std::string& text, double seconds);
    void ShowArrow(int n);
    void setHandTrickNo(int hand, int trick);
    int getPlayerNumber(int userId) const;
    int getUserIdFromPlayerNumber(int seat) const;
    PlayerHand* GetPlayerHandFromUserId(int userId) const;
    PlayerHand* GetPlayerHandForPlayerNo(int seat) const;
    int getPartner(int seat) const;
    static int getNextPlayer(int seat);
    static int getPreviousPlayer(int seat);
    static int getNextNbPlayer(int seat, int n);
    static int getPreviousNbPlayer(int seat, int n);
    void LogInit();
    void LogShow();
    void LogHide();
    void LogAdd(const std::string& s);
    void onStartHostClick();
    void onStartClientClick() {}
    void SetFirstPlayer() {}
    // A message for the local room (Dest "S", the joined room).
    MessageStruct RoomMessage(const std::string& code) const;

    // ---- seats and hands ----
    void SetActivePlayerHand(PlayerHand* seat);
    void ShowWaitSpin(bool on, int seat);
    void HandsArrange(double delay);
    Sequence DelayedHandArrange(int seatIndex, double delay);
    void RefreshHand();
    void TestZoom();

    // ---- playing and tricks ----
    void ev_hand_begin(MessageStruct& m);
    void ev_card_distribution(MessageStruct& m);
    void ev_player_your_time_to_play(MessageStruct& m);
    void ev_player_play_card(MessageStruct& m);
    void ev_trick_end(MessageStruct& m);
    void ev_send_picked_card(MessageStruct& m);
    void ev_card_from_table_to_deck(MessageStruct& m);
    void ev_uno_change_orientation(MessageStruct& m);
    void ev_uno_skip_animation(MessageStruct& m);
    void ev_uno_change_color(MessageStruct& m);
    void onCardSelected(CardManager* card);
    void playSelectedCardWHenPossible();
    void AskToPickCards(int n);
    void depositCard(const std::string& cardId, int userId, int special, int order);
    Sequence depositCardDelayed(std::string cardId, int userId, int special, int order, double seconds);
    CardManager* getEntityById(const std::string& id) const;
    void initShowLastCards();
    void ShowLastCards();
    void LastCardsAnimation();
    void RotationAnimation(int mode);
    void CardFromTableToDeck(MessageStruct& m);
    void GetPickedCard(MessageStruct& m);

    // ---- bidding and the Leekha gift ----
    void ev_bid_your_time_to_bid(MessageStruct& m);
    void ev_bid_player_choose_bid(MessageStruct& m);
    void ev_bid_player(MessageStruct& m);
    void ev_bid_end(MessageStruct& m);
    void LeekhaSelected();

    // ---- scores ----
    void ShowScoresText(const std::string& x);
    void SetScoreColor(int seat);
    std::string tbG(bool isPlayerBider) const;
    std::string GetTarneebG() const;
    bool isBestScore(int seat) const;
    void ShowScoresPanel(const std::string& s1);
    void HideScoresPanel();
    void addParticle(Node* parent, Node* effectTemplate);
    Sequence ShowObjectsList(double step);
    void ev_hand_end(MessageStruct& m);

private:
    void FindSceneElements();
    void PlaySound(int n) const;
    void ShowOverlay(const std::string& key, int textColour, int fontSize, double delay, float jump);
    Sequence HideBubbleLater(int seat, double seconds);
    Sequence StartHost();
    int showListSequence = 0;
};

} // namespace kerno
