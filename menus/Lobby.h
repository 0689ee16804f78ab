#pragma once

#include "protocol/MessageStruct.h"
#include "protocol/PlayerRoomData.h"
#include "ui/Behaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The "Lobby" scene: single play, and online the open rooms of the chosen game, a new room, a free seat.
class Lobby : public Behaviour {
public:
    static inline Lobby* Instance = nullptr;
    static constexpr double RoomListInterval = 10, CreateWarnAfter = 6, CreateQuitAfter = 10;

    Node* TitleText = nullptr;
    Node* ProfilePanel = nullptr;
    Node* SinglePanel = nullptr;
    Node* CreateRoomPanel = nullptr;
    Node* NoRooms = nullptr; // the note shown while no room is listed
    std::vector<Node*> GO_RoomList;
    std::vector<PlayerRoomData> listAvailableRooms;
    double AvailableRoomsDelay = 19.5;
    double IntervalServerWait = -1;

    static std::unique_ptr<Scene> Make();

    Lobby();
    ~Lobby() override;
    void Start() override;
    void Update(double dt) override;

    void SetActivePanel();
    void AskAvailableRooms();
    void DoReceivedMessage();
    void RoomSetInfo(Node* slot, const PlayerRoomData& room);
    void RoomHide(Node* slot);
    void RoomShowe(Node* slot);
    void OnRoomSelectionClicked(bool on, int roomId, const std::string& name);
    void OnCreateRoomButtonClicked();
    void OnQuickPlayButtonClicked();
    // Asks for a room ("LCACR" or "LCAQP") and waits for "LRJ" as long as a creation may take.
    void AskForARoom(const std::string& code);
    void SinglePlayButtonClicked();
    // Draws the robots of a single-mode table and shows their faces on the single-play panel.
    void ShowSingleRobots();
    void GoToLeaderboard();
    void OnExitButtonClicked();
    void OnBackButtonClicked();
    void OnRoomListButtonClicked();
    void OnLeaveGameButtonClicked();
    void OnStartGameButtonClicked();

private:
    void HandleLobbyMessage(const MessageStruct& m);
};

} // namespace kerno
