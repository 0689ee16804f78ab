// kerno-menushots OUT_DIR: draws the menu screens in their main states with the software renderer,
// driven as a player would (and as the server would answer), into OUT_DIR/*.png.
#include "base/Config.h"
#include "base/I18n.h"
#include "menus/ChatManager.h"
#include "menus/Freinds.h"
#include "menus/Help.h"
#include "menus/Leaderboard.h"
#include "menus/Lobby.h"
#include "menus/MenuManager.h"
#include "net/Network.h"
#include "net/Transport.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/PlayerRoomData.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Renderer.h"
#include "ui/Scene.h"
#include "ui/ScrollView.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace kerno;

namespace {

// Starts successfully and drops whatever is sent, so the screens run without a server. The answers
// are put in by hand through Network::AddReceivedMessage.
struct Silent : Transport {
    bool StartClient() override { return true; }
    void SendStrMsg(const std::string&) override {}
};

// The canvas, the fonts and the scene on show. The scene is declared last and so destroyed first,
// while the canvas still exists.
struct Shots {
    std::filesystem::path out;
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> canvas;
    std::unique_ptr<Scene> scene;

    // Replaces the scene and lets it settle for the given simulated time. The new scene is already
    // built when the old one is destroyed, but becomes current only afterwards.
    void Open(std::unique_ptr<Scene> s, double seconds = 0.5) {
        scene.reset();
        ProfileManager::SceneEnded();
        ProfileManager::ForgetAccountPanels();
        scene = std::move(s);
        Scene::SetCurrent(scene.get());
        // The size is set before the first update, so the scene is never updated without it.
        scene->SetViewSize(canvas->Draw().ViewSize());
        Run(seconds);
    }
    void Run(double seconds) {
        // Simulated time in steps of 1/30 s, with no real waiting: 0.5 s is about 15 updates, and
        // even 0.02 s gives one whole step.
        for (double t = 0; t < seconds; t += 1.0 / 30) scene->Update(1.0 / 30);
    }
    Node* Find(const std::string& name) { return scene->Root().FindRecursiveOrNull(name); }
    // Calls the handler directly, with no pointer position involved. A missing node or handler is
    // passed over silently, so a renamed button shows only as a wrong picture.
    void Click(const std::string& name) {
        if (Node* n = Find(name); n && n->button && n->button->onClick) n->button->onClick();
    }
    void Save(const std::string& name) {
        // Draws the scene as it stands, without updating it; a change that needs an update has to
        // be followed by Run first.
        canvas->Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(canvas->Draw());
        canvas->SavePng(out / (name + ".png"));
        std::printf("%s\n", (out / (name + ".png")).c_str());
    }
};

// One entry of the lobby's list: the two named people on seats 1 and 3, "Auto 2" with a negative
// id on seat 2, and id 0 on seat 4. The ids follow from the room, so room 14 has 114 and 214 and
// no two of the listed rooms share a person.
std::string Room(int id, int game, const char* a, const char* b) {
    PlayerData p1, p2, p3, p4;
    p1.Id = 100 + id;
    p1.NickName = a;
    p1.PlayerCountryCode = "LB";
    p1.PlayerAvatarType = "Robot";
    p1.PlayerAvatarFileName = "WR004.jpg";
    p2.Id = -2;
    p2.NickName = "Auto 2";
    p2.PlayerAvatarType = "Robot";
    p2.PlayerAvatarFileName = "MR002.jpg";
    p3.Id = 200 + id;
    p3.NickName = b;
    p3.PlayerCountryCode = "FR";
    p3.PlayerAvatarType = "Robot";
    p3.PlayerAvatarFileName = "MR007.jpg";
    p4.Id = 0;
    return PlayerRoomData::Serialize(id, game, p1, p2, p3, p4, {18, 6, 18, 6});
}

// Only queues the answer; the callers run the scene before saving, so that it can show.
void Reply(const std::string& code, const std::string& s1) {
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = code;
    m.s1 = s1;
    Network::AddReceivedMessage(m.Serialize());
}

// One record of a friends answer, its fields told apart by position alone. Claire becomes
// "302*Claire*Claire*Martin*WR002.jpg*Robot*FR**1207*1*112*", where 1207 is the id main gives the
// player. Callers join records with "/".
std::string Person(int id, const char* nick, const char* first, const char* last, const char* picture,
                   const char* country, int status, int likes) {
    return std::to_string(id) + "*" + nick + "*" + first + "*" + last + "*" + picture + "*Robot*" + country +
           "**1207*" + std::to_string(status) + "*" + std::to_string(likes) + "*";
}

// One chat record, again by position. The last two fields are nb and fresh: the conversation list
// gives Nadim's entry 4 and 2, while the lines of a conversation leave both at 0.
std::string Said(int no, int from, int to, const char* when, const char* text, const char* nick,
                 const char* picture, int nb = 0, int fresh = 0) {
    return std::to_string(no) + "*" + when + "*" + std::to_string(from) + "*" + std::to_string(to) + "*0**" +
           text + "*0*False*" + nick + "*Robot*" + picture + "*" + std::to_string(nb) + "*" +
           std::to_string(fresh);
}

// The friends tabs, the conversation list, a conversation and the leaderboard, as the server answers.
void CommunityShots(Shots& s, const std::string& suffix) {
    const std::string friends = Person(301, "Nadim", "Nadim", "Khoury", "MR002.jpg", "LB", 1, 140) + "/" +
                                Person(302, "Claire", "Claire", "Martin", "WR002.jpg", "FR", 1, 112);
    // Tab numbers start at 1, so the file name below takes Tabs[tab - 1].
    const std::vector<std::pair<int, std::string>> tabs = {
        {1, friends},
        {2, Person(303, "Rami", "", "", "MR007.jpg", "LB", 0, -12)},
        {3, Person(304, "Samir", "", "", "MR004.jpg", "FR", 0, 0) + "/" +
                Person(305, "Samira", "", "", "WR005.jpg", "LB", 0, 3)},
        {4, Person(306, "Yusuf", "", "", "MR005.jpg", "FR", 0, 0) + "/" +
                Person(301, "Nadim", "Nadim", "Khoury", "MR002.jpg", "LB", 1, 140)},
    };
    for (const auto& [tab, list] : tabs) {
        // A fresh scene for each tab, so nothing of the previous list remains in the picture.
        s.Open(Freinds::Make(), 0.1);
        Freinds::Instance->SearchFreinds(tab);
        // Typed after the search call, so it only fills the field for the picture; the answer is
        // the fixed list, whose names both begin with "Sam".
        if (tab == 3) s.Find("SearchText")->inputField->text = "sam";
        Reply(Consts::EV_FREIND_SEARCH, list);
        s.Run(0.3);
        s.Save("friends-" + Freinds::Tabs[tab - 1] + suffix);
    }
    // Works on the scene the loop left open, the one of tab 4.
    Freinds::Instance->FreindModifiyStatus(0);
    s.Run(0.1);
    s.Save("friends-changed" + suffix);

    s.Open(ChatManager::Make(), 0.1);
    Reply(Consts::EV_CHAT_GET_LIST,
          Said(12, 301, 1207, "20261225 05:40:12", "See you at the table tonight?", "Nadim", "MR002.jpg", 4,
               2) +
              "/" + Said(9, 1207, 302, "20261224 21:03:55", "مبروك على الفوز", "Claire", "WR002.jpg", 3, 0));
    s.Run(0.3);
    s.Save("chat-list" + suffix);
    // Queued before the conversation is opened, as the silent transport would never bring an
    // answer to a request.
    Reply(
        Consts::EV_CHAT_GET_PLYER,
        Said(9, 301, 1207, "20261225 05:31:02", "Salam Layla!", "Nadim", "MR002.jpg") + "/" +
            Said(10, 1207, 301, "20261225 05:32:40", "Ahlan Nadim, ready for Tarneeb?", "Layla",
                 "WR004.jpg") +
            "/" + Said(11, 301, 1207, "20261225 05:39:30", "‹b›always lucky‹b›", "Nadim", "MR002.jpg") + "/" +
            Said(12, 301, 1207, "20261225 05:40:12", "See you at the table tonight?", "Nadim", "MR002.jpg"));
    // Stands for the list entry a player would tap; 301 is Nadim, the other side of the messages
    // above.
    ChatMessage open;
    open.IdSender = 301;
    open.IdTarget = 1207;
    open.NickName = "Nadim";
    open.PlayerAvatarType = "Robot";
    open.PlayerAvatarFileName = "MR002.jpg";
    ChatManager::Instance->GoToPlayerMessages(open);
    s.Run(0.3);
    s.Save("chat-conversation" + suffix);

    s.Open(Leaderboard::Make(), 0.1);
    Reply(Consts::EV_LEADERBOARD_RESPONSE,
          "1*1*301*Nadim*4*LB***MR002.jpg*Robot*1840/1*2*302*Claire*3*FR***WR002.jpg*Robot*1510/"
          "1*3*1207*Layla*3*LB***WR004.jpg*Robot*1320/1*4*306*Yusuf*2*FR***MR005.jpg*Robot*990/"
          "1*5*303*Rami*1*LB***MR007.jpg*Robot*610");
    s.Run(2.5);
    s.Save("leaderboard" + suffix);
}

} // namespace

// The shots form one session: settings, connection status and profile are globals that each part
// leaves for the next. Moving a block changes what the later pictures show.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kerno-menushots OUT_DIR\n");
        return 2;
    }
    Shots s;
    s.out = argv[1];
    std::filesystem::create_directories(s.out);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "kerno-menushots";
    // Settings left by an interrupted run would skip the first screens, so the folder is emptied
    // before Config reads it.
    std::filesystem::remove_all(data);
    Config::SetDataRoot(data);
    Config::init();
    if (!s.fonts.Open()) return 1;
    // The image path is relative, so the program has to be started from the folder that holds
    // assets.
    s.canvas = std::make_unique<SoftCanvas>(1920, 1080, s.fonts, "assets/images");
    if (!s.canvas->IsValid()) return 1;
    // Made active before the first scene is built, and cleared at the end before the canvas is
    // destroyed.
    Renderer::SetActive(&s.canvas->Draw());
    Network::SetTransport(Network::NETWORK_TCP, std::make_shared<Silent>());
    // Screens that ask for another scene stay where they are; only Open changes scenes here.
    ProfileManager::loadScene = [](const std::string&) {};

    // With no language stored the menu starts at the language choice. Each setting stored below
    // takes the next opening one screen further: first the terms, then the menu itself.
    s.Open(MenuManager::Make());
    s.Save("menu-language");
    Config::Set("Lang", "EN");
    s.Open(MenuManager::Make());
    s.Save("menu-terms");
    Config::Set("ConditionsAccept", "Yes");
    s.Open(MenuManager::Make());
    s.Save("menu");
    s.Click("OptionsButton");
    s.Run(0.1);
    s.Save("menu-options");
    s.Click("OptionsClose");
    s.Click("PlayButton");
    s.Run(0.1);
    s.Save("menu-games");

    // Connected with no profile: the sign-up opens; a bad e-mail is refused.
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    // Opened again so that the menu starts out with the new connection status.
    s.Open(MenuManager::Make());
    if (Node* panel = s.Find("RegisterSignUp")) {
        panel->FindRecursiveOrNull("Nickname")->inputField->text = "Layla";
        panel->FindRecursiveOrNull("Mail")->inputField->text = "layla@mail";
        panel->FindRecursiveOrNull("Password")->inputField->text = "4821";
    }
    s.Click("SaveButton");
    s.Run(0.1);
    s.Save("signup-error");

    // The server refuses a taken nickname: the panel says so and stops waiting.
    Config::Set("GeoLocationUrl", "http://127.0.0.1:1/"); // no lookup leaves this machine
    // Only the mail is corrected; the nickname and password typed before are still in the panel.
    if (Node* panel = s.Find("RegisterSignUp"))
        panel->FindRecursiveOrNull("Mail")->inputField->text = "layla@mail.com";
    s.Click("SaveButton");
    // The location lookup takes real time, which simulated updates do not pass, so this sleeps
    // between them. At 500 rounds of 10 ms it gives up after about 5 s.
    for (int i = 0; i < 500 && ProfileManager::pendingLocation.valid(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.Run(0.02);
    }
    MessageStruct refused;
    refused.Dest = "F";
    refused.CodeMsg = Consts::EV_PROFILE_SERVER_REFUSE_LOGIN;
    refused.i1 = 3;
    Network::AddReceivedMessage(refused.Serialize());
    s.Run(0.1);
    s.Save("signup-refused");

    // Logged in: the stock avatars pop-up with the server's list.
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    // A reference to the global profile, so the country and city set further down reach it too.
    PlayerData& me = ProfileManager::player.profile;
    // The same id as in Person, the chat records and the leaderboard, which makes this player a
    // party to them.
    me.Id = 1207;
    me.NickName = "Layla";
    me.PlayerFirstName = "Layla";
    me.PlayerLastName = "Haddad";
    me.PlayerEMAIL = "layla@mail.com";
    me.PlayerSex = "W";
    me.PlayerCountryCode = "LB";
    me.PlayerAvatarType = "Robot";
    me.PlayerAvatarFileName = "WR004.jpg";
    ProfileManager::playerStats = {GameStats{}};
    ProfileManager::playerStats[0].Id = 1207;
    // The counts agree with each other: 15 won and 9 lost make 24.
    ProfileManager::playerStats[0].gamesCount = 24;
    ProfileManager::playerStats[0].gamesWon = 15;
    ProfileManager::playerStats[0].gamesLost = 9;
    ProfileManager::playerStats[0].PlayerLevel = 3;
    ProfileManager::isProfileReady = true;
    // Robot faces stand in for the stock avatars, which the server sends as files.
    const std::filesystem::path images = "assets/images/Robot";
    // The copies below throw if a target already exists, so they rely on the data folder having
    // been emptied at the start.
    std::filesystem::create_directories(Config::GetDataPath() / "Robot");
    for (const auto& e : std::filesystem::directory_iterator(images))
        std::filesystem::copy_file(e.path(), Config::GetDataPath() / "Robot" / e.path().filename());
    std::filesystem::create_directories(Config::GetDataPath() / "Flag");
    for (const char* flag : {"LB", "FR"})
        std::filesystem::copy_file(std::string("assets/images/Flag/") + flag + ".png",
                                   Config::GetDataPath() / "Flag" / (std::string(flag) + ".png"));
    s.Open(MenuManager::Make());
    // The pop-up is opened first and the list arrives afterwards, as it would from a server.
    ProfileManager::PopupListAvatarShow(3);
    MessageStruct fla;
    fla.Dest = "F";
    fla.CodeMsg = Consts::EV_PROFILE_LIST_AVATARS;
    // Two parallel lists: the eight types here pair by position with the eight file names in s2,
    // so both must keep the same length.
    fla.s1 = "Robot/Robot/Robot/Robot/Robot/Robot/Robot/Robot";
    fla.s2 = "WR001.jpg/WR002.jpg/WR003.jpg/WR005.jpg/WR006.jpg/WR008.jpg/WR010.jpg/WR012.jpg";
    Network::AddReceivedMessage(fla.Serialize());
    s.Run(0.5);
    s.Save("avatar-popup");

    // The lobby offline, then with the server's room list.
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    // Matches the game number given to Room below.
    DataManager::typeGame = 1;
    s.Open(Lobby::Make());
    s.Save("lobby-offline");
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    // A new lobby, because the one before was built while offline.
    s.Open(Lobby::Make());
    MessageStruct lar;
    lar.Dest = "L";
    lar.CodeMsg = Consts::EV_LOBY_AVAILABLE_ROOMS;
    // Rooms are separated by "|", unlike the "/" of the community answers.
    lar.x = Room(14, 1, "Nadim", "Claire") + "|" + Room(15, 1, "Rami", "Yusuf") + "|" +
            Room(16, 1, "Sara", "Hugo");
    Network::AddReceivedMessage(lar.Serialize());
    s.Run(1.0);
    s.Save("lobby-rooms");

    for (int game : {0, 1, 2}) {
        DataManager::typeGame = game;
        s.Open(Help::Make());
        const std::string name = std::string("help-") + (game == 0   ? "400"
                                                         : game == 1 ? "tarneeb"
                                                                     : "leekha");
        s.Save(name);
        // Moves the rules to their end for the second picture; without the container both pictures
        // are the same.
        if (Node* rules = s.Find("MenuContainer")) ScrollView::SetNormalizedPosition(*rules, {0, 0});
        s.Save(name + "-end");
    }
    me.PlayerCountry = "Lebanon";
    me.PlayerCity = "Beirut";
    CommunityShots(s, "");
    // The stored setting and the loaded texts change together, before the next scene is built. The
    // suffix keeps the Arabic pictures from overwriting the earlier ones.
    Config::Set("Lang", "AR");
    I18n::LoadLanguage("AR");
    CommunityShots(s, "-arabic");

    // In Arabic: the terms, the games and a new player's sign-up form (its empty fields' hints).
    Config::Set("ConditionsAccept", "");
    s.Open(MenuManager::Make());
    s.Save("menu-terms-ar");
    // Accepting leads on to the menu in the same scene, so the games can be opened without another
    // Open.
    s.Click("AcceptButton");
    s.Click("PlayButton");
    s.Run(0.1);
    s.Save("menu-games-ar");
    // Takes back the logged-in state set above: the sign-up form opens for a connected player
    // without a profile, and signUpOffered is cleared so that it is offered again.
    ProfileManager::player = SrvPlayer();
    ProfileManager::playerStats.clear();
    ProfileManager::isProfileReady = false;
    ProfileManager::signUpOffered = false;
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    s.Open(MenuManager::Make());
    s.Save("signup-ar");
    // The scene goes while the renderer is still active, and the renderer is cleared before the
    // canvas is destroyed with s.
    s.scene.reset();
    Renderer::SetActive(nullptr);
    Network::SetTransport(Network::NETWORK_TCP, nullptr);
    std::filesystem::remove_all(data);
    return 0;
}
