// The game table's receive path fed a server's messages, headless: an online table of room 5 (robots
// -1, -2, -3 at seats 1-3, the local player 10 at seat 4) takes the lines of the input as received
// texts. The first line is the game type (0-6); "~" runs one frame, "~N" N frames (up to 240 frames
// in all); any other line is queued as a received text. Handling never breaks.
#include "base/I18n.h"
#include "fuzz/FuzzSupport.h"
#include "net/Network.h"
#include "net/Transport.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "protocol/PlayerRoomData.h"
#include "protocol/TextFields.h"
#include "rules/CardGameRules52.h"
#include "table/GameTable.h"
#include "table/TableHost.h"
#include "ui/Scene.h"

#include <algorithm>
#include <charconv>
#include <memory>

using namespace kerno;

namespace {

constexpr std::size_t kMaxLines = 300;
constexpr int kMaxFrames = 240;
constexpr int kLocalId = 10;
constexpr double kFrame = 1.0 / 60;

// The table's messages to the server go nowhere.
struct NoServer : Transport {
    bool StartClient() override { return false; }
    void SendStrMsg(const std::string&) override {}
    void SendMsg(const MessageStruct&) override {}
};

int Number(std::string_view text, int fallback) {
    int n = fallback;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

std::unique_ptr<Scene> OpenTable(int game) {
    PlayerData robots[3], me;
    for (int i = 0; i < 3; ++i) {
        robots[i].Id = -(i + 1);
        robots[i].NickName = "Robot" + std::to_string(i + 1);
    }
    me.Id = kLocalId;
    me.NickName = "Layla";
    DataManager::GameParam =
        PlayerRoomData::Serialize(5, game, robots[0], robots[1], robots[2], me, {0, 0, 0, 0});
    DataManager::typeGame = game;
    DataManager::isSingleMode = false;
    DataManager::isGameStarted = false;
    DataManager::isLastEvent = true;
    ProfileManager::player = SrvPlayer{};
    ProfileManager::player.profile = me;
    ProfileManager::playerStats.clear();
    CardGameRules52::Seed(7);
    TableHost::SeedRandom(7);
    Network::ClearReceivedMessages();
    auto scene = GameTable::Make();
    scene->SetViewSize({1920, 1080});
    Scene::SetCurrent(scene.get());
    fuzz::QuietLog(); // the table's start turned the log off
    return scene;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::Scratch();
    Config::GetDataPath();
    I18n::LoadLanguage("EN");
    Network::SetTransport(Network::NETWORK_TCP, std::make_shared<NoServer>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = TextFields::Split(fuzz::Text(data, size), '\n');
    if (lines.empty() || lines.size() > kMaxLines) return 0;
    std::unique_ptr<Scene> scene = OpenTable(std::clamp(Number(lines[0], 1), 0, 6));
    int framesLeft = kMaxFrames;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        if (!line.starts_with("~")) {
            Network::AddReceivedMessage(std::string(line));
            continue;
        }
        const int frames = std::clamp(line.size() > 1 ? Number(line.substr(1), 1) : 1, 0, framesLeft);
        framesLeft -= frames;
        for (int f = 0; f < frames; ++f) scene->Update(kFrame);
    }
    scene->Update(kFrame);
    scene->End();
    scene.reset();
    Scene::SetCurrent(nullptr);
    Network::ClearReceivedMessages();
    return 0;
}
