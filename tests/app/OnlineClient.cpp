// One person's kerno client without a window, scripted for the end-to-end tests: the real menus,
// sign-up panel, lobby and table against a game server, on a clock that runs as fast as the server's.
// Tells what happens as "e2e ..." lines on stdout; exits 0 at game over, 2 when out of time.
#include "app/Client.h"
#include "app/MenuScenes.h"
#include "app/SceneRegistry.h"
#include "app/SingleTable.h"
#include "base/Config.h"
#include "base/I18n.h"
#include "menus/Lobby.h"
#include "net/Network.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "profile/OnlineLink.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "table/DataManager2.h"
#include "table/GameTable.h"
#include "table/PrefsStore.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Toggle.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace kerno {
namespace {

// Settings for one run, filled from the command line in main. timeScale speeds up only the scene's
// clock, while limitSeconds stays in real seconds. An empty screenshots or photo leaves that
// feature out.
struct Script {
    std::string dataDir, server, transport = "tcp", nickname, role = "create", screenshots, photo;
    int game = 1;
    double timeScale = 1, limitSeconds = 120;
};

// Flushed line by line: stdout into a pipe is block-buffered, so a process waiting for a line
// would otherwise get it much later.
void Say(const std::string& line) {
    std::printf("e2e %s\n", line.c_str());
    std::fflush(stdout);
}

// A state machine driven by Run: each pass updates the connection and the scene, swaps in a
// requested scene, then lets Act look at the result and do at most one step of the script. Nothing
// blocks on an answer; a step whose condition is not met yet is simply tried again on the next
// pass.
class ScriptedClient {
public:
    // The order matters: the data root is set before Config::init, the settings are in place
    // before a scene exists, and Show comes last because it creates its scene from the registry
    // filled just above.
    explicit ScriptedClient(Script s) : script(std::move(s)) {
        Config::SetDataRoot(script.dataDir);
        Config::init();
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        Config::Set("GeoLocationUrl", "http://127.0.0.1:1/"); // no lookup leaves this machine
        I18n::LoadLanguage("EN");
        Network::Init();
        DataManager2::SetStore(PrefsStore::Shared());
        MenuScenes::Register(
            registry, [] {}, Client::AssetFolder());
        SingleTable::Register(registry);
        online = std::make_unique<OnlineLink>(OnlineLink::Options{script.server, script.transport});
        Show("Menu");
    }

    // Returns 0 once Act has set done, or 2 when the limit passes first.
    int Run() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = Clock::now();
            if (now - start > std::chrono::duration<double>(script.limitSeconds)) {
                Say("timed-out in " + scene->name);
                return 2;
            }
            online->Update();
            // Real seconds since the last pass, scaled: a pass of 10 ms at timeScale 20 moves the
            // scene on by 0.2 s.
            scene->Update(std::chrono::duration<double>(now - last).count() * script.timeScale);
            last = now;
            // The swap waits until the scene's Update has returned, because Show destroys that
            // scene.
            if (std::string next = registry.TakePending(); !next.empty()) Show(next);
            Act();
        }
        return 0;
    }

private:
    // Steps follow in this order; the one way back is from Playing to Seating, when the table is
    // left before the game is over.
    enum class Step { SignUp, LoggingIn, Lobby, Seating, Playing };

    // Null when the current scene has no such node. The result must not be kept across Show, which
    // destroys the tree it points into.
    Node* Find(const std::string& name) const { return scene->Root().FindRecursiveOrNull(name); }
    static bool LoggedIn() {
        return Network::ConnectionStatus.load() == Network::NetworkStatus::ConnectedAuthentificated;
    }

    // The old scene is gone before the new one is created, so two never live side by side.
    // Update(0) runs the new scene once without time passing, before its name is told.
    void Show(const std::string& name) {
        scene.reset();
        scene = registry.Create(name);
        Scene::SetCurrent(scene.get());
        scene->Update(0);
        Say("scene " + name);
        if (name == "Game") Watch(*GameTable::Of(*scene));
    }

    // The table tells its hands; on the first one the person hands his seat to robot play.
    void Watch(GameManager& table) {
        // The callback keeps a reference to its own table, so each new Game scene needs a fresh
        // Watch.
        table.onEvent = [this, &table](const MessageStruct& m) {
            if (m.CodeMsg == Consts::EV_CARD_DISTRIBUTION) {
                Say("hand " + std::to_string(table.handNo));
                // autoAsked lasts for the whole run: a table opened again after a lost connection
                // does not ask a second time.
                if (!autoAsked) table.AskToChangePlayerActive();
                autoAsked = true;
            }
        };
    }

    void Act() {
        // Zero means no picture is pending; the first test keeps the counter from going below it.
        if (shotInFrames > 0 && --shotInFrames == 0) Screenshot(shotName);
        // Tells changes only. After a drop this gives "offline" and later a second "logged-in"
        // line.
        if (LoggedIn() != loggedIn) {
            loggedIn = !loggedIn;
            Say(loggedIn ? "logged-in " + std::to_string(ProfileManager::player.profile.Id) : "offline");
        }
        switch (step) {
        case Step::SignUp:
            // The panel may exist but still be hidden, so the script waits until it is active in
            // the tree.
            if (Node* panel = Find("RegisterSignUp"); panel && panel->IsActiveInTree()) {
                Type(*panel, "Nickname", script.nickname);
                Type(*panel, "Password", "pw-" + script.nickname);
                Press("SaveButton");
                step = Step::LoggingIn;
            }
            break;
        case Step::LoggingIn:
            if (!loggedIn) break;
            // The way of --photo and of a file dropped on the window: saved, then uploaded.
            if (!script.photo.empty()) ProfileManager::ChooseProfilePicture2(script.photo);
            // Chosen before the lobby is requested, so that the lobby finds the game type already
            // set.
            DataManager::typeGame = script.game;
            ProfileManager::GoToScene("Lobby");
            step = Step::Lobby;
            break;
        case Step::Lobby:
            // The step changes before the scene does: Run shows the lobby on a later pass at the
            // earliest.
            if (Lobby::Instance && scene->name == "Lobby") TakeASeat();
            break;
        case Step::Seating:
            // Also passed after a lost connection, so the "room" line is told again for the new
            // table.
            if (scene->name != "Game") break;
            Say("room " + std::to_string(ProfileManager::room_id));
            step = Step::Playing;
            break;
        case Step::Playing:
            // A lost connection takes the table back to the lobby, where the server seats him again.
            if (scene->name != "Game") {
                step = Step::Seating;
                // The next table is a new one and must tell its own "at hand" line.
                dealtHere = false;
                break;
            }
            ReportPictures();
            // Polls handNo, told once per table; 0 means that no hand has reached this table yet.
            if (GameManager* table = GameTable::Of(*scene); table && table->handNo > 0 && !dealtHere) {
                Say("at hand " + std::to_string(table->handNo));
                ScreenshotSoon("online-table");
                dealtHere = true;
            }
            // robotPlays is kept as the opposite of is_Player4Active, so equal values mean a
            // change not yet told. When the seat goes inactive, false meets false, robotPlays
            // turns true and the line is printed once.
            if (GameManager* table = GameTable::Of(*scene); table && table->is_Player4Active == robotPlays) {
                robotPlays = !robotPlays;
                Say(robotPlays ? "robot plays for him" : "he plays himself");
            }
            if (GameManager* table = GameTable::Of(*scene); table && table->isGameOver) {
                Say("game-over");
                done = true;
            }
            break;
        }
    }

    // Photos of other people that came from the server, each told once.
    void ReportPictures() {
        // With an error code, a Pictures folder that does not exist gives an empty loop instead of
        // an exception.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(Config::GetDataPath() / "Pictures", ec)) {
            const std::string name = entry.path().filename().string();
            // insert(...).second is false for a name already told, so polling the folder on every
            // pass repeats nothing.
            if (name == ProfileManager::player.profile.PlayerAvatarFileName || !reported.insert(name).second)
                continue;
            Say("picture " + name);
        }
    }

    // Runs on each pass in the lobby until a branch moves the step on. The last branch serves the
    // role "join", the only other one main accepts.
    void TakeASeat() {
        if (script.role == "create") {
            Press("CreateRoomButton");
            step = Step::Seating;
        } else if (script.role == "quick") {
            Press("QuickPlayButton");
            step = Step::Seating;
        } else if (!Lobby::Instance->listAvailableRooms.empty() && ++framesWithRooms > 30) {
            // Half a second after the list came: its seats' pictures are in.
            Node* seat = Lobby::Instance->GO_RoomList.front()->FindRecursiveOrNull("AvatarCircle2");
            // Leaving the step unchanged means another try on the next pass.
            if (!seat || !seat->toggle || !seat->toggle->onValueChanged) return;
            Screenshot("online-lobby-joining");
            seat->toggle->onValueChanged(true);
            step = Step::Seating;
        }
    }

    // Calls the click handler directly, without a pointer event. A missing node, button or handler
    // is only told, and the run goes on.
    void Press(const std::string& name) {
        Node* n = Find(name);
        if (n && n->button && n->button->onClick)
            n->button->onClick();
        else
            Say("no button " + name);
    }
    static void Type(Node& panel, const std::string& field, const std::string& text) {
        if (Node* n = panel.FindRecursiveOrNull(field); n && n->inputField) n->inputField->text = text;
    }

    // Two seconds later, once the cards and pictures have come in.
    void ScreenshotSoon(const std::string& what) {
        // The countdown is in passes of at least 10 ms, not in scene time: at timeScale 20 the
        // table moves on about 40 s meanwhile.
        shotName = what;
        shotInFrames = 200;
    }
    // With --screenshots, the scene as drawn goes to that folder as WHAT.png.
    void Screenshot(const std::string& what) {
        if (script.screenshots.empty()) return;
        FontLibrary fonts;
        if (!fonts.Open()) return;
        SoftCanvas canvas(1920, 1080, fonts, Client::AssetFolder() / "images");
        // The scene takes the canvas's size before it is drawn, since this client has no window to
        // give it one.
        scene->SetViewSize(canvas.Draw().ViewSize());
        canvas.Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(canvas.Draw());
        canvas.SavePng(std::filesystem::path(script.screenshots) / (what + ".png"));
    }

    Script script;
    SceneRegistry registry;
    std::unique_ptr<OnlineLink> online;
    // Declared after registry and online, so it is destroyed before them.
    std::unique_ptr<Scene> scene;
    Step step = Step::SignUp;
    std::set<std::string> reported;
    std::string shotName;
    int shotInFrames = 0, framesWithRooms = 0;
    bool loggedIn = false, autoAsked = false, dealtHere = false, robotPlays = false, done = false;
};

} // namespace
} // namespace kerno

int main(int argc, char** argv) {
    kerno::Script script;
    CLI::App cli{"A scripted kerno client for the end-to-end tests"};
    cli.add_option("--data-dir", script.dataDir)->required();
    cli.add_option("--server", script.server)->required();
    cli.add_option("--transport", script.transport);
    cli.add_option("--nickname", script.nickname)->required();
    cli.add_option("--game", script.game);
    cli.add_option("--role", script.role)->check(CLI::IsMember({"create", "join", "quick"}));
    cli.add_option("--time-scale", script.timeScale);
    cli.add_option("--limit", script.limitSeconds, "Real seconds before giving up");
    cli.add_option("--screenshots", script.screenshots);
    cli.add_option("--photo", script.photo, "Picture file uploaded as the player's photo once logged in");
    // On a bad option or --help this macro returns from main with the parser's exit code, so no
    // client is built from incomplete settings.
    CLI11_PARSE(cli, argc, argv);
    return kerno::ScriptedClient(std::move(script)).Run();
}
