// The headless demo: a whole game with the local seat on robot play, on a simulated clock.
#include "app/Client.h"
#include "app/FrameTimes.h"
#include "app/SingleTable.h"
#include "base/Log.h"
#include "platform/soft/SoftCanvas.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "table/GameTable.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace kerno {

int Client::RunAutoplay() {
    SoftCanvas canvas(int(SdlRenderer::DesignWidth), int(SdlRenderer::DesignHeight), fonts,
                      AssetFolder() / "images");
    fontsReady.wait();
    if (!canvas.IsValid()) return 1;
    Use(&canvas.Draw());
    GameManager* table = scene ? GameTable::Of(*scene) : nullptr;
    if (!table) {
        std::fprintf(stderr, "kerno: --autoplay needs --single GAME\n");
        return 1;
    }
    double t = 0, overAt = -1;
    // With --print-timings every frame of the first hand is also drawn, and timed from deal to hand end.
    enum class Hand { Before, Measured, Done } hand = Hand::Before;
    FrameTimes frameMs, stepMs; // whole frame; the update alone (messages, room, tweens)
    int handBegun = -1;         // a hand's start reaches the table twice (its own start, then the room's)
    table->onEvent = [table, &t, &hand, &handBegun](const MessageStruct& m) {
        if (m.CodeMsg == Consts::EV_HAND_BEGIN && std::exchange(handBegun, m.handNo) == m.handNo) return;
        if (std::string line = SingleTable::Describe(m, *table); !line.empty())
            std::printf("%7.1f s  %s\n", t, line.c_str());
        if (m.CodeMsg == Consts::EV_CARD_DISTRIBUTION && hand == Hand::Before) hand = Hand::Measured;
        if (m.CodeMsg == Consts::EV_HAND_END && hand == Hand::Measured) hand = Hand::Done;
    };
    Step(FrameTime);
    table->AskToChangePlayerActive();
    // The final ranking shows until the room deals a new game (5 s later); a game that never ends
    // stops after 6 hours.
    constexpr double Linger = 4.5, Longest = 6 * 3600;
    while (t < Longest && (overAt < 0 || t - overAt < Linger)) {
        const bool timed = options.printTimings && hand == Hand::Measured;
        const auto start = std::chrono::steady_clock::now();
        Step(FrameTime);
        if (timed) {
            const auto stepped = std::chrono::steady_clock::now();
            canvas.Draw().BeginFrame({0, 0, 0, 1});
            scene->Draw(canvas.Draw());
            const auto drawn = std::chrono::steady_clock::now();
            stepMs.Add(std::chrono::duration<double, std::milli>(stepped - start).count());
            frameMs.Add(std::chrono::duration<double, std::milli>(drawn - start).count());
        }
        t += FrameTime;
        if (overAt < 0 && table->isGameOver) overAt = t;
        // --screenshot with --after: a picture of the table in the middle of the game as well.
        if (!options.screenshot.empty() && t >= options.after && t - FrameTime < options.after) {
            canvas.Draw().BeginFrame({0, 0, 0, 1});
            scene->Draw(canvas.Draw());
            canvas.SavePng(options.screenshot);
        }
    }
    frameMs.Print("first hand", "frame (update + software drawing)");
    stepMs.Print("first hand", "update");
    canvas.Draw().BeginFrame({0, 0, 0, 1});
    scene->Draw(canvas.Draw());
    Use(nullptr);
    const std::string file = "kerno-final-" + options.single + ".png";
    if (!canvas.SavePng(file)) return 1;
    std::printf("%s after %.0f s of play: %s\n", overAt < 0 ? "Stopped" : "Game over", t, file.c_str());
    return overAt < 0 ? 1 : 0;
}

} // namespace kerno
