/*
 * Checks how a player's statistics, companions, scene changes and pictures are kept, and which
 * messages they cause. The classes under test hold their state in statics, so the fixture resets
 * what it relies on before each test and installs a transport that records messages where a server
 * would be. Tests set the game type, the mode or the connection status first, then call the
 * profile code and compare both the stored result and the recorded messages. The picture tests
 * also create files on disk, since whether a file exists decides what is shown.
 */
#include "profile/ProfileManager.h"

#include "base/Config.h"
#include "net/Network.h"
#include "net/Transport.h"
#include "profile/PictureManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "tests/base/TempDataDir.h"
#include "ui/Image.h"
#include "ui/Node.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace kerno {
namespace {

// Sends nothing: each structured message is kept in order for the test to inspect, and string
// messages are dropped.
struct Capture : Transport {
    std::vector<MessageStruct> sent;
    bool StartClient() override { return false; }
    void SendStrMsg(const std::string&) override {}
    void SendMsg(const MessageStruct& m) override { sent.push_back(m); }
};

class Profile : public ::testing::Test {
protected:
    TempDataDir data;
    // Shared with Network, so the test can still read what was sent through its own pointer.
    std::shared_ptr<Capture> server = std::make_shared<Capture>();

    void SetUp() override {
        // Statics outlive a test, so leftovers from an earlier one would otherwise add to the
        // counts. Id 42 is also the player's own id in the test of players met.
        ProfileManager::player = SrvPlayer{};
        ProfileManager::player.profile.Id = 42;
        ProfileManager::player.profile.NickName = "Nour";
        ProfileManager::playerStats.clear();
        Network::SetTransport(Network::NETWORK_TCP, server);
    }
    // Puts back the offline, single-player state and drops the recorder, so later tests do not
    // send into it.
    void TearDown() override {
        Network::SetTransport(Network::NETWORK_TCP, nullptr);
        Network::ConnectionStatus = Network::NetworkStatus::Offline;
        DataManager::isSingleMode = true;
    }
};

struct StatsCase {
    int game;
    bool single;
    int position;
    bool partnerOfWinner;
    int points;
    int won;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case in
// words, not raw bytes.
void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << "game " << c.game << (c.single ? " single" : " online") << ", place " << c.position
        << (c.partnerOfWinner ? ", partner of the winner" : "") << " -> " << c.points << " points, " << c.won
        << " won";
}

// Profile already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class GameEnd : public Profile, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(GameEnd, PointsAndWinsByPlace) {
    const StatsCase& c = GetParam();
    DataManager::typeGame = c.game;
    DataManager::isSingleMode = c.single;
    // The first argument is false for a finished game and true for one just started. The game type
    // and mode must be set before the call, as they take part in the scoring.
    EXPECT_EQ(ProfileManager::AddGameStats(false, c.position, c.partnerOfWinner), c.points);
    GameStats s = ProfileManager::GetGameStats();
    EXPECT_EQ(s.PlayerScore, c.points);
    EXPECT_EQ(s.gamesWon, c.won);
    EXPECT_EQ(s.gamesLost, 0);
    // Stops here if nothing was sent, because back() on an empty vector is undefined.
    ASSERT_FALSE(server->sent.empty());
    EXPECT_EQ(server->sent.back().CodeMsg, Consts::EV_PROFILE_SAVE_STAT);
    EXPECT_EQ(server->sent.back().i2, c.points);
}

// First place is worth 5 points online and 3 in single mode. A winner's partner in second place
// also gets the win, with 4 or 2 points; second place without that gets 2 online and no win. Place
// 0 scores nothing.
INSTANTIATE_TEST_SUITE_P(
    Places, GameEnd,
    ::testing::Values(StatsCase{2, false, 1, false, 5, 1}, StatsCase{2, true, 1, false, 3, 1},
                      StatsCase{1, false, 2, true, 4, 1}, StatsCase{0, true, 2, true, 2, 1},
                      StatsCase{2, false, 2, false, 2, 0}, StatsCase{1, false, 3, true, 2, 0},
                      StatsCase{1, false, 3, false, 1, 0}, StatsCase{1, false, 4, true, 1, 0},
                      StatsCase{1, false, 4, false, 0, 0}, StatsCase{1, false, 0, false, 0, 0}));

TEST_F(Profile, GamesStartedAreCountedPerGameAndStored) {
    DataManager::typeGame = 6;
    ProfileManager::AddGameStats(true, 0, false);
    ProfileManager::AddGameStats(true, 0, false);
    DataManager::typeGame = 1;
    ProfileManager::AddGameStats(true, 0, false);
    // The count of 2 for game 6 must not include the one started as game 1.
    DataManager::typeGame = 6;
    EXPECT_EQ(ProfileManager::GetGameStats().gamesCount, 2);
    // Emptying the memory copy makes the second check depend on what was stored.
    ProfileManager::playerStats.clear();
    ProfileManager::LoadProfile();
    EXPECT_EQ(ProfileManager::GetGameStats().gamesCount, 2);
    EXPECT_EQ(ProfileManager::player.profile.NickName, "Nour");
    EXPECT_TRUE(ProfileManager::isProfileReady);
}

TEST_F(Profile, PlayersMetAreKeptOnceInOrder) {
    ProfileManager::ResetListPlayedWith();
    // Only 7 and 9 remain: -2 and 0 are not player ids, 42 is the player, and the repeats are
    // ignored.
    for (int id : {7, -2, 9, 7, 42, 0, 9}) ProfileManager::AddToListPlayedWith(id);
    EXPECT_EQ(Config::GetString("PlayedWith"), "7,9");
    // The unreadable entry "x" is skipped, and 3 is already listed, so 3 and 5 come back.
    Config::Set("PlayedWith", "3,x,5");
    ProfileManager::AddToListPlayedWith(3);
    EXPECT_EQ(ProfileManager::GetListPlayedWith(), (std::vector<int>{3, 5}));
}

TEST_F(Profile, SceneNameGoesOnlyToAnAuthenticatedServer) {
    std::vector<std::string> loaded;
    // All three scenes must load, whether or not the server is told.
    ProfileManager::loadScene = [&](const std::string& name) { loaded.push_back(name); };
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    ProfileManager::GoToScene("Lobby");
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    DataManager::isSingleMode = true;
    // "Lobby" comes before authentication and "Game" in single mode, so neither is sent; "Menu" is
    // sent even in single mode.
    ProfileManager::GoToScene("Game");
    ProfileManager::GoToScene("Menu");
    ASSERT_EQ(server->sent.size(), 1u);
    EXPECT_EQ(server->sent[0].CodeMsg, Consts::EV_PROFILE_SCENE_NAME);
    EXPECT_EQ(server->sent[0].s1, "Menu");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Lobby", "Game", "Menu"}));
    // The callback captures a local vector by reference and must not outlive this test.
    ProfileManager::loadScene = nullptr;
}

TEST_F(Profile, PlayerColours) {
    EXPECT_EQ(ProfileManager::GetPlayerColor(-3).r, 0.f);
    EXPECT_EQ(ProfileManager::GetPlayerColor(-2).b, 1.f);
    EXPECT_EQ(ProfileManager::GetPlayerColor(-1).g, 1.f);
    EXPECT_EQ(ProfileManager::GetPlayerColor(-1).r, 0.f);
    EXPECT_EQ(ProfileManager::GetPlayerColor(12).r, 1.f);
}

TEST_F(Profile, OfflineRobotsShowTheirBuiltInPicture) {
    Node image("Image");
    PictureManager* pm = image.Add<PictureManager>();
    PictureManager::BuiltInFolder = data.path / "images";
    std::filesystem::create_directories(data.path / "images" / "Robot");
    // Placeholder text is enough, because the test compares the chosen sprite path and decodes
    // nothing.
    std::ofstream(data.path / "images" / "Robot" / "MR004.jpg") << "jpg";
    pm->SetPicture("Robot", "MR004.jpg");
    EXPECT_EQ(image.image->sprite, "Robot/MR004.jpg");
    pm->SetPicture("Robot", "MR077.jpg"); // no such robot: the common robot picture, else a drawn face
    EXPECT_TRUE(image.Child("RobotFace"));
    std::ofstream(data.path / "images" / "Auto.png") << "png";
    pm->SetPicture("Robot", "MR077.jpg");
    EXPECT_EQ(image.image->sprite, "Auto.png");
    pm->SetPicture("Pictures", "P_3"); // a person's photo never falls back to a robot
    EXPECT_FALSE(pm->isDone);
    // This static must not go on pointing into the temporary folder after the test.
    PictureManager::BuiltInFolder = "assets/images";
}

TEST_F(Profile, MissingPictureIsAskedOnceThenShownWhenItArrives) {
    Node image("Image");
    PictureManager* pm = image.Add<PictureManager>();
    // Clears the static record of earlier requests, which could otherwise suppress the one
    // expected here.
    PictureManager::ListServerAsked.clear();
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    pm->SetPicture("Pictures", "P_7");
    // Both updates retry while the file is absent, yet only one request may be sent.
    pm->Update(0.3);
    pm->Update(0.3);
    EXPECT_FALSE(pm->isDone);
    ASSERT_EQ(server->sent.size(), 1u);
    EXPECT_EQ(server->sent[0].CodeMsg, Consts::EV_PROFILE_ASK_FOR_PICTURE);
    EXPECT_EQ(server->sent[0].s2, "P_7");
    // The file arrives: the next retry shows it.
    std::filesystem::create_directories(PictureManager::PicturePath("Pictures", "P_7").parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next Update looks for it.
    std::ofstream(PictureManager::PicturePath("Pictures", "P_7")) << "png";
    pm->Update(0.3);
    EXPECT_TRUE(pm->isDone);
    EXPECT_EQ(image.image->sprite, PictureManager::PicturePath("Pictures", "P_7").string());
}

} // namespace
} // namespace kerno
