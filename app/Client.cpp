#include "app/Client.h"

#include "app/MenuScenes.h"
#include "app/SingleTable.h"
#include "app/StartupScreen.h"
#include "base/Config.h"
#include "base/Log.h"
#include "platform/Prefs.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/soft/SoftCanvas.h"
#include "protocol/DataManager.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kerno {

namespace {

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Client::Client(CommandLine o) : options(std::move(o)) {
    registry.Register("Loading",
                      [this] { return StartupScreen::Make([this] { registry.GoTo(registry.NameAt(1)); }); });
    MenuScenes::Register(
        registry,
        [] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        },
        AssetFolder());
    SingleTable::Register(registry);
}

std::filesystem::path Client::AssetFolder() {
    if (const char* env = std::getenv("KERNO_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = exe.parent_path();
    for (int level = 0; !ec && level < 3; ++level, dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
    return "assets";
}

std::string Client::ChosenRenderer() const {
    if (!options.renderer.empty()) return options.renderer;
    if (const char* env = std::getenv("KERNO_RENDERER"); env && *env) return env;
    return Prefs::GetString("Renderer", SdlWindow::DefaultRenderer);
}

void Client::Mark(const std::string& what) const {
    if (!options.printTimings) return;
    std::printf("%s %lld\n", what.c_str(), MonotonicNs());
    std::fflush(stdout);
}

bool Client::Prepare() {
    MenuScenes::TakeArguments(options.ignored);
    for (const std::string& extra : options.ignored) Log::w("Option not available yet, ignored: " + extra, 5);
    if (!options.dataDir.empty()) Config::SetDataRoot(options.dataDir);
    Config::init();
    if (!options.lang.empty()) Config::Set("Lang", options.lang);
    if (!options.single.empty() && !SingleTable::Open(options.single, options.scene)) return false;
    std::string first = options.scene.empty() ? registry.NameAt(0) : options.scene;
    if (!registry.Has(first)) {
        std::fprintf(stderr, "kerno: no scene named %s (scenes: %s)\n", first.c_str(),
                     registry.Names().c_str());
        return false;
    }
    if (!fonts.Open()) return false;
    return Show(first);
}

bool Client::Show(const std::string& name) {
    std::unique_ptr<Scene> next = registry.Create(name);
    if (!next) return false;
    Log::Init(name, DataManager::isDebugLog);
    scene = std::move(next);
    Scene::SetCurrent(scene.get());
    if (output) scene->SetViewSize(output->ViewSize());
    Mark("scene " + name);
    return true;
}

void Client::Use(SdlRenderer* drawing) {
    output = drawing;
    Renderer::SetActive(drawing);
    if (drawing) scene->SetViewSize(drawing->ViewSize());
}

void Client::Step(double dt) {
    scene->Update(dt);
    if (std::string next = registry.TakePending(); !next.empty()) Show(next);
}

int Client::Run() {
    if (!Prepare()) return 1;
    bool windowed = !options.headless && options.screenshot.empty();
    if (!windowed && options.autoplay) return RunAutoplay();
    return windowed ? RunWindow() : RunHeadless();
}

int Client::RunHeadless() {
    SoftCanvas canvas(int(SdlRenderer::DesignWidth), int(SdlRenderer::DesignHeight), fonts,
                      AssetFolder() / "images");
    if (!canvas.IsValid()) return 1;
    Use(&canvas.Draw());
    // Whole frames of simulated time, the last one shortened so the clock ends exactly at --after.
    for (double t = 0; t < options.after;) {
        double dt = std::min(FrameTime, options.after - t);
        Step(dt);
        t += dt;
    }
    canvas.Draw().BeginFrame({0, 0, 0, 1});
    scene->Draw(canvas.Draw());
    Use(nullptr);
    if (options.screenshot.empty()) return 0;
    if (!canvas.SavePng(options.screenshot)) return 1;
    Log::w("Screenshot written: " + options.screenshot, 2);
    return 0;
}

int Client::RunWindow() {
    SdlWindow window;
    if (!window.Open("Kerno", ChosenRenderer(), fonts, AssetFolder() / "images")) return 1;
    Use(&window.Draw());
    Desktop::InstallClipboard();
    MenuScenes::WatchDroppedFiles();
    MixerAudio audio;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = double(SDL_GetPerformanceFrequency());
    for (bool first = true; window.PumpEvents(*scene); first = false) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (window dragged, machine asleep) counts as one slow frame, not a jump.
        Step(std::min((now - last) / tick, 0.1));
        last = now;
        window.Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(window.Draw());
        window.Draw().EndFrame();
        if (first) {
            Mark("first-frame");
            audio.Open(); // after the first frame, so the window shows without waiting for the sound device
        }
        double spent = (SDL_GetPerformanceCounter() - now) / tick;
        if (spent < FrameTime) SDL_Delay(Uint32((FrameTime - spent) * 1000));
    }
    Use(nullptr);
    return 0;
}

} // namespace kerno
