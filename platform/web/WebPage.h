#pragma once

#include "platform/web/CanvasRenderer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kerno {

class Scene;

// The page the client runs in: its canvas, the browser's input handed to the scene shown, the
// animation-frame loop, and the data folder kept in the browser's localStorage between visits.
class WebPage {
public:
    WebPage(std::filesystem::path imageRoot, std::filesystem::path dataRoot);

    CanvasRenderer& Draw() { return drawing; }
    // Words of the page's address query, as a command line: ?single=tarneeb&autoplay gives
    // "--single", "tarneeb", "--autoplay".
    static std::vector<std::string> QueryWords();
    // The game server's WebSocket address: "/WS" on the host the page came from (wss:// under https).
    static std::string ServerWebSocketUrl();
    // Puts back the data folder saved by an earlier visit; the number of files restored.
    int RestoreData();
    // Saves the data folder's files that changed (at most once a second; now when forced).
    void SaveData(bool now = false);

    // Hands the queued input to the scene (positions in view pixels) and follows the canvas's size.
    void PumpEvents(Scene& scene);
    // Calls frame with the seconds since the previous call on every animation frame of the browser;
    // returns at once, the browser keeps calling.
    void Run(std::function<void(double)> frame);

    // Tells a watching test something about the page: window.kerno[key] = value.
    static void Report(const std::string& key, const std::string& value);
    // Milliseconds on the page's monotonic clock.
    static double NowMs();

private:
    static void Tick(void* self);

    CanvasRenderer drawing;
    std::filesystem::path dataRoot;
    std::function<void(double)> frame;
    double lastFrameMs = -1, lastSaveMs = 0;
};

} // namespace kerno
