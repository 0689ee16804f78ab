// The profile layer's answers from a server (log-in, profile, refusals, disconnection, account
// messages): lines of message texts queued as the transport would, then taken one per frame.
// Handling never breaks, and the profile stored on the device afterwards reads back as the one in use.
#include "base/Config.h"
#include "fuzz/FuzzSupport.h"
#include "net/Network.h"
#include "profile/ProfileManager.h"
#include "protocol/Json.h"
#include "protocol/TextFields.h"
#include "ui/Node.h"
#include "ui/Scene.h"

#include <memory>

using namespace kerno;

namespace {

constexpr std::size_t kMaxLines = 200;
std::unique_ptr<Scene> scene;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::Scratch();
    scene = std::make_unique<Scene>("Menu");
    scene->Root().CreateChild("Canvas")->CreateChild("NetworkStatus");
    Scene::SetCurrent(scene.get());
    ProfileManager::init(*scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = TextFields::Split(fuzz::Text(data, size), '\n');
    if (lines.size() > kMaxLines) return 0;
    ProfileManager::player = SrvPlayer{};
    ProfileManager::playerStats.clear();
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Network::ClearReceivedMessages();
    for (const std::string& line : lines) Network::AddReceivedMessage(line);
    for (std::size_t k = 0; k <= lines.size() && Network::ReceivedMessageCount() > 0; ++k) {
        ProfileManager::Update(1.0 / 60);
        scene->Update(1.0 / 60);
    }
    Network::ClearReceivedMessages();
    ProfileManager::WriteProfile();
    const PlayerData stored = Json::JsonToPlayerData(Network::XorDecrypt(Config::GetString("Profile")));
    fuzz::Check(Json::PlayerDataToJson(stored) == Json::PlayerDataToJson(ProfileManager::player.profile),
                "the stored profile does not read back");
    return 0;
}
