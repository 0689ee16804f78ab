/*
 * Sets up the scenes and services and drives whichever scene is shown. The constructor fills the
 * registry, Prepare applies the options and shows the first scene, and Step then runs once per
 * frame. A scene switch takes two stages: a request waits in the registry until Step collects it
 * after the update, so a scene is not destroyed while its own update is still running.
 */
#include "app/ClientCore.h"

#include "app/MenuScenes.h"
#include "app/SceneBuilder.h"
#include "app/SingleTable.h"
#include "app/StartupScreen.h"
#include "base/Config.h"
#include "base/Log.h"
#include "base/SoundManager.h"
#include "net/Network.h"
#include "profile/OnlineLink.h"
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/DataManager2.h"
#include "table/EffectRandom.h"
#include "table/PrefsStore.h"
#include "table/TableHost.h"
#include "ui/SceneLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kerno {

ClientCore::ClientCore(CommandLine o, std::function<void()> quit) : options(std::move(o)) {
    // The order of registration counts: "Loading" is index 0, where Prepare starts by default, and
    // "Menu", the first one MenuScenes registers, is index 1, where the start-up screen goes on
    // to.
    registry.Register("Loading", [this] {
        return StartupScreen::Make(SceneBuilder(AssetFolder() / "images"),
                                   [this] { registry.GoTo(registry.NameAt(1)); });
    });
    MenuScenes::Register(registry, std::move(quit), AssetFolder());
    SingleTable::Register(registry);
    // Scenes written as data (assets/scenes/NAME.json) open by name too.
    SceneLoader::SetAssetRoot(AssetFolder().string());
    auto fromFile = [](const std::string& name) {
        // The name is captured by value because the factory is kept in the registry long after the
        // loop below has ended.
        return [name] {
            auto scene = std::make_unique<Scene>(name);
            SceneLoader::LoadScene(*scene, name);
            return scene;
        };
    };
    std::vector<std::string> files;
    // With an error code a missing scenes folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(AssetFolder() / "scenes", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the list of names and its indices the same on
    // every run.
    std::sort(files.begin(), files.end());
    // Register would replace an existing entry, so this check lets a scene built in code win over
    // a file of the same name.
    for (const std::string& name : files)
        if (!registry.Has(name)) registry.Register(name, fromFile(name));
}

// Defined here, where OnlineLink is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
ClientCore::~ClientCore() = default;

std::filesystem::path ClientCore::AssetFolder() {
    if (const char* env = std::getenv("KERNO_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = exe.parent_path();
    // For /x/build/app/kerno this tries /x/build/app/assets, /x/build/assets and /x/assets. If the
    // link cannot be read, both searches are skipped and the relative folder is used.
    for (int level = 0; !ec && level < 3; ++level, dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
    // An installed program: <prefix>/bin/kerno with its assets in <prefix>/share/kerno/assets.
    if (std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "kerno" / "assets";
        !ec && std::filesystem::is_directory(installed))
        return installed;
    return "assets";
}

// Show calls the virtual Shown, so this cannot move into the constructor, where a derived class's
// override is not reached yet. The order matters too: the link and photo arguments are taken out
// before the rest is reported as ignored, and the data root is set before Config::init.
bool ClientCore::Prepare() {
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
    // Seeding comes before the first scene is created, so nothing in that scene draws from an
    // unseeded generator. The effects get only the low 32 bits: 4294967301 seeds them with 5.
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

void ClientCore::StartServices() {
    Network::Init();
    DataManager2::SetStore(PrefsStore::Shared());
    // Effects stay silent only while the table catches up a backlog of messages; Uno always plays.
    SoundManager::isLastEvent = [] { return !DataManager::isDoingEvent || DataManager::isLastEvent; };
    SoundManager::alwaysPlays = [] { return DataManager::typeGame == 6; };
}

// The new scene is built completely before the old one is released, and an unknown name leaves the
// old one in place.
bool ClientCore::Show(const std::string& name) {
    std::unique_ptr<Scene> next = registry.Create(name);
    if (!next) return false;
    Log::Init(name, DataManager::isDebugLog);
    scene = std::move(next);
    Scene::SetCurrent(scene.get());
    Shown(*scene);
    return true;
}

// The connections go first, so the scene's update already sees their news in the same frame. A
// scene switched to at the end gets its first update in the next step.
void ClientCore::Step(double dt) {
    online->Update();
    scene->Update(dt);
    if (std::string next = registry.TakePending(); !next.empty()) Show(next);
}

} // namespace kerno
