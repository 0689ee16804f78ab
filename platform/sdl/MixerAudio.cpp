/*
 * Plays short effects and streamed music through the SDL_mixer functions that MixerLibrary loads.
 * MixerAudio owns the device, the decoded clips and the players; the players hold a reference back
 * to it and check IsOpen before touching the mixer, so they can be created and called before Open
 * or after it has failed. Effects play from clips kept in memory, whereas the music player loads
 * its file anew for each Play.
 */
#include "platform/sdl/MixerAudio.h"

#include "base/Log.h"
#include "platform/sdl/MixerLibrary.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

// Clamping also matters because SDL_mixer takes a negative volume as a query and changes nothing.
// 0.5 gives 64 of 128.
int MixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// One mixer channel playing clips kept by the device.
class EffectPlayer : public AudioPlayer {
public:
    EffectPlayer(MixerAudio& audio, int channel) : audio(audio), channel(channel) {}

    bool Play(const std::string& clipPath, bool loop) override {
        if (!audio.IsOpen()) return false;
        // Fetched before the channel is halted, so an unreadable clip leaves the current sound
        // playing.
        Mix_Chunk* chunk = audio.Clip(clipPath);
        if (!chunk) return false;
        audio.Mix().HaltChannel(channel);
        // Here 0 repeats means once and -1 endless; the last -1 sets no time limit. Success is
        // reported by returning the channel number.
        if (audio.Mix().PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) == channel) return true;
        Log::w("Audio: cannot play " + clipPath + ": " + SDL_GetError(), 5);
        return false;
    }
    void Stop() override {
        if (audio.IsOpen()) audio.Mix().HaltChannel(channel);
    }
    void SetVolume(float volume) override {
        if (audio.IsOpen()) audio.Mix().Volume(channel, MixVolume(volume));
    }
    bool IsPlaying() const override { return audio.IsOpen() && audio.Mix().Playing(channel) != 0; }
    // SDL_mixer converts a clip to the device's format on loading, so its byte length divides by
    // the device's frame size and rate: 176400 bytes of 16-bit stereo at 44100 Hz are 176400 / 4 /
    // 44100 = 1 second. The clip stays cached afterwards.
    float ClipLength(const std::string& clipPath) override {
        Mix_Chunk* chunk = audio.IsOpen() ? audio.Clip(clipPath) : nullptr;
        if (!chunk) return 0;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        audio.Mix().QuerySpec(&frequency, &format, &channels);
        int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return frequency > 0 && frameBytes > 0 ? float(chunk->alen) / float(frameBytes) / float(frequency)
                                               : 0;
    }

private:
    MixerAudio& audio;
    int channel;
};

// The streamed background music.
class MusicPlayer : public AudioPlayer {
public:
    explicit MusicPlayer(MixerAudio& audio) : audio(audio) {}
    ~MusicPlayer() override { Release(); }

    bool Play(const std::string& clipPath, bool loop) override {
        if (!audio.IsOpen()) return false;
        Release();
        music = audio.Mix().LoadMUS(clipPath.c_str());
        // For music 1 means once, unlike the 0 of a channel.
        if (music && audio.Mix().PlayMusic(music, loop ? -1 : 1) == 0) return true;
        Log::w("Audio: cannot play music " + clipPath + ": " + SDL_GetError(), 5);
        Release();
        return false;
    }
    void Stop() override {
        if (audio.IsOpen()) audio.Mix().HaltMusic();
    }
    void SetVolume(float volume) override {
        if (audio.IsOpen()) audio.Mix().VolumeMusic(MixVolume(volume));
    }
    bool IsPlaying() const override { return audio.IsOpen() && audio.Mix().PlayingMusic() != 0; }
    // Loads a second copy just to ask its length, which leaves the playing music alone. An unknown
    // length comes back negative and becomes 0.
    float ClipLength(const std::string& clipPath) override {
        if (!audio.IsOpen()) return 0;
        Mix_Music* clip = audio.Mix().LoadMUS(clipPath.c_str());
        if (!clip) return 0;
        double length = audio.Mix().MusicDuration(clip);
        audio.Mix().FreeMusic(clip);
        return length > 0 ? float(length) : 0;
    }

private:
    // Uses the mixer without an IsOpen check: music is only set while the device is open, and
    // MixerAudio destroys this player before closing it.
    void Release() {
        if (!music) return;
        audio.Mix().HaltMusic();
        audio.Mix().FreeMusic(music);
        music = nullptr;
    }

    MixerAudio& audio;
    Mix_Music* music = nullptr;
};

} // namespace

// The music player goes first, since its destructor still calls the mixer. Then all channels (-1)
// are halted before the clips they play from are freed. Without a successful Open there is nothing
// to undo.
MixerAudio::~MixerAudio() {
    music.reset();
    if (!open) return;
    mix->HaltChannel(-1);
    for (auto& [path, chunk] : clips)
        if (chunk) mix->FreeChunk(chunk);
    mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open() {
    if (open) return true;
    mix = MixerLibrary::Get();
    if (!mix) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::w(std::string("Audio: no sound device: ") + SDL_GetError(), 5);
        return false;
    }
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::w(std::string("Audio: cannot open the sound device: ") + SDL_GetError(), 5);
        // Undone here because the destructor only balances the start when open was set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix->AllocateChannels(EffectPlayers);
    open = true;
    return true;
}

AudioPlayer& MixerAudio::Music() {
    if (!music) music = std::make_unique<MusicPlayer>(*this);
    return *music;
}

AudioPlayer& MixerAudio::Effect(int i) {
    // An index out of range is clamped, so 7 gives player 2.
    i = std::clamp(i, 0, EffectPlayers - 1);
    if (!effects[i]) effects[i] = std::make_unique<EffectPlayer>(*this, i);
    return *effects[i];
}

// Call it only while open: a failure is remembered as null under the path and is not tried again.
// The 1 makes SDL_mixer close the file.
Mix_Chunk* MixerAudio::Clip(const std::string& path) {
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    Mix_Chunk* chunk = open ? mix->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1) : nullptr;
    if (!chunk) Log::w("Audio: cannot read " + path + ": " + SDL_GetError(), 5);
    clips.emplace(path, chunk);
    return chunk;
}

} // namespace kerno
