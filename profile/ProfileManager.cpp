/*
 * Keeps the profile state that outlives a scene and steps it once a frame. Update handles at most
 * one profile message from the network queue, times the message box and, when the account gate
 * allows, checks the connection. Server answers go through HandleProfileMessage, which changes the
 * player, the readiness flag and the connection status that other methods test. WriteProfile
 * stores profile and statistics in Config, where LoadProfile finds them on the next init. The
 * canvas pointers are valid between init and SceneEnded. RoomSetAvatar is a coroutine that may
 * wait for the readiness flag before it fills a seat.
 */
#include "profile/ProfileManager.h"

#include "base/Config.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "net/Network.h"
#include "profile/PictureManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "rules/CardGameRules52.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/SceneLoader.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace kerno {

namespace {

// Accepts null, as SetActive does, so lookup results can be passed straight in and a layout
// without that element is simply skipped.
void SetText(Node* n, const std::string& s) {
    if (n && n->text) n->text->text = s;
}

void SetActive(Node* n, bool on) {
    if (n) n->active = on;
}

} // namespace

std::string ProfileManager::CurrentSceneName() {
    Scene* s = Scene::Current();
    return s ? s->name : "";
}

// These point into the scene's node tree and must not outlive it. Clearing shownStrip makes the
// next scene count as having shown no strip yet.
void ProfileManager::SceneEnded() {
    canvas = nullptr;
    GO_NetworkStatus = nullptr;
    GO_ModalMessage = nullptr;
    shownStrip.reset();
}

void ProfileManager::init(Scene& scene) {
    PictureFolderPath = Config::GetDataPath().string();
    Log::w("PictureFolderPath=" + PictureFolderPath, 1);
    canvas = scene.Root().FindObjectRecursively("Canvas");
    GO_NetworkStatus = canvas ? canvas->FindObjectRecursively("NetworkStatus") : nullptr;
    // Cleared so that the first message in this scene looks up or builds its own box.
    GO_ModalMessage = nullptr;
    LoadProfile();
    // Gives the new scene a full 30 s before its first connection check.
    InternetTestDelay = 0;
}

void ProfileManager::Update(double dt) {
    DoReceivedMessage();
    FinishSignUpLocation();
    ShowConnectionStrip();
    // A negative value means no countdown is running. This block sits before the account gate, so
    // an open box still closes while the gate stops the rest of the frame.
    if (IntervalHideModalMessage >= 0) {
        IntervalHideModalMessage += dt;
        if (IntervalHideModalMessage > 5.0) {
            IntervalHideModalMessage = -1;
            HideModalMessage();
            if (GO_ChangePicturePopup) GO_ChangePicturePopup->active = false;
        }
    }
    // While the gate returns false the connection light is not refreshed and InternetTestDelay
    // stands still.
    if (!AccountFrameGate()) return;
    InternetTestDelay += dt;
    ShowNetworkColor();
    if (InternetTestDelay > 30.0) {
        // When the link is up, the check closes a message box left open, except after a refused
        // version.
        if (!Network::isConnected())
            Network::ConnectServer();
        else if (Network::ConnectionStatus.load() != Network::NetworkStatus::GameToUpdate)
            HideModalMessage();
        // Starting from -10 in single mode puts about 40 s between checks instead of 30.
        InternetTestDelay = DataManager::isSingleMode ? -10.0 : 0.0;
    }
}

// Codes not accepted here stay in the received queue for other readers, so a new profile message
// must be added here or in IsAccountCode to reach HandleProfileMessage.
bool ProfileManager::IsProfileCode(const std::string& code) {
    return code == Consts::EV_PLAYER_INFO || code == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN ||
           code == Consts::EV_PROFILE_SERVER_REFUSE_VERSION ||
           code == Consts::EV_PROFILE_SERVER_REFUSE_LOGIN || code == Consts::EV_CHAT_GET_NB ||
           code == Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER || IsAccountCode(code);
}

// Handles the first profile message found and returns, so a burst is spread over several frames,
// one message in each. Messages with other codes are stepped over and keep their order.
void ProfileManager::DoReceivedMessage() {
    std::vector<std::string> queue = Network::ReceivedMessages();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        MessageStruct m;
        if (!m.DeSerialize(queue[i])) {
            // Dropped, so that it cannot hold back the messages behind it.
            Network::RemoveReceivedMessage(i);
            return;
        }
        if (!IsProfileCode(m.CodeMsg)) continue;
        // Taken out before it is handled, while the index still belongs to the queue just read.
        Network::RemoveReceivedMessage(i);
        Log::w("Profile - " + Consts::GetName(m.CodeMsg), 1);
        HandleProfileMessage(m);
        return;
    }
}

void ProfileManager::HandleProfileMessage(const MessageStruct& m) {
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_PLAYER_INFO || c == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN) {
        HideModalMessage();
        isDisconectedByServer = false;
        player.profile = Json::JsonToPlayerData(Network::XorDecrypt(m.x));
        // Statistics that cannot be parsed become an empty list, which WriteProfile then stores.
        playerStats = GameStats::StringToGameStats(m.s1).value_or(std::vector<GameStats>{});
        // Sets isProfileReady as well, from the nickname and id just received.
        WriteProfile();
        Log::w("Player " + player.profile.NickName + " id=" + std::to_string(player.profile.Id) +
                   " authentifié ...",
               2);
        DataManager::Localplayer_id = player.profile.Id;
        // SendSceneName sends nothing until this status is reached.
        Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    } else if (c == Consts::EV_PROFILE_SERVER_REFUSE_VERSION) {
        // Counts as ready although the id is cleared, so waits on this flag end and the first-run
        // dialogs, meant for a missing profile, do not apply.
        isProfileReady = true;
        HideModalMessage();
        player.profile.Id = 0;
        Network::ConnectionStatus = Network::NetworkStatus::GameToUpdate;
        // Pushes the delay past 30, so the connection check runs on the next frame that passes the
        // gate and then resets the delay.
        InternetTestDelay += 1000;
    } else if (c == Consts::EV_PROFILE_SERVER_REFUSE_LOGIN) {
        isProfileReady = false;
        HideModalMessage();
        // Clears the id in memory only; the copy in Config is not rewritten here.
        player.profile.Id = 0;
        Network::ConnectionStatus = Network::NetworkStatus::Connected;
    } else if (c == Consts::EV_CHAT_GET_NB) {
        unreadChatCount = m.i1;
    } else if (c == Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER) {
        Log::w("Player disconnected by server ", 3);
        isProfileReady = false;
        isDisconectedByServer = true;
        ShowModalMessage("PlayerDisconnectedByServer", "", bleuNuit, 100);
        Network::DisConnectServer(false);
    }
    // Runs for every code, including those handled above, so the account screens act after the
    // shared state has been updated.
    HandleAccountMessage(m);
}

// With nothing stored it returns early and leaves the player, statistics and readiness flag as
// they were.
void ProfileManager::LoadProfile() {
    std::string stored = Config::GetString("Profile");
    if (stored.empty()) return;
    player.profile = Json::JsonToPlayerData(Network::XorDecrypt(stored));
    playerStats =
        GameStats::StringToGameStats(Config::GetString("GameStats")).value_or(std::vector<GameStats>{});
    // A stored profile without an account (a sign-up never confirmed) still needs the sign-up.
    isProfileReady = !player.profile.NickName.empty() && player.profile.Id > 0;
}

// Recomputes readiness by the same rule as LoadProfile: a nickname with id 0 is written but does
// not count as ready.
void ProfileManager::WriteProfile() {
    Config::Set("Profile", Network::XorEncrypt(Json::PlayerDataToJson(player.profile)));
    Config::Set("GameStats", GameStats::GameStatsToString(playerStats));
    isProfileReady = !player.profile.NickName.empty() && player.profile.Id > 0;
}

// Only the sign of delay matters: a positive value restarts the countdown, whose length is fixed
// at 5 s in Update, and zero leaves a running countdown untouched.
void ProfileManager::ShowModalMessage(std::string_view key1, std::string_view key2, Color colour,
                                      double delay) {
    if (GO_ModalMessage && GO_ModalMessage->IsDestroyed()) GO_ModalMessage = nullptr;
    if (!GO_ModalMessage) {
        if (!canvas) {
            Log::w("ShowModalMessage: no Canvas in this scene", 5);
            return;
        }
        std::string scene = CurrentSceneName();
        // Lobby and Menu are expected to hold a box under their canvas; other scenes get one from
        // the prefab, owned by the canvas and reused for later messages.
        if (scene == "Lobby" || scene == "Menu") {
            GO_ModalMessage = canvas->FindObjectRecursively("ModalMessage");
        } else if (auto box = SceneLoader::Instantiate("Prefabs/ModalMessage")) {
            GO_ModalMessage = canvas->AddChild(std::move(box));
        }
        if (!GO_ModalMessage) {
            Log::w("ShowModalMessage: no modal message box", 5);
            return;
        }
    }
    SetText(GO_ModalMessage->find_or_null("Text1"), I18n::Translate(key1));
    SetText(GO_ModalMessage->find_or_null("Text2"), I18n::Translate(key2));
    if (Node* r = GO_ModalMessage->find_or_null("Rectangle")) r->color = colour;
    GO_ModalMessage->SetAsLastSibling();
    GO_ModalMessage->active = true;
    if (delay > 0) IntervalHideModalMessage = 0;
}

void ProfileManager::HideModalMessage() {
    if (GO_ModalMessage && !GO_ModalMessage->IsDestroyed()) GO_ModalMessage->active = false;
}

// Red for a server disconnect wins over the live state; otherwise yellow means connected but
// refused for its version, green connected, and white no connection.
void ProfileManager::ShowNetworkColor() {
    if (!GO_NetworkStatus) return;
    Color c{1, 1, 1, 1};
    if (isDisconectedByServer)
        c = {1, 0, 0, 1};
    else if (Network::isConnected())
        c = Network::ConnectionStatus.load() == Network::NetworkStatus::GameToUpdate
                ? Color{1, 235 / 255.f, 4 / 255.f, 1}
                : Color{0, 1, 0, 1};
    GO_NetworkStatus->color = c;
}

void ProfileManager::GoToScene(const std::string& name) {
    ForgetAccountPanels();
    // Read before loadScene runs, while the scene being left is still the current one.
    PreviousScreen = CurrentSceneName();
    SendSceneName(name);
    if (loadScene) loadScene(name);
}

// Reports the scene only for a logged-in player and skips a single-mode game. The game's name is
// added only when typeGame is a valid index into gameNames.
void ProfileManager::SendSceneName(const std::string& name) {
    Log::w("SendSceneName " + name + " ...", 1);
    if (Network::ConnectionStatus.load() != Network::NetworkStatus::ConnectedAuthentificated) return;
    if (name == "Game" && DataManager::isSingleMode) return;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_SCENE_NAME;
    m.PlayerSender = player.profile.Id;
    m.PlayerTarget = -99;
    m.s1 = name;
    if (DataManager::typeGame >= 0 && DataManager::typeGame < int(DataManager::gameNames.size()))
        m.s2 = DataManager::gameNames[std::size_t(DataManager::typeGame)];
    Network::SendMsg(m);
}

// In the menu the result spans all games: levels 3 and 5 with scores 100 and 40 give level 5 and
// score 140. Elsewhere it is the entry of the current game, or a default one if it was never
// played.
GameStats ProfileManager::GetGameStats() {
    GameStats sum;
    if (CurrentSceneName() == "Menu") {
        sum.GameCode = -1;
        for (const GameStats& s : playerStats) {
            sum.PlayerLevel = std::max(sum.PlayerLevel, s.PlayerLevel);
            sum.PlayerScore += s.PlayerScore;
            sum.gamesCount += s.gamesCount;
            sum.gamesWon += s.gamesWon;
            sum.gamesLost += s.gamesLost;
        }
        return sum;
    }
    for (const GameStats& s : playerStats)
        if (s.GameCode == DataManager::typeGame) return s;
    return sum;
}

// Takes the game's entry out, updates it and appends it, so the list keeps one entry per game with
// the latest at the end. The start of a game only raises gamesCount and returns 0.
int ProfileManager::AddGameStats(bool isATStartGame, int position, bool ParternerWinner) {
    const int game = DataManager::typeGame;
    GameStats entry;
    auto it = std::find_if(playerStats.begin(), playerStats.end(),
                           [&](const GameStats& s) { return s.GameCode == game; });
    if (it != playerStats.end()) {
        entry = *it;
        playerStats.erase(it);
    }
    entry.Id = player.profile.Id;
    entry.GameCode = game;
    int points = 0;
    if (isATStartGame)
        entry.gamesCount++;
    else
        points = entry.AddGameEnd(position, ParternerWinner, DataManager::isSingleMode);
    playerStats.push_back(entry);
    WriteProfile();
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_SAVE_STAT;
    m.PlayerSender = player.profile.Id;
    m.PlayerTarget = -99;
    // The message carries the new totals, not the change made by this game.
    m.i1 = game;
    m.i2 = entry.PlayerScore;
    m.i3 = entry.gamesCount;
    m.i4 = entry.gamesWon;
    Network::SendMsg(m);
    return points;
}

void ProfileManager::AddToListPlayedWith(int id) {
    // Robots have negative ids and 0 is no player, so neither is recorded, nor is the local
    // player.
    if (id <= 0 || id == player.profile.Id) return;
    std::string list = Config::GetString("PlayedWith");
    list += (list.empty() ? "" : ",") + std::to_string(id);
    std::vector<int> ids;
    std::size_t start = 0;
    // Rebuilds the whole list without repeats, keeping first positions: "4,7" plus 4 becomes
    // "4,7,4" and is stored as "4,7". Parts that are not whole numbers are reported and dropped.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string part = list.substr(start, end - start);
        try {
            std::size_t used = 0;
            int v = std::stoi(part, &used);
            // stoi stops at the first non-digit, so "12a" would pass as 12 without this
            // comparison.
            if (used != part.size()) throw std::invalid_argument(part);
            if (std::find(ids.begin(), ids.end(), v) == ids.end()) ids.push_back(v);
        } catch (const std::exception&) {
            std::printf("Failed to parse '%s' as an integer.\n", part.c_str());
        }
        start = end + 1;
    }
    std::string joined;
    for (int v : ids) joined += (joined.empty() ? "" : ",") + std::to_string(v);
    Log::w("PlayedWith=" + joined, 1);
    Config::Set("PlayedWith", joined);
}

std::vector<int> ProfileManager::GetListPlayedWith() {
    std::vector<int> ids;
    std::string list = Config::GetString("PlayedWith");
    std::size_t start = 0;
    while (start < list.size()) {
        // find gives npos after the last comma, and min turns that into the end of the string.
        std::size_t end = std::min(list.find(',', start), list.size());
        try {
            int v = std::stoi(list.substr(start, end - start));
            if (std::find(ids.begin(), ids.end(), v) == ids.end()) ids.push_back(v);
        } catch (const std::exception&) {
        }
        start = end + 1;
    }
    return ids;
}

void ProfileManager::ResetListPlayedWith() {
    Config::Set("PlayedWith", "");
}

// Ids -1 to -3 have their own colours; real players and other ids get white.
Color ProfileManager::GetPlayerColor(int id) {
    switch (id) {
    case -3:
        return {0, 0, 0, 1};
    case -2:
        return {0, 0, 1, 1};
    case -1:
        return {0, 1, 0, 1};
    default:
        return {1, 1, 1, 1};
    }
}

// A null parent counts as not found. Failure is logged and returned as null, so callers must test
// the result.
Node* ProfileManager::FindObjectRecursively(const Node* parent, std::string_view name) {
    Node* found = parent ? parent->FindRecursiveOrNull(name) : nullptr;
    if (!found) Log::w("FindObject not found: " + std::string(name), 3);
    return found;
}

Node* ProfileManager::FindObjectInChildren(const Node* parent, std::string_view path) {
    Node* found = parent ? parent->find_or_null(path) : nullptr;
    if (!found)
        Log::w("FindObjectInChildren not found: " + std::string(path) + " in " +
                   (parent ? parent->name : "none"),
               3);
    return found;
}

// The strings are taken by value because the coroutine may resume long after the caller's own are
// gone.
Sequence ProfileManager::RoomSetAvatar(Node* parent, int /*roomId*/, int NoAvatar, int PlayerId,
                                       std::string NickName, int typeGame, int Score, std::string TypeImage,
                                       float PlayerLevel, std::string FileImage, std::string CountryCode,
                                       std::string TypeTimer) {
    // The node can be destroyed during the wait below, so it is held through a reference and
    // fetched again afterwards.
    NodeRef owner = parent ? parent->Ref() : NodeRef();
    // The seats' own scene decides, not the current one: a table is made while the screen before it
    // is still the current scene.
    Scene* home = parent ? parent->GetScene() : nullptr;
    const bool atTable = home && home->name == "Game";
    // A single-mode table needs no account: its seats show at once.
    while (!isProfileReady && !(DataManager::isSingleMode && atTable)) co_await wait(0.2);
    Node* p = owner.get();
    if (!p) co_return;
    Node* c = p->find_or_null("AvatarCircle" + std::to_string(NoAvatar));
    if (!c) {
        Log::w("RoomSetAvatar: no AvatarCircle" + std::to_string(NoAvatar) + " in " + p->GetObjectPath(), 3);
        co_return;
    }
    Node* a = c->find_or_null("Avatar");
    Node* image = a ? a->find_or_null("Image") : nullptr;
    Node* join = a ? a->find_or_null("Join") : nullptr;
    // At the table a seat shows a picture even for a robot; elsewhere an id of 0 or below shows
    // the Join element instead.
    if (PlayerId > 0 || atTable) {
        SetActive(image, true);
        SetActive(join, false);
        if (image) {
            // An existing behaviour is reused, so filling the same seat again does not add a
            // second one.
            PictureManager* pm = image->Get<PictureManager>();
            if (!pm) pm = image->Add<PictureManager>();
            pm->SetPicture(TypeImage, FileImage);
        }
        if (a) a->color = GetPlayerColor(PlayerId);
    } else {
        SetActive(image, false);
        SetActive(join, true);
    }
    SetText(c->find_or_null("NickName"), NickName);
    Node* flag = c->find_or_null("Flag");
    Node* flagAI = c->find_or_null("Flag_AI");
    // Both flags are hidden first, so a seat that passes from a robot to a player, or to someone
    // without a country code, keeps no old flag.
    SetActive(flag, false);
    SetActive(flagAI, false);
    if (PlayerId < 0) {
        SetActive(flagAI, true);
    } else if (!CountryCode.empty() && flag) {
        PictureManager* pm = flag->Get<PictureManager>();
        if (!pm) pm = flag->Add<PictureManager>();
        pm->SetPicture("Flag", CountryCode);
        flag->active = true;
    }
    if (Node* grade = c->find_or_null("GradeLevel")) {
        grade->active = PlayerId > 0;
        // The level is cut to a whole number, so 3.9 shows as 3.
        SetText(grade->find_or_null("Value"), std::to_string(int(PlayerLevel)));
    }
    Node* timer = c->find_or_null("Timer");
    Node* bar = c->find_or_null("ScoreBare");
    if (TypeTimer == "T") {
        // At the table the turn logic shows a seat's timer when its turn comes.
        if (!atTable) SetActive(timer, true);
        SetActive(bar, false);
    } else {
        SetActive(timer, false);
        SetActive(bar, true);
        if (bar) {
            // The clamp keeps the index within 0 to 7, so a typeGame of -1 uses entry 0.
            int end = CardGameRules52::gameScoresEnd[std::clamp(typeGame, 0, 7)];
            if (Node* fill = bar->find_or_null("Fill"); fill && fill->image)
                fill->image->fillAmount = end > 0 ? std::clamp(float(Score) / end, 0.f, 1.f) : 0.f;
            SetText(bar->find_or_null("Value"), "Score: " + std::to_string(Score));
        }
    }
}

} // namespace kerno
