// The headless demo: a whole game with the local seat on robot play, on a simulated clock.
#include "app/Client.h"
#include "app/SingleTable.h"
#include "base/Log.h"
#include "platform/soft/SoftCanvas.h"
#include "protocol/DataManager.h"
#include "table/GameTable.h"

#include <cstdio>

namespace kerno {

int Client::RunAutoplay() {
    SoftCanvas canvas(int(SdlRenderer::DesignWidth), int(SdlRenderer::DesignHeight), fonts,
                      AssetFolder() / "images");
    if (!canvas.IsValid()) return 1;
    Use(&canvas.Draw());
    GameManager* table = scene ? GameTable::Of(*scene) : nullptr;
    if (!table) {
        std::fprintf(stderr, "kerno: --autoplay needs --single GAME\n");
        return 1;
    }
    table->onEvent = [table](const MessageStruct& m) {
        if (std::string line = SingleTable::Describe(m, *table); !line.empty())
            std::printf("%s\n", line.c_str());
    };
    Step(FrameTime);
    table->AskToChangePlayerActive();
    // The final ranking shows until the room deals a new game (5 s later); a game that never ends
    // stops after 6 hours.
    constexpr double Linger = 4.5, Longest = 6 * 3600;
    double t = 0, overAt = -1;
    while (t < Longest && (overAt < 0 || t - overAt < Linger)) {
        Step(FrameTime);
        t += FrameTime;
        if (overAt < 0 && table->isGameOver) overAt = t;
    }
    std::fflush(stdout);
    canvas.Draw().BeginFrame({0, 0, 0, 1});
    scene->Draw(canvas.Draw());
    Use(nullptr);
    const std::string file = "kerno-final-" + options.single + ".png";
    if (!canvas.SavePng(file)) return 1;
    std::printf("%s after %.0f s of play: %s\n", overAt < 0 ? "Stopped" : "Game over", t, file.c_str());
    return overAt < 0 ? 1 : 0;
}

} // namespace kerno
