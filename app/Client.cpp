#include "app/Client.h"

#include "app/FrameTimes.h"
#include "app/MenuScenes.h"
#include "app/SceneBuilder.h"
#include "app/SingleTable.h"
#include "app/StartupScreen.h"
#include "base/Config.h"
#include "base/Log.h"
#include "base/SoundManager.h"
#include "net/Network.h"
#include "platform/Prefs.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/PictureLoader.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextureCache.h"
#include "platform/soft/SoftCanvas.h"
#include "profile/OnlineLink.h"
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/DataManager2.h"
#include "table/EffectRandom.h"
#include "table/PrefsStore.h"
#include "table/TableHost.h"
#include "ui/Image.h"
#include "ui/SceneLoader.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace kerno {

namespace {

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every picture the tree shows, for decoding ahead.
void CollectPictures(const Node& n, std::vector<std::string>& names) {
    if (n.image && !n.image->sprite.empty()) names.push_back(n.image->sprite);
    for (const auto& child : n.Children()) CollectPictures(*child, names);
}

} // namespace

Client::Client(CommandLine o) : options(std::move(o)) {
    registry.Register("Loading", [this] {
        return StartupScreen::Make(SceneBuilder(AssetFolder() / "images"),
                                   [this] { registry.GoTo(registry.NameAt(1)); });
    });
    MenuScenes::Register(
        registry,
        [] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        },
        AssetFolder());
    SingleTable::Register(registry);
    // Scenes written as data (assets/scenes/NAME.json) open by name too.
    SceneLoader::SetAssetRoot(AssetFolder().string());
    auto fromFile = [](const std::string& name) {
        return [name] {
            auto scene = std::make_unique<Scene>(name);
            SceneLoader::LoadScene(*scene, name);
            return scene;
        };
    };
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(AssetFolder() / "scenes", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().stem().string());
    std::sort(files.begin(), files.end());
    for (const std::string& name : files)
        if (!registry.Has(name)) registry.Register(name, fromFile(name));
}

Client::~Client() = default;

std::filesystem::path Client::AssetFolder() {
    if (const char* env = std::getenv("KERNO_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = exe.parent_path();
    for (int level = 0; !ec && level < 3; ++level, dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
    // An installed program: <prefix>/bin/kerno with its assets in <prefix>/share/kerno/assets.
    if (std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "kerno" / "assets";
        !ec && std::filesystem::is_directory(installed))
        return installed;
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
    if (!options.ignored.empty()) {
        std::string extras;
        for (const std::string& extra : options.ignored) extras += " " + extra;
        Log::w("Options not available yet, ignored:" + extras, 5);
    }
    if (!options.dataDir.empty()) Config::SetDataRoot(options.dataDir);
    Config::init();
    StartServices();
    online = std::make_unique<OnlineLink>(OnlineLink::Options{options.server, options.transport});
    if (options.seed) {
        CardGameRules52::Seed(*options.seed);
        EffectRandom::Seed(static_cast<std::uint32_t>(*options.seed));
        TableHost::SeedRandom(static_cast<unsigned>(*options.seed));
    }
    if (!options.lang.empty()) Config::Set("Lang", options.lang);
    if (!options.single.empty() && !SingleTable::Open(options.single, options.scene)) return false;
    std::string first = options.scene.empty() ? registry.NameAt(0) : options.scene;
    if (!registry.Has(first)) {
        std::fprintf(stderr, "kerno: no scene named %s (scenes: %s)\n", first.c_str(),
                     registry.Names().c_str());
        return false;
    }
    return Show(first);
}

void Client::StartServices() {
    Network::Init();
    DataManager2::SetStore(PrefsStore::Shared());
    // Effects stay silent only while the table catches up a backlog of messages; Uno always plays.
    SoundManager::isLastEvent = [] { return !DataManager::isDoingEvent || DataManager::isLastEvent; };
    SoundManager::alwaysPlays = [] { return DataManager::typeGame == 6; };
}

bool Client::Show(const std::string& name) {
    std::unique_ptr<Scene> next = registry.Create(name);
    if (!next) return false;
    Log::Init(name, DataManager::isDebugLog);
    scene = std::move(next);
    Scene::SetCurrent(scene.get());
    if (output) scene->SetViewSize(output->ViewSize());
    if (sounds) sounds->Start();
    Mark("scene " + name);
    return true;
}

void Client::Use(SdlRenderer* drawing) {
    output = drawing;
    Renderer::SetActive(drawing);
    if (drawing) scene->SetViewSize(drawing->ViewSize());
}

void Client::Step(double dt) {
    online->Update();
    scene->Update(dt);
    if (std::string next = registry.TakePending(); !next.empty()) Show(next);
}

int Client::Run() {
    if (!Prepare()) return 1;
    // fontconfig reads its configuration while the display starts; a missing font only hides texts.
    fontsReady = std::async(std::launch::async, [this] { return fonts.Open(); });
    bool windowed = !options.headless && options.screenshot.empty();
    if (!windowed && options.autoplay) return RunAutoplay();
    return windowed ? RunWindow() : RunHeadless();
}

int Client::RunHeadless() {
    SoftCanvas canvas(int(SdlRenderer::DesignWidth), int(SdlRenderer::DesignHeight), fonts,
                      AssetFolder() / "images");
    fontsReady.wait();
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
    std::vector<std::string> pictures;
    CollectPictures(scene->Root(), pictures);
    PictureLoader decoding(AssetFolder() / "images", std::move(pictures));
    bool opened = window.Open("Kerno", ChosenRenderer(), fonts, AssetFolder() / "images");
    fontsReady.wait();
    if (!opened) return 1;
    decoding.HandTo(window.Draw());
    Use(&window.Draw());
    Desktop::InstallClipboard();
    MenuScenes::WatchDroppedFiles();
    MixerAudio audio;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = double(SDL_GetPerformanceFrequency());
    bool shown = false;
    FrameTimes frames; // with --print-timings: update + drawing + presenting of every frame
    while (window.PumpEvents(*scene)) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (window dragged, machine asleep) counts as one slow frame, not a jump.
        Step(std::min((now - last) / tick, 0.1));
        last = now;
        if (window.IsHidden()) { // scenes keep running; nothing to draw, so ten frames a second do
            SDL_Delay(100);
            continue;
        }
        window.Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(window.Draw());
        window.Draw().EndFrame();
        if (!shown) {
            shown = true;
            Mark("first-frame");
            // After the first frame, so that the window shows without waiting for these.
            if (audio.Open()) {
                sounds = std::make_unique<SoundManager>(&audio.Music(), &audio.Effect(0), &audio.Effect(1),
                                                        &audio.Effect(2), AssetFolder() / "sounds");
                sounds->Start();
            }
            window.SetIcon(TextureCache::Find(AssetFolder() / "images", "ui/Icon"));
        }
        double spent = (SDL_GetPerformanceCounter() - now) / tick;
        if (options.printTimings) frames.Add(spent * 1000);
        if (spent < FrameTime) SDL_Delay(Uint32((FrameTime - spent) * 1000));
    }
    frames.Print("window", "frame (update + drawing + present)");
    sounds.reset();
    Use(nullptr);
    return 0;
}

} // namespace kerno
