/*
 * Ties the menu screens to the client. The scenes go into the registry by name, while switching
 * scenes, quitting and opening addresses are functions stored in static members of ProfileManager
 * and MenuManager, which menu code can call without knowing the registry.
 */
#include "app/MenuScenes.h"

#include "app/SceneRegistry.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "menus/DeepLinkManager.h"
#include "menus/Help.h"
#include "menus/Lobby.h"
#include "menus/MenuManager.h"
#include "platform/sdl/Desktop.h"
#include "profile/ProfileManager.h"
#include "ui/SceneLoader.h"

#include <algorithm>

namespace kerno {

void MenuScenes::Register(SceneRegistry& registry, std::function<void()> quit,
                          const std::filesystem::path& assets) {
    static DeepLinkManager links; // lives for the whole run
    SceneLoader::SetAssetRoot(assets.string());
    I18n::assetsDir = assets;
    registry.Register("Menu", [] { return MenuManager::Make(); });
    registry.Register("Lobby", [] { return Lobby::Make(); });
    registry.Register("Help", [] { return Help::Make(); });
    // Holds the registry by reference, so the registry must outlive every call. An unknown name is
    // only logged and the current scene stays.
    ProfileManager::loadScene = [&registry](const std::string& name) {
        if (registry.Has(name))
            registry.GoTo(name);
        else
            Log::w("Scene not available yet: " + name, 4);
    };
    MenuManager::quitApplication = std::move(quit);
    MenuManager::openUrl = [](const std::string& url) { return Desktop::OpenUrl(url); };
}

void MenuScenes::TakeArguments(std::vector<std::string>& extra) {
    // The index moves on only when nothing was erased: after removing "--photo me.png" at 0, the
    // next argument sits at 0 itself.
    for (std::size_t i = 0; i < extra.size();) {
        if (extra[i].starts_with("kerno://")) {
            // If several links are given, the last one wins.
            MenuManager::startLink = extra[i];
            extra.erase(extra.begin() + long(i));
        } else if (extra[i] == "--photo" && i + 1 < extra.size()) {
            // A "--photo" with nothing after it fails the condition above and stays in the list,
            // to be reported as ignored.
            MenuManager::pendingPhoto = extra[i + 1];
            extra.erase(extra.begin() + long(i), extra.begin() + long(i) + 2);
        } else if (extra[i].starts_with("--photo=")) {
            // 8 is the length of "--photo=".
            MenuManager::pendingPhoto = extra[i].substr(8);
            extra.erase(extra.begin() + long(i));
        } else {
            ++i;
        }
    }
}

} // namespace kerno
