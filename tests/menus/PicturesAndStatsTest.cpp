/*
 * Drives the profile code through picture requests, avatar choice, photo upload, received
 * pictures, game points and the list of players met. The tests set shared static state first, such
 * as the profile, the connection status or the game mode, then act through a click, a direct call
 * or a received message. Results are read back from that state, from files in the data folder and
 * from the messages SentWith finds. Static state outlives a test body, so hooks and pointers to a
 * test's locals are cleared at its end.
 */
#include "profile/PlayerPicture.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "tests/menus/MenusFixture.h"
#include "ui/Image.h"
#include "ui/Toggle.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fstream>

namespace kerno {

namespace {

// A w × h PNG (or any bytes) written where the test says.
void WritePng(const std::filesystem::path& path, int w, int h) {
    // The save does not create folders, so the parent must exist first; a folder that is already
    // there is no error.
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

} // namespace

class PicturesAndStatsTest : public MenusFixture {};

TEST_F(PicturesAndStatsTest, MissingPictureIsAskedOnceAndShownWhenItArrives) {
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::player.profile.Id = 9;
    Scene s("Lobby");
    Scene::SetCurrent(&s);
    Node* a = s.Root().CreateChild("A");
    Node* b = s.Root().CreateChild("B");
    auto* pa = a->Add<PictureManager>();
    auto* pb = b->Add<PictureManager>();
    pa->SetPicture("Modern", "M07");
    pb->SetPicture("Modern", "M07");
    // Twenty steps of 0.1 give two seconds of scene time to two nodes lacking the same picture.
    // Asking per node would send two messages and asking per step many more, so one message shows
    // the request is shared.
    for (int i = 0; i < 20; ++i) s.Update(0.1);
    auto asks = SentWith(Consts::EV_PROFILE_ASK_FOR_PICTURE);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].s1, "Modern");
    EXPECT_EQ(asks[0].s2, "M07");
    EXPECT_EQ(asks[0].PlayerSender, 9);
    EXPECT_FALSE(pa->isDone);

    WritePng(Config::GetDataPath() / "Modern" / "M07.png", 8, 8); // the picture channel wrote it
    // Nobody calls SetPicture again: both managers must notice the file themselves within 0.3
    // seconds of scene time.
    for (int i = 0; i < 3; ++i) s.Update(0.1);
    EXPECT_TRUE(pa->isDone);
    EXPECT_TRUE(pb->isDone);
    EXPECT_EQ(a->image->sprite, (Config::GetDataPath() / "Modern" / "M07.png").string());
    EXPECT_EQ(SentWith(Consts::EV_PROFILE_ASK_FOR_PICTURE).size(), 1u) << "once per run";
    EXPECT_EQ(PictureManager::PicturePath("Pictures", "P_3.jpg").filename(), "P_3.jpg");
    // The scene is a local of this test, so the current-scene pointer must let go of it before it
    // is destroyed.
    Scene::SetCurrent(nullptr);
}

TEST_F(PicturesAndStatsTest, StockAvatarsAreAskedByGenderAndStyleAndTheChoiceIsSaved) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::isProfileReady = true;
    ProfileManager::player.profile.Id = 5;
    ProfileManager::player.profile.NickName = "Layla";
    ProfileManager::player.profile.PlayerSex = "W";
    Open(MenuManager::Make());
    Click("ChangePictureButton");
    EXPECT_TRUE(Shown("ChangePicturePopup"));
    EXPECT_FALSE(Shown("Icon Button Cam")) << "no camera on the desktop";
    Click("Icon Button BD");
    EXPECT_FALSE(Shown("ChangePicturePopup"));
    // The click above asked while the profile said "W", which gives the prefix F; "M" gives H. The
    // sex is therefore read at the moment of asking, and style 3 becomes "Modern".
    ProfileManager::player.profile.PlayerSex = "M";
    ProfileManager::PopupListAvatarShow(3);
    auto asks = SentWith(Consts::EV_PROFILE_ASK_FOR_AVATARS);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[0].s1, "F_BD");
    EXPECT_EQ(asks[1].s1, "H_Modern");

    // Types and file names come as two parallel lists split at the slashes: entry 1 pairs "Modern"
    // with "M02". Three names fill slots 0 to 2 of the eight, so slot 3 gets no PictureManager.
    Receive("F", Consts::EV_PROFILE_LIST_AVATARS, 0, "Modern/Modern/Modern", "M01/M02/M03");
    Frames(1);
    ASSERT_EQ(ProfileManager::GO_ListAvatars.size(), 8u);
    EXPECT_EQ(ProfileManager::GO_ListAvatars[1]->Get<PictureManager>()->Filename, "M02");
    EXPECT_EQ(ProfileManager::GO_ListAvatars[3]->Get<PictureManager>(), nullptr) << "fewer names than slots";
    // Switching on slot 2 is the whole choice: it sets the third name, sends one save and closes
    // the popup.
    Toggle::Set(*ProfileManager::GO_ListAvatarsSelection[2], true);
    EXPECT_EQ(ProfileManager::player.profile.PlayerAvatarFileName, "M03");
    auto saves = SentWith(Consts::EV_PROFILE_PLAYER_ASK_SAVE);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(Json::JsonToPlayerData(Network::XorDecrypt(saves[0].x)).PlayerAvatarType, "Modern");
    EXPECT_FALSE(ProfileManager::GO_PopupAvatars->active);
}

TEST_F(PicturesAndStatsTest, OwnPhotoIsScaledSavedAndUploaded) {
    std::string uploaded;
    // The hook replaces the real upload and writes to a local by reference, so it is reset before
    // this test returns.
    ProfileManager::sendPictureBytes = [&](const std::string& type, const std::string& file,
                                           const std::string& bytes) {
        uploaded = type + "/" + file + ":" + std::to_string(bytes.size());
    };
    const std::filesystem::path source = data.path / "holiday.png";
    WritePng(source, 300, 200);
    // A path that does not exist and a file that does not decode must both leave the profile alone
    // and upload nothing.
    ProfileManager::ChooseProfilePicture2((data.path / "missing.png").string());
    std::ofstream(data.path / "junk.png") << "not a picture";
    ProfileManager::ChooseProfilePicture2((data.path / "junk.png").string());
    EXPECT_TRUE(uploaded.empty());
    EXPECT_EQ(ProfileManager::player.profile.PlayerAvatarType, "");

    ProfileManager::ChooseProfilePicture2(source.string());
    const std::filesystem::path saved = Config::GetDataPath() / "Pictures" / "P_0.png";
    SDL_Surface* s = IMG_Load(saved.c_str());
    ASSERT_NE(s, nullptr);
    // The 300 by 200 landscape source comes out as a 128 by 196 portrait: the saved size is fixed
    // and does not follow the source's proportions.
    EXPECT_EQ(s->w, 128);
    EXPECT_EQ(s->h, 196);
    SDL_FreeSurface(s);
    EXPECT_EQ(ProfileManager::player.profile.PlayerAvatarType, "Pictures");
    EXPECT_EQ(ProfileManager::player.profile.PlayerAvatarFileName, "P_0.png");
    EXPECT_TRUE(uploaded.starts_with("Pictures/P_0.png:"));
    ProfileManager::sendPictureBytes = nullptr;
}

TEST_F(PicturesAndStatsTest, ReceivedPicturesKeepTheFirstOfEachName) {
    // The picture store is static, so it is emptied before and after to keep other tests' names
    // out.
    PlayerPicture::reset();
    PlayerPicture::AddPicture("Omar", "one");
    PlayerPicture::AddPicture("Omar", "two");
    EXPECT_EQ(PlayerPicture::GetPicture("Omar"), "one");
    EXPECT_FALSE(PlayerPicture::GetPicture("Layla"));
    // The second "Omar" picture is refused in memory but still reaches the disk, because this file
    // follows the latest arrival whatever its name.
    std::ifstream last(Config::GetDataPath() / "received_file.png");
    std::string bytes((std::istreambuf_iterator<char>(last)), {});
    EXPECT_EQ(bytes, "two") << "the last frame is kept on disk";
    PlayerPicture::reset();
}

TEST_F(PicturesAndStatsTest, GamesCountedGivePointsByPlaceAndMode) {
    // Second place in game 1 counts as won, with 4 points or 2 in single mode, while in game 2 it
    // gives 2 points and no win. A partner adds one point at places 3 and 4: 2 instead of 1, and 1
    // instead of 0.
    const struct {
        bool single;
        int game, position;
        bool partner;
        int points, won;
    } cases[] = {{false, 0, 1, false, 5, 1}, {true, 0, 1, false, 3, 1},  {false, 1, 2, false, 4, 1},
                 {true, 1, 2, false, 2, 1},  {false, 2, 2, false, 2, 0}, {false, 0, 3, true, 2, 0},
                 {false, 0, 3, false, 1, 0}, {false, 0, 4, true, 1, 0},  {false, 0, 4, false, 0, 0},
                 {false, 0, 7, false, 0, 0}};
    for (const auto& c : cases) {
        // Each row starts from empty statistics, so the totals checked below belong to that row
        // alone.
        ProfileManager::playerStats.clear();
        DataManager::isSingleMode = c.single;
        DataManager::typeGame = c.game;
        // A game takes two calls, first with true and then with false. Together they must leave
        // one entry with one game counted and none lost, even for last places.
        ProfileManager::AddGameStats(true, 0, false);
        EXPECT_EQ(ProfileManager::AddGameStats(false, c.position, c.partner), c.points) << c.position;
        ASSERT_EQ(ProfileManager::playerStats.size(), 1u);
        const GameStats& s = ProfileManager::playerStats[0];
        EXPECT_EQ(s.PlayerScore, c.points);
        EXPECT_EQ(s.gamesWon, c.won);
        EXPECT_EQ(s.gamesCount, 1);
        EXPECT_EQ(s.gamesLost, 0);
    }
    auto fss = SentWith(Consts::EV_PROFILE_SAVE_STAT);
    // Both calls of a row send a message, so ten rows make twenty.
    ASSERT_EQ(fss.size(), 2 * std::size(cases));
    EXPECT_EQ(fss.back().i1, 0);
    EXPECT_EQ(fss.back().i3, 1) << "games counted";
}

TEST_F(PicturesAndStatsTest, PlayersMetAreStoredOnceInTheOrderMet) {
    ProfileManager::player.profile.Id = 3;
    // Of these six ids, -2 and 0 are not positive, 3 is the player's own and the second 15 is a
    // repeat, which leaves 15 and 8. The own id must be set before this loop.
    for (int id : {15, -2, 0, 3, 8, 15}) ProfileManager::AddToListPlayedWith(id);
    EXPECT_EQ(Config::GetString("PlayedWith"), "15,8");
    EXPECT_EQ(ProfileManager::GetListPlayedWith(), (std::vector<int>{15, 8}));
    ProfileManager::ResetListPlayedWith();
    EXPECT_TRUE(ProfileManager::GetListPlayedWith().empty());
}

} // namespace kerno
