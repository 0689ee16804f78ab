// Links the client is opened with ("kerno://join?room=…&mode=…"): following one never breaks, and the
// invitation built afterwards names a known game.
#include "fuzz/FuzzSupport.h"
#include "menus/DeepLinkManager.h"
#include "protocol/DataManager.h"

#include <memory>
#include <string>

using namespace kerno;

namespace {

std::unique_ptr<DeepLinkManager> links;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    links = std::make_unique<DeepLinkManager>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DataManager::typeGame = 0;
    links->OnDeepLinkActivated(std::string(fuzz::Text(data, size)));
    fuzz::Check(DataManager::typeGame >= 0 && DataManager::typeGame < 7, "a link chose an unknown game");
    DeepLinkManager::InvitationText();
    return 0;
}
