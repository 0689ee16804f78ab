#pragma once

#include "base/AudioPlayer.h"

#include <SDL_mixer.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace kerno {

// The audio device through SDL_mixer (opened at run time, see MixerLibrary): one music player (streamed) and
// three effect players (one mixer channel each), so that up to three effects overlap. Without a sound device
// the players stay silent and report failure.
struct MixerLibrary;

class MixerAudio {
public:
    static constexpr int EffectPlayers = 3;

    MixerAudio() = default;
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device; false with a log line when there is none (the players then do nothing).
    bool Open();
    bool IsOpen() const { return open; }

    AudioPlayer& Music();
    // Effect player 0, 1 or 2.
    AudioPlayer& Effect(int i);

    // A clip read once and kept; nullptr (logged once) when it cannot be read.
    Mix_Chunk* Clip(const std::string& path);
    // The library's functions; only while open.
    const MixerLibrary& Mix() const { return *mix; }

private:
    bool open = false;
    const MixerLibrary* mix = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> clips; // nullptr: known to be unreadable
    std::unique_ptr<AudioPlayer> music;
    std::unique_ptr<AudioPlayer> effects[EffectPlayers];
};

} // namespace kerno
