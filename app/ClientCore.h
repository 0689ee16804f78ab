#pragma once

#include "app/CommandLine.h"
#include "app/SceneRegistry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kerno {

class OnlineLink;

// What the desktop program and the web page share: the settings from the command line (or the page's
// address), the scenes by name, the scene shown and its switches, the services every scene uses.
class ClientCore {
public:
    static constexpr double FrameTime = 1.0 / 60;

    // quit: what "Quit" in the menu does.
    ClientCore(CommandLine options, std::function<void()> quit);
    virtual ~ClientCore();
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // The application's assets: KERNO_ASSETS_DIR, else the first "assets" folder beside the program or
    // up to two levels above it, else <prefix>/share/kerno/assets of an installed program, else ./assets.
    static std::filesystem::path AssetFolder();

protected:
    // Reads the settings, starts the services and shows the first scene; false when it cannot.
    bool Prepare();
    // Hands the connections' news to the profile layer, advances the scene by dt and carries out a
    // scene switch asked for meanwhile.
    void Step(double dt);
    bool Show(const std::string& name);
    // A new scene has just become the current one.
    virtual void Shown(Scene&) {}

    CommandLine options;
    SceneRegistry registry;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<OnlineLink> online; // the connections to the game server

private:
    // Wires the services every scene uses: the scrambling key, the settings store, the sound rules.
    static void StartServices();
};

} // namespace kerno
