#pragma once

#include "app/CommandLine.h"
#include "app/SceneRegistry.h"
#include "base/SoundManager.h"
#include "platform/sdl/FontLibrary.h"

#include <filesystem>
#include <future>
#include <memory>

namespace kerno {

class OnlineLink;
class SdlRenderer;

// The kerno program: settings from the command line, the scenes, and the frame loop in a window or,
// headless, on a simulated clock (screenshots).
class Client {
public:
    static constexpr double FrameTime = 1.0 / 60;

    explicit Client(CommandLine options);
    ~Client();
    // The process exit code.
    int Run();

    // The application's assets: KERNO_ASSETS_DIR, else the first "assets" folder beside the program or
    // up to two levels above it, else <prefix>/share/kerno/assets of an installed program, else ./assets.
    static std::filesystem::path AssetFolder();
    // The renderer asked for: --renderer, else KERNO_RENDERER, else the stored "Renderer", else software.
    std::string ChosenRenderer() const;

private:
    bool Prepare();
    int RunWindow();
    int RunHeadless();
    // --headless --single GAME --autoplay: a whole game on the simulated clock (Autoplay.cpp).
    int RunAutoplay();
    // Advances the scene by dt and carries out a scene switch asked for meanwhile.
    void Step(double dt);
    bool Show(const std::string& name);
    void Mark(const std::string& what) const;
    void Use(SdlRenderer* drawing);
    // Wires the services every scene uses: the scrambling key, the settings store, the sound rules.
    static void StartServices();

    CommandLine options;
    SceneRegistry registry;
    FontLibrary fonts;
    std::future<bool> fontsReady;
    std::unique_ptr<Scene> scene;
    SdlRenderer* output = nullptr;        // where the scenes are drawn and their text measured
    std::unique_ptr<SoundManager> sounds; // once the audio device is open (window only)
    std::unique_ptr<OnlineLink> online;   // the connections to the game server
};

} // namespace kerno
