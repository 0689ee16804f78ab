/*
 * Puts each audio player on a numbered browser channel, 0 for music and 1 to 3 for effects, and
 * passes its calls straight on with that number.
 */
#include "platform/web/WebAudio.h"

#include "platform/web/PageBindings.h"

namespace kerno {

namespace {

class Channel : public AudioPlayer {
public:
    explicit Channel(int index) : index(index) {}
    bool Play(const std::string& clipPath, bool loop) override {
        return kw_audio_play(index, clipPath.c_str(), loop) != 0;
    }
    void Stop() override { kw_audio_stop(index); }
    void SetVolume(float volume) override { kw_audio_volume(index, volume); }
    bool IsPlaying() const override { return kw_audio_playing(index) != 0; }
    float ClipLength(const std::string& clipPath) override { return kw_clip_seconds(clipPath.c_str()); }

private:
    int index;
};

} // namespace

WebAudio::WebAudio() : music(std::make_unique<Channel>(0)) {
    for (int i = 0; i < EffectPlayers; ++i) effects[i] = std::make_unique<Channel>(i + 1);
}

WebAudio::~WebAudio() {
    // The inclusive bound covers the music channel as well as the effects; destroying a Channel
    // does not itself stop its sound.
    for (int i = 0; i <= EffectPlayers; ++i) kw_audio_stop(i);
}

} // namespace kerno
