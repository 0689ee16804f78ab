#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kerno {

class SceneRegistry;

// The menu screens in the client: "Menu", "Lobby", "Help", scene switches through the profile layer,
// and what the desktop hands over (a "kerno://" link or --photo FILE on the command line, a dropped file).
class MenuScenes {
public:
    // Registers the scenes, read from the assets folder; `quit` ends the frame loop.
    static void Register(SceneRegistry& registry, std::function<void()> quit,
                         const std::filesystem::path& assets);
    // Takes the arguments it understands out of the list of unknown ones.
    static void TakeArguments(std::vector<std::string>& extra);
    // Watches the window's events for dropped files (needs SDL's video started).
    static void WatchDroppedFiles();
};

} // namespace kerno
