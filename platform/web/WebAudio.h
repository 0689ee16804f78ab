#pragma once

#include "base/AudioPlayer.h"

#include <memory>

namespace kerno {

// Sound through the browser's Web Audio: one music and three effect channels, clips read from the
// files of the page and decoded by the browser. The browser starts sound only after a first press
// on the page; until then clips play silently.
class WebAudio {
public:
    static constexpr int EffectPlayers = 3;

    WebAudio();
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    AudioPlayer& Music() { return *music; }
    // Effect player 0, 1 or 2.
    AudioPlayer& Effect(int i) { return *effects[i]; }

private:
    std::unique_ptr<AudioPlayer> music;
    std::unique_ptr<AudioPlayer> effects[EffectPlayers];
};

} // namespace kerno
