/*
 * Runs the lobby screen against messages put in by hand and checks what it shows, what it sends
 * and what it leaves for the table. The connection state decides which panels are open and whether
 * a request may go out. A room list goes from the received message into listAvailableRooms and
 * from there into the four slots. A room joined puts its number, parameters and master into
 * ProfileManager and DataManager and then switches to "Game". Time passes only through Frames, a
 * tenth of a second each by default, so a frame count is also a moment in time.
 */
#include "menus/Lobby.h"

#include "protocol/Consts.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "tests/menus/MenusFixture.h"
#include "ui/Image.h"
#include "ui/Toggle.h"

#include <filesystem>
#include <set>

namespace kerno {

namespace {

using Status = Network::NetworkStatus;

// A room of the given game: seat 1 a person (id 500 + room), the others open or robots.
std::string Room(int id, int game = 0) {
    // Robots have negative ids and an open seat has id 0. Room(1) puts person 501, "Player1", in
    // the first seat; the four numbers at the end are the scores by seat.
    PlayerData person, robot2, open3, robot4;
    person.Id = 500 + id;
    person.NickName = "Player" + std::to_string(id);
    person.PlayerCountryCode = "FR";
    robot2.Id = -2;
    robot2.NickName = "Auto 2";
    open3.Id = 0;
    robot4.Id = -4;
    robot4.NickName = "Auto 4";
    return PlayerRoomData::Serialize(id, game, person, robot2, open3, robot4, {12, 0, 3, 7});
}

std::string Rooms(int n) {
    std::string x;
    // The separator goes between rooms only, with none at the end; a test that wants a trailing
    // one adds it.
    for (int i = 1; i <= n; ++i) x += (i > 1 ? "|" : "") + Room(i);
    return x;
}

} // namespace

class LobbyTest : public MenusFixture {
protected:
    LobbyTest() {
        ProfileManager::isProfileReady = true;
        ProfileManager::player.profile.Id = 42;
        ProfileManager::player.profile.NickName = "Layla";
    }
    Lobby& lobby() { return *Lobby::Instance; }
    // Counts the visible slots, whereas listAvailableRooms may hold more rooms than there are
    // slots.
    int SlotsShown() {
        int n = 0;
        for (Node* slot : lobby().GO_RoomList) n += slot->active ? 1 : 0;
        return n;
    }
};

TEST_F(LobbyTest, PanelsFollowTheConnectionState) {
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Open(Lobby::Make());
    ASSERT_EQ(lobby().GO_RoomList.size(), 4u);
    Receive("L", Consts::EV_LOBY_AVAILABLE_ROOMS, 0, "", "", Rooms(2));
    Frames(1);
    // The rows depend on their order. GameToUpdate leaves the slots alone, so it shows 2 after a
    // logged-in state and 0 after Connected. In the last row both rooms return without a new
    // message: the list was kept while its slots were hidden.
    const struct {
        Status status;
        bool create;
        int slots;
    } cases[] = {{Status::ConnectedAuthentificated, true, 2},
                 {Status::GameToUpdate, true, 2}, // slots are left as they were
                 {Status::Connected, false, 0},
                 {Status::GameToUpdate, true, 0},
                 {Status::Offline, false, 0},
                 {Status::ConnectedAuthentificated, true, 2}};
    for (const auto& c : cases) {
        Network::ConnectionStatus = c.status;
        Frames(1);
        EXPECT_TRUE(Shown("ProfilePanel"));
        EXPECT_TRUE(Shown("SinglePanel"));
        EXPECT_EQ(Shown("CreateRoomPanel"), c.create) << int(c.status);
        EXPECT_EQ(SlotsShown(), c.slots) << int(c.status);
    }
    EXPECT_FALSE(Shown("ChangeProfileButton"));
    EXPECT_FALSE(Shown("ChangePictureButton"));
    EXPECT_FALSE(DataManager::isSingleMode);
}

TEST_F(LobbyTest, RoomListFillsTheSlotsInServerOrderAndFreeSeatsAskToJoin) {
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    DataManager::typeGame = 1;
    Open(Lobby::Make());
    EXPECT_EQ(TextOf(Find("Canvas"), "TitleText"), "Tarneeb");
    // Five rooms and a closing separator: the empty piece after it must not count as a sixth room.
    Receive("L", Consts::EV_LOBY_AVAILABLE_ROOMS, 0, "", "", Rooms(5) + "|");
    Frames(2);
    EXPECT_EQ(lobby().listAvailableRooms.size(), 5u);
    EXPECT_EQ(SlotsShown(), 4) << "as many rooms as slots";
    Node* first = lobby().GO_RoomList[0];
    // The slot names the room's own game, 0, and not the lobby's game 1 shown in the title.
    EXPECT_EQ(TextOf(first, "GameNameText"), "400");
    Node* group = first->find_or_null("AvatarsGroup");
    EXPECT_EQ(TextOf(group, "AvatarCircle1/NickName"), "Player1");
    EXPECT_TRUE(group->find_or_null("AvatarCircle1/Avatar/Image")->active);
    EXPECT_TRUE(group->find_or_null("AvatarCircle3/Avatar/Join")->active) << "an open seat shows Join";
    EXPECT_TRUE(group->find_or_null("AvatarCircle2/Flag_AI")->active) << "a robot shows its badge";
    // Seat 4 shows the fourth of the scores given to Room.
    EXPECT_EQ(TextOf(group, "AvatarCircle4/ScoreBare/Value"), "Score: 7");

    // A free seat switched on asks to join; off, or a person's seat, sends nothing.
    Node* robotSeat = group->find_or_null("AvatarCircle4");
    Toggle::Set(*robotSeat, true);
    Toggle::Set(*robotSeat, false);
    Toggle::Set(*group->find_or_null("AvatarCircle1"), true);
    auto joins = SentWith(Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].i1, 42);
    // The request names the player in i1, the room in i2 and the seat in i3, counted from 1. The
    // seat of robot 4 counts as free.
    EXPECT_EQ(joins[0].i2, 1);
    EXPECT_EQ(joins[0].i3, 4);
    EXPECT_EQ(joins[0].Dest, "L");

    // An empty list clears every slot.
    Receive("L", Consts::EV_LOBY_AVAILABLE_ROOMS, 0, "", "", "");
    Frames(1);
    EXPECT_EQ(SlotsShown(), 0);
}

TEST_F(LobbyTest, RoomListRequestsGoOutFourSecondsInThenEveryTenOnlyWhenLoggedIn) {
    Network::ConnectionStatus = Status::Connected;
    Open(Lobby::Make());
    Frames(45); // 4.5 s: the check at 4.1 s found no log-in
    EXPECT_TRUE(SentWith(Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS).empty());
    // Logging in just after a check does not bring the next one forward: it stays due ten seconds
    // after the one at 4.1 s.
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    ProfileManager::room_id = 31;
    Frames(95); // 14.0 s: the next check is due after 14.1 s
    EXPECT_TRUE(SentWith(Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS).empty());
    // Two more frames reach 14.2 s, past the check at 14.1 s, and exactly one request has gone
    // out.
    Frames(2);
    auto asks = SentWith(Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].i2, 42);
    EXPECT_EQ(asks[0].i3, 31) << "a room remembered from a link is reported";
}

TEST_F(LobbyTest, RoomJoinedOpensTheTableWithTheServersParameters) {
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Open(Lobby::Make());
    // A profile message at the head stays for the profile layer; the lobby takes the next frame's head.
    Receive("F", Consts::EV_CHAT_GET_NB, 3);
    // Carries the room number, the parameter text for the table, 1 for a game already started and
    // the master's id.
    Receive("L", Consts::EV_LOBY_ROOM_JOINED, 88, "", "", "param-text", 1, 42);
    Frames(2);
    EXPECT_EQ(switches, std::vector<std::string>{"Game"});
    EXPECT_EQ(ProfileManager::room_id, 88);
    EXPECT_EQ(DataManager::GameParam, "param-text");
    EXPECT_TRUE(DataManager::isGameStarted);
    EXPECT_EQ(DataManager::Masterplayer_id, 42);
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

// Room messages and answers the lobby does not handle never hold up the queue: they are dropped, and
// the room joined behind them opens the table in the same frame.
TEST_F(LobbyTest, MessagesNotForTheLobbyDoNotJamTheQueue) {
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Open(Lobby::Make());
    Receive("R", Consts::EV_CARD_DISTRIBUTION, 1);
    Receive("P", Consts::EV_PLAYER_PLAY_CARD, 2);
    Receive("F", Consts::EV_LEADERBOARD_RESPONSE, 3);
    Receive("L", Consts::EV_LOBY_ROOM_JOINED, 88, "", "", "param-text", 1, 42);
    Frames(1);
    EXPECT_EQ(switches, std::vector<std::string>{"Game"});
    EXPECT_EQ(ProfileManager::room_id, 88);
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

TEST_F(LobbyTest, RoomCreationWarnsAtSixSecondsAndQuitsAtTen) {
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Open(Lobby::Make());
    Click("CreateRoomButton");
    auto creates = SentWith(Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].i2, 42);
    EXPECT_EQ(DataManager::Masterplayer_id, 42);
    EXPECT_TRUE(Shown("ModalMessage"));
    // 6.1 s after the click, just past the warning; the 40 frames further down bring it to 10.1 s,
    // just past the limit.
    Frames(61);
    EXPECT_EQ(TextOf(Find("ModalMessage"), "Text1"), I18n::Translate("ConnectionIssueHaveToQuit1"));
    EXPECT_EQ(quits, 0);
    Frames(40);
    EXPECT_EQ(quits, 1);
    // Giving up also closes the connection, so the second half of the test has to set the state
    // again.
    EXPECT_FALSE(Network::isConnected());

    // An answer in time ends the wait.
    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Click("CreateRoomButton");
    Frames(30);
    Receive("L", Consts::EV_LOBY_ROOM_JOINED, 90);
    // Runs to 13 s after the click, well past the limit, and the count of quits stays at 1: the
    // answer at 3 s stopped the wait.
    Frames(100);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(switches, std::vector<std::string>{"Game"});
}

TEST_F(LobbyTest, QuickPlayAsksForAnyRoomOfTheGameAndTheAnswerSeatsThePlayer) {
    DataManager::typeGame = 1;
    Network::ConnectionStatus = Status::Connected; // not logged in: nothing is asked
    Open(Lobby::Make());
    // Called directly and not through the button, so the log-in check is shown to sit in the
    // method itself.
    lobby().OnQuickPlayButtonClicked();
    EXPECT_TRUE(SentWith(Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY).empty());

    Network::ConnectionStatus = Status::ConnectedAuthentificated;
    Click("QuickPlayButton");
    auto asks = SentWith(Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].Dest, "L");
    // i1 is the game wanted and i2 the player; no room is named, since the server picks one.
    EXPECT_EQ(asks[0].i1, 1);
    EXPECT_EQ(asks[0].i2, 42);
    // Room traffic left from a table is dropped instead of holding the answer back.
    Receive("R", Consts::EV_PLAYER_PLAY_CARD);
    Receive("L", Consts::EV_LOBY_ROOM_JOINED, 93, "", "", "param", 0, 17);
    Frames(3);
    EXPECT_EQ(switches, std::vector<std::string>{"Game"});
    EXPECT_EQ(ProfileManager::room_id, 93);
    EXPECT_EQ(DataManager::Masterplayer_id, 17) << "the room's master, as the server names him";
}

TEST_F(LobbyTest, SinglePlayAndExit) {
    Open(Lobby::Make());
    // A room left over from earlier must not follow the player into a single game, so the button
    // resets it to 0.
    ProfileManager::room_id = 5;
    Click("SinglePlayButton");
    EXPECT_TRUE(DataManager::isSingleMode);
    EXPECT_EQ(ProfileManager::room_id, 0);
    Click("ExitButton");
    EXPECT_EQ(switches, (std::vector<std::string>{"Game", "Menu"}));
    EXPECT_TRUE(SentWith(Consts::EV_PROFILE_SCENE_NAME).empty()) << "offline: no scene names";
}

// The three faces on the single-play panel are the robots then met at the table, every time.
TEST_F(LobbyTest, SinglePlayFacesAreTheRobotsMetAtTheTable) {
    // Several visits in a row show that faces and robots agree each time and not by one lucky
    // draw.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        DataManager::typeGame = 1;
        Open(Lobby::Make());
        // The faces are copied before the table is opened, because opening it replaces the lobby's
        // scene.
        std::vector<std::string> faces;
        for (int i = 0; i < 3; ++i)
            faces.push_back(Find("SinglePanel")
                                ->FindRecursiveOrNull("R" + std::to_string(i))
                                ->find_or_null("Face")
                                ->image->sprite);
        Click("SinglePlayButton");
        Open(GameTable::Make());
        GameManager* table = GameTable::Of(*scene);
        ASSERT_NE(table, nullptr);
        // The player's name is in the set from the start, so four entries at the end mean three
        // robots that differ from each other and from her.
        std::set<std::string> names{"Layla"};
        for (int i = 0; i < 3; ++i) {
            // The table stores an avatar as a file name, the lobby as a sprite name. Dropping
            // folder and extension and putting "Robot/" in front makes the two comparable.
            EXPECT_EQ("Robot/" + std::filesystem::path(table->RoomPlayers.AvatarNames[i]).stem().string(),
                      faces[i]);
            names.insert(table->RoomPlayers.Nicknames[i]);
        }
        EXPECT_EQ(names.size(), 4u) << "four distinct names at the table";
    }
}

} // namespace kerno
