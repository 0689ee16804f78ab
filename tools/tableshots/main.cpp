// kerno-tableshots OUT_DIR: the table as a player meets it, drawn headless: the menus are walked
// (Play, a game, the lobby's single play), a first table is played a while and left, and the pictures
// come from the second table of the session.
#include "base/Config.h"
#include "base/I18n.h"
#include "menus/Lobby.h"
#include "menus/MenuManager.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/Bid.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "table/TablePlay.h"
#include "ui/Button.h"
#include "ui/Renderer.h"
#include "ui/Scene.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

using namespace kerno;

namespace {

constexpr double Frame = 1.0 / 30;

// Holds what one run needs and drives the scenes by hand. Members are destroyed in reverse order,
// so the scene goes before the canvas, and the canvas before the fonts it was built with.
struct Session {
    std::filesystem::path out;
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> canvas;
    std::unique_ptr<Scene> scene;
    // Name of the scene asked for, acted on at the end of Step; empty when there is none.
    std::string pending;

    std::unique_ptr<Scene> Make(const std::string& name) {
        if (name == "Menu") return MenuManager::Make();
        if (name == "Lobby") return Lobby::Make();
        if (name == "Game") return GameTable::Make();
        return nullptr;
    }
    // As the application does: the switch asked for during a frame happens after it.
    void Step() {
        scene->Update(Frame);
        if (pending.empty()) return;
        // pending is cleared before Make runs, so a switch requested while the new scene is being
        // built waits for the next Step.
        std::unique_ptr<Scene> next = Make(std::exchange(pending, {}));
        // An unknown name drops the request and keeps the current scene.
        if (!next) return;
        // The new scene already exists here; the old one is destroyed before SceneEnded and before
        // the new one becomes current.
        scene.reset();
        ProfileManager::SceneEnded();
        scene = std::move(next);
        Scene::SetCurrent(scene.get());
        scene->SetViewSize(canvas->Draw().ViewSize());
    }
    // Simulated time, not the clock: 20 s is about 600 frames, run as fast as they compute.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += Frame) Step();
    }
    // seconds is a limit in simulated time; the result tells whether done came true or time ran
    // out.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += Frame) Step();
        return done();
    }
    void Click(const std::string& name) {
        Node* n = scene->Root().FindRecursiveOrNull(name);
        // Calls the handler directly, without a press and release or a look at interactable; a
        // missing node or handler just costs a frame.
        if (n && n->button && n->button->onClick) n->button->onClick();
        Step();
    }
    GameManager* Table() const { return GameTable::Of(*scene); }
    void Save(const std::string& name) {
        canvas->Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(canvas->Draw());
        canvas->SavePng(out / (name + ".png"));
        std::printf("%s\n", (out / (name + ".png")).c_str());
    }
    // Menu → Play → the game's tile → the lobby's single play: the table, as a player reaches it.
    void ReachTable(int game) {
        pending = "Menu";
        Step();
        Click("PlayButton");
        Click("Game" + std::to_string(game));
        Run(0.5);
        Click("SinglePlayButton");
        Run(0.5);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kerno-tableshots OUT_DIR\n");
        return 2;
    }
    Session s;
    s.out = argv[1];
    std::filesystem::create_directories(s.out);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "kerno-tableshots";
    // Starts from an empty data folder, so that settings left by an earlier run cannot change the
    // pictures.
    std::filesystem::remove_all(data);
    Config::SetDataRoot(data);
    Config::init();
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    if (!s.fonts.Open()) return 1;
    s.canvas = std::make_unique<SoftCanvas>(1920, 1080, s.fonts, "assets/images");
    if (!s.canvas->IsValid()) return 1;
    Renderer::SetActive(&s.canvas->Draw());
    PictureManager::BuiltInFolder = "assets/images";
    // Records the name only; Step makes the switch once the frame's update is over.
    ProfileManager::loadScene = [&s](const std::string& name) { s.pending = name; };
    CardGameRules52::Seed(11);
    // Step updates the current scene before it looks at pending, so one must exist before the
    // first switch.
    s.scene = std::make_unique<Scene>("Start");
    Scene::SetCurrent(s.scene.get());

    auto second = [&](int game) {
        s.ReachTable(game);
        s.Run(20); // a first table, played a while, then left for the menu
        ProfileManager::GoToScene("Menu");
        s.Step();
        s.ReachTable(game);
    };
    // Looked up on each call, since the table changes with the scene; null while there is none.
    auto play = [&] { return s.Table() ? s.Table()->play.get() : nullptr; };

    second(1);
    s.Run(2.5);
    s.Save("table-dealing");
    // No picture if the bid does not show within 120 s; the waits below that ignore the result
    // save whatever is on screen by then.
    if (s.RunUntil([&] { return Bid::isVisible && !Bid::isBidConfirmed; }, 120)) s.Save("table-tarneeb-bid");
    s.RunUntil([&] { return s.Table() && s.Table()->trickNo >= 3; }, 600);
    s.Run(2.2); // the cards at rest
    s.Save("table-trick");
    s.RunUntil([&] { return s.Table() && s.Table()->GO_ScoresPanel && s.Table()->GO_ScoresPanel->active; },
               900);
    s.Run(2.5);
    s.Save("table-score-panel");

    second(2);
    if (s.RunUntil([&] { return play() && play()->GO_LeekhaPanel && play()->GO_LeekhaPanel->active; }, 120)) {
        s.Run(1);
        s.Save("table-leekha-gift");
    }

    second(6);
    s.RunUntil([&] { return s.Table() && s.Table()->trickNo >= 6; }, 300);
    s.Run(1);
    s.Save("table-uno");

    // Done before the next tables are built, so that both are made with the new language in place.
    Config::Set("Lang", "AR");
    I18n::LoadLanguage("AR");
    ProfileManager::language = "AR";
    second(1);
    s.RunUntil([&] { return s.Table() && s.Table()->trickNo >= 2; }, 600);
    s.Run(2.2);
    s.Save("table-arabic");

    // The scene goes while its renderer is still set.
    s.scene.reset();
    Renderer::SetActive(nullptr);
    std::filesystem::remove_all(data);
    return 0;
}
