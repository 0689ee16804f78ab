#pragma once

#include "app/ClientCore.h"
#include "app/FrameTimes.h"
#include "base/SoundManager.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebPage.h"

#include <memory>

namespace kerno {

// Kerno in a web page: the same scenes as the desktop program, drawn on the page's canvas on every
// animation frame. The page's address gives the options (?single=tarneeb&autoplay&lang=AR), plus
// speed=N: N frames of play per frame drawn (tests play a whole game quickly). What a test needs to
// know is reported on window.kerno: "scene", "firstFrameMs", "gameOver", "dealFrames".
class WebClient : public ClientCore {
public:
    explicit WebClient(CommandLine options);
    // Shows the first scene and starts the frame loop; false when the page cannot start.
    bool Start();

private:
    void Frame(double dt);
    void Shown(Scene& shown) override;
    // Times the deal's frames and, with autoplay, waits for the first deal.
    void WatchTable();
    void AskForRobotPlay();

    WebPage page;
    WebAudio audio;
    std::unique_ptr<SoundManager> sounds;
    int speed = 1;
    bool drawnOnce = false;
    enum class Autoplay { Off, Waiting, Due, Asked } autoplay = Autoplay::Off;
    Scene* watched = nullptr;
    double dealStartMs = -1;
    FrameTimes dealFrames; // update + drawing of the frames in the two seconds after the cards are dealt
};

} // namespace kerno
