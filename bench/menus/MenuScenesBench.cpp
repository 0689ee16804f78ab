// Opening the menu and the lobby (scene file read, texts translated, controller started), and the
// lobby's handling of a full room list.
#include "base/Config.h"
#include "base/Log.h"
#include "menus/Lobby.h"
#include "menus/MenuManager.h"
#include "net/Network.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "ui/Scene.h"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace kerno;

namespace {

// The static's initializer runs once per process, so each benchmark can call this first and only
// the first call does the work.
void Prepare() {
    static bool done = [] {
        const auto data = std::filesystem::temp_directory_path() / "kerno-menus-bench";
        // Discards the console log lines, so that printing does not weigh on the timings.
        Log::SetConsoleSink([](const std::string&) {});
        Config::SetDataRoot(data);
        Config::init();
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        // An empty function in place of the scene loader: a scene change requested through it does
        // nothing.
        ProfileManager::loadScene = [](const std::string&) {};
        return true;
    }();
    (void)done;
}

// Each iteration builds a scene, makes it current, runs one update and destroys it, so the
// teardown is part of the measured time.
void Open(benchmark::State& state, std::unique_ptr<Scene> (*make)()) {
    Prepare();
    for (auto _ : state) {
        auto scene = make();
        Scene::SetCurrent(scene.get());
        scene->Update(0);
        benchmark::DoNotOptimize(scene.get());
        // Cleared before the scene is destroyed at the end of the iteration, or the current scene
        // would point to a deleted object.
        Scene::SetCurrent(nullptr);
    }
}

void BM_OpenMenu(benchmark::State& state) {
    Open(state, &MenuManager::Make);
}
BENCHMARK(BM_OpenMenu)->Unit(benchmark::kMillisecond);

void BM_OpenLobby(benchmark::State& state) {
    Open(state, &Lobby::Make);
}
BENCHMARK(BM_OpenLobby)->Unit(benchmark::kMillisecond);

// The lobby is built and updated once outside the loop; what is timed is the same room list
// arriving again and again, with one frame of 1/60 second each time.
void BM_LobbyRoomList(benchmark::State& state) {
    Prepare();
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::isProfileReady = true;
    auto scene = Lobby::Make();
    Scene::SetCurrent(scene.get());
    scene->Update(0);
    PlayerData a, b, c, d;
    a.Id = 1;
    b.Id = -2;
    c.Id = 3;
    d.Id = 0;
    std::string x;
    // The separator goes before rooms 2 to 4 only, so the list has no empty entry at either end.
    for (int r = 1; r <= 4; ++r)
        x += (r > 1 ? "|" : "") + PlayerRoomData::Serialize(r, 0, a, b, c, d, {1, 2, 3, 4});
    MessageStruct lar;
    lar.Dest = "L";
    lar.CodeMsg = Consts::EV_LOBY_AVAILABLE_ROOMS;
    lar.x = x;
    const std::string text = lar.Serialize();
    for (auto _ : state) {
        Network::AddReceivedMessage(text);
        scene->Update(1.0 / 60);
    }
    Scene::SetCurrent(nullptr);
    // The status is static and outlives this function, so it is put back for whatever runs next.
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
}
BENCHMARK(BM_LobbyRoomList)->Unit(benchmark::kMicrosecond);

} // namespace
