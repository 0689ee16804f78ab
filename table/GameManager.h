#pragma once

#include "protocol/MessageStruct.h"
#include "protocol/PlayerRoomData.h"
#include "table/TableHost.h"
#include "ui/NodeRef.h"
#include "ui/Sequence.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

class Bid;
class Deck;
class MenuBar;
class Node;
class PlayerHand;
class Scene;
class SrvRoom;
class TablePlay;

// The controller of the game table: drains the room's messages every frame, hands them to the table's
// handlers, and sends the local player's actions back. In single mode it owns the local room.
class GameManager : public TableHost {
public:
    static inline GameManager* Instance = nullptr;

    // The table's scene; its tweens and sequences carry every animation.
    Scene& scene;
    Node* Canvas = nullptr;

    // ---- the table's parts ----
    std::unique_ptr<Deck> deck;
    std::unique_ptr<Bid> bid;
    std::unique_ptr<TablePlay> play;
    std::unique_ptr<MenuBar> menuBar;

    // ---- controller ----
    std::unique_ptr<SrvRoom> srvRoom;
    PlayerRoomData RoomPlayers;
    std::array<int, 4> UserId = {-1, -2, -3, -4};
    std::array<std::string, 4> NickNames, IpPorts;
    std::array<int, 4> RoomPlayerIndex = {0, 1, 2, 3};
    int LocalPlayerIndex = 3;
    bool isAmMaster = true;
    int lastReceivedMsg = 0;
    bool isInPauseMode = false;
    bool is_Player4Active = true;
    bool isGameOver = false;
    std::string LogText;
    // Told of every room and player message after it was handled (the headless demo prints the play).
    std::function<void(const MessageStruct&)> onEvent;

    // ---- scene references ----
    Node* GO_StartGamePanel = nullptr;
    Node* GO_NetworkStatus = nullptr;
    std::array<Node*, 4> GO_Arrows{};
    Node* CashMonyText = nullptr;
    Node* GO_LeaveDialog = nullptr;
    Node* GO_LogPanel = nullptr;
    Node* GO_LogText = nullptr;
    std::array<Node*, 4> GO_Scores{};
    Node* GO_GameName = nullptr;
    Node* GO_ScoreEnd = nullptr;
    Node* GO_HandNo = nullptr;
    Node* GO_ScoresPanel = nullptr;
    Node* GO_WinEffect = nullptr;
    Node* GO_LoseEffect = nullptr;
    std::array<Node*, 4> GO_MSG{};
    Node* GO_CardHint = nullptr; // "CardHint": the short hint above the local hand, with "Text"
    Node* GO_AutoButton = nullptr;
    Node* GO_AutoButton_off = nullptr;

    // ---- scores ----
    std::array<int, 4> scoreBID{};
    std::array<int, 4> scoreHand{};
    std::array<int, 4> bidPlayer = {-1, -1, -1, -1};
    std::array<std::string, 4> scoreBest = {"N", "N", "N", "N"};
    std::array<std::string, 4> BidWarnning = {"N", "N", "N", "N"};
    int bidderUserId = 0;
    int handNo = 0;
    int trickNo = 0;
    // UI elements waiting to be shown one after another by the show-list sequence.
    // Held weakly: a table left while its panel was still appearing leaves entries of a scene that is gone.
    static inline std::vector<NodeRef> ObjectsListToShow;

    // At creation: settings, translations, log.
    explicit GameManager(Scene& scene);
    ~GameManager() override;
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
    void PlayButton();
    void NextRound();
    void onPauseButtonClicked();
    void AskToChangePlayerActive();
    void SetPlayer4Active(bool v);
    void ShowLeaveDialog();
    void GoToLobby();
    void GoToMenu();
    void ToMainMenu();
    void GoToHelp();
    void ShowArrow(int n);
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

    // ---- what the table's parts ask of the controller ----
    bool LocalPlaysHimself() override { return is_Player4Active; }
    int RoomId() override;
    void setHandTrickNo(int hand, int trick) override;
    void HideScoresPanel() override;
    void HideLeaveDialog() override;
    void ShowStartGamePanel() override;
    void ShowPlayerMsg(int seat, const std::string& text, double seconds) override;
    void ShowHint(const std::string& text) override;
    Node* ScoreLabel(int seatIndex) override;
    int ScoreBid(int seatIndex) override { return scoreBID[seatIndex & 3]; }
    int BidOf(int seatIndex) override { return bidPlayer[seatIndex & 3]; }
    void ShowPanel(Node* panel, bool show) override;
    void SetTimer(Node* timer, double seconds) override;
    void FlottingText(const std::string& text, int color, Vec3 from, Vec3 to, int fontSize,
                      int delay) override;
    void FlottingGO(const Node* templ, const Node* particles, int particleSound, Vec3 from, Vec3 to,
                    int delay) override;

    // ---- scores ----
    void ShowScoresText(const std::string& x) override;
    void SetScoreColor(int seat);
    std::string tbG(bool isPlayerBider) const;
    // "     Score: " and the game score of seat index k, in the player's language.
    std::string ScoreText(int k) const;
    std::string HandSummary() const;
    void AnnounceBidWinner() override;
    std::string GetTarneebG() const;
    bool isBestScore(int seat) const;
    void ShowScoresPanel(const std::string& s1);
    void addParticle(Node* parent, Node* effectTemplate);
    Sequence ShowObjectsList(double step);
    void ev_hand_end(MessageStruct& m);

private:
    void FindSceneElements();
    void AddTimers(Node& n);
    void TranslateLabels(Node& n);
    void MakeEffect(Node* effect, bool win);
    void BindButtons();
    void PlaySound(int n) const;
    // Shows a panel's "Text" child for some seconds; a newer text keeps the panel for its own time.
    void ShowForAWhile(Node* panel, const std::string& text, double seconds);
    Sequence HideLater(Node* panel, double seconds);
    Sequence StartHost();
    int showListSequence = 0;
    bool countGameStart = true;
    // This table's start ("GS") went to the room: the room starts a game once, later new games
    // follow by themselves.
    bool startSent = false;
};

} // namespace kerno
