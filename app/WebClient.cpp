#include "app/WebClient.h"

#include "base/Log.h"
#include "menus/MenuManager.h"
#include "platform/sdl/Desktop.h"
#include "protocol/Consts.h"
#include "protocol/MessageStruct.h"
#include "table/GameManager.h"
#include "table/GameTable.h"

#include <algorithm>

namespace kerno {

namespace {

const std::filesystem::path DataFolder = "/kerno";
constexpr double DealWatchMs = 2000;

// Takes "--NAME VALUE" out of the options not known to the command line; "" when absent.
std::string TakeOption(std::vector<std::string>& extra, std::string_view name) {
    auto it = std::find(extra.begin(), extra.end(), "--" + std::string(name));
    if (it == extra.end()) return {};
    std::string value = it + 1 != extra.end() ? *(it + 1) : "";
    extra.erase(it, it + (it + 1 != extra.end() ? 2 : 1));
    return value;
}

// Takes "--speed N" out of the options not known to the command line; 1 when absent or wrong.
int TakeSpeed(std::vector<std::string>& extra) {
    const std::string speed = TakeOption(extra, "speed");
    return speed.empty() ? 1 : std::clamp(std::atoi(speed.c_str()), 1, 200);
}

bool IsNumber(const std::string& s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The https form of an invitation, "/?room=R&mode=M", opens the page at that room as the app link
// "kerno://join?room=R&mode=M" does; anything but plain numbers is ignored with a log line.
void TakeInvitation(std::vector<std::string>& extra) {
    const std::string room = TakeOption(extra, "room"), mode = TakeOption(extra, "mode");
    if (room.empty() && mode.empty()) return;
    if (!IsNumber(room) || !IsNumber(mode)) {
        Log::w("Web: an invitation needs a room and a mode number; ignored", 4);
        return;
    }
    MenuManager::startLink = "kerno://join?room=" + room + "&mode=" + mode;
}

} // namespace

WebClient::WebClient(CommandLine o)
    : ClientCore(std::move(o), [] { Log::w("Quit: a page is closed by its browser", 3); }),
      page(AssetFolder() / "images", DataFolder) {
    speed = TakeSpeed(options.ignored);
    TakeInvitation(options.ignored);
    if (options.dataDir.empty()) options.dataDir = DataFolder.string();
    // Online play goes over the browser's WebSocket, to the server the page came from unless the
    // address names another.
    options.transport = "ws";
    if (options.server.empty()) options.server = WebPage::ServerWebSocketUrl();
}

bool WebClient::Start() {
    Log::w("Web: " + std::to_string(page.RestoreData()) + " saved files restored", 3);
    Renderer::SetActive(&page.Draw());
    Desktop::InstallClipboard();
    sounds = std::make_unique<SoundManager>(&audio.Music(), &audio.Effect(0), &audio.Effect(1),
                                            &audio.Effect(2), AssetFolder() / "sounds");
    if (!Prepare()) {
        WebPage::Report("failed", "start");
        return false;
    }
    page.Run([this](double dt) { Frame(dt); });
    return true;
}

void WebClient::Shown(Scene& shown) {
    shown.SetViewSize(page.Draw().ViewSize());
    if (sounds) sounds->Start();
    watched = nullptr;
    WebPage::Report("scene", shown.name);
}

void WebClient::WatchTable() {
    if (watched == scene.get()) return;
    watched = scene.get();
    GameManager* table = GameTable::Of(*scene);
    if (!table) return;
    autoplay = options.autoplay ? Autoplay::Waiting : Autoplay::Off;
    table->onEvent = [this](const MessageStruct& m) {
        if (m.CodeMsg != Consts::EV_CARD_DISTRIBUTION) return;
        if (dealStartMs < 0) dealStartMs = WebPage::NowMs();
        if (autoplay == Autoplay::Waiting) autoplay = Autoplay::Due;
    };
}

void WebClient::AskForRobotPlay() {
    if (autoplay != Autoplay::Due) return;
    // Once the cards are dealt, and between two steps rather than while the table reads its
    // messages (the local room answers at once), the robots take the local seat over.
    autoplay = Autoplay::Asked;
    if (GameManager* table = GameTable::Of(*scene)) table->AskToChangePlayerActive();
}

void WebClient::Frame(double dt) {
    const double start = WebPage::NowMs();
    page.PumpEvents(*scene);
    for (int i = 0; i < speed; ++i) {
        Step(dt);
        WatchTable();
        AskForRobotPlay();
    }
    CanvasRenderer& canvas = page.Draw();
    canvas.BeginFrame({0, 0, 0, 1});
    scene->Draw(canvas);
    const double end = WebPage::NowMs();
    if (!drawnOnce) {
        drawnOnce = true;
        WebPage::Report("firstFrameMs", std::to_string(end));
    }
    if (dealStartMs >= 0 && start - dealStartMs < DealWatchMs) {
        dealFrames.Add(end - start);
    } else if (dealStartMs >= 0 && !dealFrames.Empty()) {
        WebPage::Report("dealFrames", dealFrames.Summary());
        dealFrames = {};
    }
    if (GameManager* table = GameTable::Of(*scene); table && table->isGameOver)
        WebPage::Report("gameOver", "1");
}

} // namespace kerno
