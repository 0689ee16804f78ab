/*
 * Runs the screen between the menu and a table: it offers a single game against drawn robots and,
 * once the server has accepted the player, a list of rooms to join. Update drives everything frame
 * by frame: the room-request timeout, the periodic request for rooms, panel visibility and at most
 * one lobby message. Buttons and seat toggles only send requests; the move to an online table
 * happens when the room-joined answer arrives. The choice travels to the "Game" scene through
 * shared DataManager and ProfileManager fields, which must be set before GoToScene.
 */
#include "menus/Lobby.h"

#include "base/Config.h"
#include "base/Log.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "platform/sdl/Desktop.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "table/SingleLineUp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Toggle.h"

#include <algorithm>
#include <filesystem>

namespace kerno {

namespace {

using Status = Network::NetworkStatus;

std::string StatusName(Status s) {
    switch (s) {
    case Status::Offline:
        return "Offline";
    case Status::Connected:
        return "Connected";
    case Status::GameToUpdate:
        return "GameToUpdate";
    case Status::ConnectedAuthentificated:
        return "ConnectedAuthentificated";
    }
    // Reached only by a value outside the named states, which is then logged as its number.
    return std::to_string(int(s));
}

// In the player's language (the names are translation keys).
std::string GameName(int code) {
    // A code outside the list takes the nearest name, so -1 gives the first one; the list must not
    // be empty.
    const std::string& name =
        DataManager::gameNames[std::clamp(code, 0, int(DataManager::gameNames.size()) - 1)];
    return MenuText::Tr(name, name);
}

void SetActive(Node* n, bool on) {
    if (n) n->active = on;
}

} // namespace

std::unique_ptr<Scene> Lobby::Make() {
    return MenuScene<Lobby>("Lobby");
}

Lobby::Lobby() {
    // The early return also skips the configuration and the connection, which the registered lobby
    // has already started.
    if (Instance) return; // a live lobby stays the one registered
    Instance = this;
    Config::init();
    Network::ConnectServer();
}

Lobby::~Lobby() {
    // A lobby that was never registered must not clear the pointer to the one that is.
    if (Instance == this) Instance = nullptr;
}

void Lobby::Start() {
    Node& root = *node;
    ProfileManager::ForgetAccountPanels(); // the last scene's panels are gone
    MenuText::TranslateTree(root);
    ProfileManager::init(*root.GetScene());
    Node* canvas = root.FindObjectRecursively("Canvas");
    if (canvas) {
        for (const char* hidden : {"ChangeProfileButton", "ChangePictureButton"})
            SetActive(canvas->FindRecursiveOrNull(hidden), false);
        TitleText = canvas->FindObjectRecursively("TitleText");
        ProfilePanel = canvas->FindObjectRecursively("ProfilePanel");
        SinglePanel = canvas->FindObjectRecursively("SinglePanel");
        CreateRoomPanel = canvas->FindObjectRecursively("CreateRoomPanel");
        NoRooms = canvas->FindRecursiveOrNull("NoRooms");
        MenuText::Set(canvas, "GameVersion", "V" + std::to_string(DataManager::GameVersionClient));
        // Slots are kept in child order, and room i of the server's list is shown in slot i.
        if (Node* list = canvas->FindObjectRecursively("RoomList"))
            for (const auto& slot : list->Children()) GO_RoomList.push_back(slot.get());
        // Missing nodes and nodes without a button are passed over, so a scene may leave out any
        // of these.
        auto on = [canvas](const char* name, std::function<void()> f) {
            Node* n = canvas->FindRecursiveOrNull(name);
            if (n && n->button) n->button->onClick = std::move(f);
        };
        on("SinglePlayButton", [this] { SinglePlayButtonClicked(); });
        on("CreateRoomButton", [this] { OnCreateRoomButtonClicked(); });
        on("QuickPlayButton", [this] { OnQuickPlayButtonClicked(); });
        on("ExitButton", [this] { OnExitButtonClicked(); });
        on("LeaderboardButton", [this] { GoToLeaderboard(); });
        on("RoomListButton", [this] { OnRoomListButtonClicked(); });
    }
    ProfileManager::ShowProfile();
    // Comes after the panel lookup because the faces are drawn on SinglePanel.
    ShowSingleRobots();
    // A room number brought from anywhere but a table is an invitation's (the menu's games clear it).
    invitedRoom = ProfileManager::PreviousScreen == "Game" ? 0 : ProfileManager::room_id;
    DataManager::isSingleMode = false;
    Desktop::SetKeepAwake(true);
    MenuText::Set(TitleText ? TitleText->Parent() : nullptr, TitleText ? TitleText->name : "",
                  GameName(DataManager::typeGame));
    SetActivePanel();
    Log::w("** Lobby Start Network.ConnectionStatus=" + StatusName(Network::ConnectionStatus.load()), 1);
    // Starting at 6 with an interval of 10 puts the first room request a little over 4 seconds
    // after the start; later ones follow about every 10 seconds.
    AvailableRoomsDelay = 6;
}

void Lobby::Update(double dt) {
    if (Scene* s = node->GetScene(); s && s->BackPressed()) OnExitButtonClicked();
    // -1 means no room request is pending. AskForARoom sets 0, time is added here, and the
    // room-joined answer sets -1 again.
    if (IntervalServerWait >= 0) {
        IntervalServerWait += dt;
        // Tested before the warning: with no answer the player is warned from 6 seconds on, and at
        // 10 the connection is dropped and the application asked to quit.
        if (IntervalServerWait >= CreateQuitAfter) {
            Network::DisConnectServer(true);
            Network::ConnectionStatus = Status::Offline;
            if (MenuManager::quitApplication) MenuManager::quitApplication();
            // Ends the countdown, so the quit branch does not run again on the next frame.
            IntervalServerWait = -1;
            return;
        }
        if (IntervalServerWait >= CreateWarnAfter)
            ProfileManager::ShowModalMessage("ConnectionIssueHaveToQuit1", "ConnectionIssueHaveToQuit2",
                                             {1, 0, 0, 1}, 5);
    }
    AvailableRoomsDelay += dt;
    if (AvailableRoomsDelay > RoomListInterval) {
        // Reset even when no request can be sent, so the status is logged once per interval and
        // not on every frame.
        AvailableRoomsDelay = 0;
        if (Network::ConnectionStatus.load() == Status::ConnectedAuthentificated)
            AskAvailableRooms();
        else
            Log::w("** Lobby Update Network.ConnectionStatus=" + StatusName(Network::ConnectionStatus.load()),
                   1);
    }
    // Repeated each frame because the connection status can change without any event reaching the
    // lobby.
    SetActivePanel();
    DoReceivedMessage();
    ProfileManager::Update(dt);
}

void Lobby::SetActivePanel() {
    const Status s = Network::ConnectionStatus.load();
    SetActive(ProfilePanel, true);
    // Relies on the order of the status values: any state above Connected shows the panel, so a
    // new state has to be placed with care.
    SetActive(CreateRoomPanel, s > Status::Connected);
    // While an update is due, the single-play panel, the room slots and the empty note stay as
    // they were.
    if (s == Status::GameToUpdate) return;
    SetActive(SinglePanel, true);
    // Rooms count only for an authenticated player. With 5 slots and 3 rooms, slots 0 to 2 are
    // shown and 3 and 4 hidden; in any other state all are hidden and the empty note appears.
    const std::size_t shown =
        s == Status::ConnectedAuthentificated ? std::min(GO_RoomList.size(), listAvailableRooms.size()) : 0;
    for (std::size_t i = 0; i < GO_RoomList.size(); ++i) {
        if (i < shown)
            RoomShowe(GO_RoomList[i]);
        else
            RoomHide(GO_RoomList[i]);
    }
    SetActive(NoRooms, shown == 0);
}

void Lobby::AskAvailableRooms() {
    // Restarts the interval, so a call from elsewhere also puts off the next periodic request.
    AvailableRoomsDelay = 0;
    const PlayerData& p = ProfileManager::player.profile;
    Log::w("AskAvailableRooms  NickName=" + p.NickName + "  Id= " + std::to_string(p.Id), 1);
    MessageStruct m;
    m.Dest = "L";
    m.CodeMsg = Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS;
    m.i1 = DataManager::typeGame;
    m.i2 = p.Id;
    m.i3 = ProfileManager::room_id;
    Network::SendStrMsg(m.Serialize(), "L");
}

// The first lobby message of the queue, one a frame. Room messages and answers neither the lobby nor
// the profile layer handles are dropped, so none can hold the queue up; unreadable texts and profile
// answers stay for the profile layer's scan.
void Lobby::DoReceivedMessage() {
    const std::vector<std::string> queue = Network::ReceivedMessages();
    // The loop walks a copy while entries leave the live queue, so each removal shifts later
    // indexes by one. After entries 0 and 1 are dropped, the copy's entry 2 is at live index 0.
    std::size_t removed = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        MessageStruct m;
        if (!m.DeSerialize(queue[i])) continue;
        if (m.Dest == "L") {
            Log::w("Lobby - Doieng received Msg:  " + queue[i], 1);
            SetActivePanel();
            // Taken out before it is handled, so the next frame cannot find the same message
            // again.
            Network::RemoveReceivedMessage(i - removed);
            Log::w("Lobby - " + Consts::GetName(m.CodeMsg), 1);
            HandleLobbyMessage(m);
            return;
        }
        if (m.Dest == "F" && ProfileManager::IsProfileCode(m.CodeMsg)) continue;
        Log::w("Lobby: \"" + m.CodeMsg + "\" (" + m.Dest + ") is not for the lobby, dropped", 3);
        Network::RemoveReceivedMessage(i - removed);
        ++removed;
    }
}

void Lobby::HandleLobbyMessage(const MessageStruct& m) {
    if (m.CodeMsg == Consts::EV_LOBY_AVAILABLE_ROOMS) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Cuts at each '|'; the piece after the last one is added below the loop. "a|b|" gives
        // "a", "b" and an empty piece, which is skipped later, so the logged count can exceed the
        // number of rooms.
        for (std::size_t at; (at = m.x.find('|', start)) != std::string::npos; start = at + 1)
            parts.push_back(m.x.substr(start, at - start));
        parts.push_back(m.x.substr(start));
        Log::w("****** Nb Rooms= " + std::to_string(parts.size()), 1);
        listAvailableRooms.clear();
        for (const std::string& part : parts) {
            if (part.empty()) continue;
            PlayerRoomData room;
            // A room text that does not read is left out, and the others still count.
            if (room.DeSerialize(part)) listAvailableRooms.push_back(room);
        }
        // Hiding every slot first removes the seat handlers of the previous list. The used slots
        // are shown again by the next SetActivePanel.
        for (Node* slot : GO_RoomList) RoomHide(slot);
        for (std::size_t i = 0; i < listAvailableRooms.size() && i < GO_RoomList.size(); ++i)
            RoomSetInfo(GO_RoomList[i], listAvailableRooms[i]);
        // Searches the whole list, so an invited room is found even when there are too few slots
        // to show it.
        JoinInvitedRoom();
    } else if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) {
        // Replaces the single-mode parameters that ShowSingleRobots left here. All of these fields
        // are set before the scene change.
        DataManager::GameParam = m.x;
        DataManager::isGameStarted = m.i2 == 1;
        DataManager::isSingleMode = false;
        DataManager::isDoingEvent = false;
        DataManager::Masterplayer_id = m.i3;
        ProfileManager::room_id = m.i1;
        IntervalServerWait = -1;
        ProfileManager::GoToScene("Game");
    }
}

// An open seat of the invited room, else a robot's; asked for once.
void Lobby::JoinInvitedRoom() {
    if (invitedRoom <= 0) return;
    for (const PlayerRoomData& room : listAvailableRooms) {
        // If the invited room is not listed, the loop ends with the invitation kept, and the next
        // list tries again.
        if (room.room_id != invitedRoom) continue;
        int open = 0, robot = 0;
        for (int a = 1; a <= 4; ++a) {
            // Id 0 is an open seat, a negative id a robot, a positive one a person. Ids {12, -3,
            // 0, 0} give open 3 and robot 2, so seat 3 is asked for.
            if (room.PlayerIds[a - 1] == 0 && open == 0) open = a;
            if (room.PlayerIds[a - 1] < 0 && robot == 0) robot = a;
        }
        const int seat = open ? open : robot;
        if (seat == 0) return; // full of people: the invitation waits for a seat
        Log::w("Invitation: joining room " + std::to_string(invitedRoom) + " at seat " + std::to_string(seat),
               1);
        // Cleared before asking, so the next room list does not send a second request.
        invitedRoom = 0;
        // Takes the same way as a click on the seat, which reads the seat number from the end of
        // the name.
        OnRoomSelectionClicked(true, room.room_id, "AvatarCircle" + std::to_string(seat));
        return;
    }
}

void Lobby::RoomSetInfo(Node* slot, const PlayerRoomData& room) {
    if (!slot) return;
    Log::w("RoomSetInfo Initialize room  no " + std::to_string(room.room_id) + "..." + slot->name, 1);
    MenuText::Set(slot, "GameNameText", GameName(room.typeGame));
    Node* group = slot->find_or_null("AvatarsGroup");
    if (!group) return;
    Scene* scene = node->GetScene();
    for (int a = 0; a < 4; ++a) {
        // Each avatar is filled by its own sequence, run by the scene with the slot's avatar group
        // as its node.
        if (scene)
            scene->sequences.Start(
                ProfileManager::RoomSetAvatar(group, room.room_id, a + 1, room.PlayerIds[a],
                                              room.Nicknames[a], room.typeGame, room.scores[a],
                                              room.TypeAvatars[a], float(room.GradeLevels[a]),
                                              room.AvatarNames[a], room.CountryCodes[a], ""),
                group);
        Node* toggle = group->find_or_null("AvatarCircle" + std::to_string(a + 1));
        if (!toggle || !toggle->toggle) continue;
        // Ids below 1 are open seats and robots, and both can be asked for; a person's seat gets
        // no handler.
        if (room.PlayerIds[a] < 1) {
            // Copied by value because the next room list replaces the room this reference points
            // to.
            const int roomId = room.room_id;
            const std::string name = toggle->name;
            toggle->toggle->onValueChanged = [this, roomId, name](bool on) {
                OnRoomSelectionClicked(on, roomId, name);
            };
        } else {
            toggle->toggle->onValueChanged = nullptr;
        }
    }
}

void Lobby::RoomHide(Node* slot) {
    if (!slot) return;
    // Handlers are dropped along with the visibility; RoomSetInfo is what sets them again.
    slot->active = false;
    Node* group = slot->find_or_null("AvatarsGroup");
    for (int a = 1; group && a <= 4; ++a)
        if (Node* t = group->find_or_null("AvatarCircle" + std::to_string(a)); t && t->toggle)
            t->toggle->onValueChanged = nullptr;
}

void Lobby::RoomShowe(Node* slot) {
    if (slot) slot->active = true;
}

void Lobby::OnRoomSelectionClicked(bool on, int roomId, const std::string& name) {
    // The toggle also reports being switched off, which must not send a request.
    if (!on) return;
    // The last character is the seat: "AvatarCircle3" gives '3' - '0' = 3. An empty name gives 0,
    // and anything outside 1 to 4 is refused.
    int seat = name.empty() ? 0 : name.back() - '0';
    if (seat < 1 || seat > 4) return;
    Log::w("OnRoomSelectionClicked isOn=" + std::string(on ? "True" : "False") + "   RoomId=" +
               std::to_string(roomId) + "   ObjectName=" + name + "  NoAvatar = " + std::to_string(seat),
           1);
    MessageStruct m;
    m.Dest = "L";
    m.CodeMsg = Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM;
    m.i1 = ProfileManager::player.profile.Id;
    m.i2 = roomId;
    m.i3 = seat;
    m.s1 = "";
    Network::SendStrMsg(m.Serialize(), "L");
}

void Lobby::OnCreateRoomButtonClicked() {
    Log::w("OnCreateRoomButtonClicked ...", 1);
    AskForARoom(Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
    // The creator counts as master from the click on; the room-joined answer then sets the master
    // the server names.
    DataManager::Masterplayer_id = ProfileManager::player.profile.Id;
}

void Lobby::OnQuickPlayButtonClicked() {
    Log::w("OnQuickPlayButtonClicked ...", 1);
    // The server seats the player in the open room of this game with the most people waiting, or
    // makes one; "LRJ" names the room and its master either way.
    AskForARoom(Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY);
}

void Lobby::AskForARoom(const std::string& code) {
    // Without an authenticated connection nothing is sent and no countdown starts.
    if (Network::ConnectionStatus.load() != Status::ConnectedAuthentificated) return;
    ProfileManager::ShowModalMessage("PleaseWaitGameToStart", "", ProfileManager::bleuNuit, 10);
    const int id = ProfileManager::player.profile.Id;
    MessageStruct m;
    m.Dest = "L";
    m.CodeMsg = code;
    m.PlayerSender = id;
    m.PlayerTarget = -99;
    m.i1 = DataManager::typeGame;
    m.i2 = id;
    Network::SendMsg(m);
    // Starts the countdown in Update; only a room-joined answer stops it before the warning and
    // the quit.
    IntervalServerWait = 0;
}

void Lobby::ShowSingleRobots() {
    const PlayerData me = SingleLineUp::Local();
    const SingleLineUp::Robots robots = SingleLineUp::Draw(me);
    // Stored at once, so a single game is played with the same robots whose faces are shown here.
    // This happens even when the panel is missing.
    DataManager::GameParam = SingleLineUp::ToParam(robots, me, DataManager::typeGame);
    for (int i = 0; i < 3; ++i) {
        Node* slot = SinglePanel ? SinglePanel->FindRecursiveOrNull("R" + std::to_string(i)) : nullptr;
        Node* face = slot ? slot->find_or_null("Face") : nullptr;
        // Only the bare file name is kept: "Tom.png" becomes the sprite "Robot/Tom".
        if (face && face->image)
            face->image->sprite =
                "Robot/" + std::filesystem::path(robots[i].PlayerAvatarFileName).stem().string();
    }
}

// The robots and the game are already in GameParam from ShowSingleRobots. Room 0 keeps an earlier
// online room number from being carried along.
void Lobby::SinglePlayButtonClicked() {
    Log::w("SinglePlay ...", 1);
    DataManager::isSingleMode = true;
    ProfileManager::room_id = 0;
    ProfileManager::GoToScene("Game");
}

void Lobby::GoToLeaderboard() {
    // The ranking comes from the server, so without a connection the click does nothing.
    if (Network::isConnected()) ProfileManager::GoToScene("Leaderboard");
}

// Also called by Update for the back key. It changes the scene without closing the connection
// itself.
void Lobby::OnExitButtonClicked() {
    Log::w("OnExitButtonClicked ...", 1);
    ProfileManager::GoToScene("Menu");
}

// Closes the connection but stays on this scene.
void Lobby::OnBackButtonClicked() {
    Log::w("OnBackButtonClicked ...", 1);
    Network::DisConnectServer(true);
}

void Lobby::OnRoomListButtonClicked() {
    Log::w("OnRoomListButtonClicked ...", 1);
    // Redraws from the last list received; no new one is asked for.
    SetActivePanel();
}

void Lobby::OnLeaveGameButtonClicked() {
    Log::w("OnLeaveGameButtonClicked ...", 1);
}

void Lobby::OnStartGameButtonClicked() {
    Log::w("OnStartGameButtonClicked ...", 1);
}

} // namespace kerno
