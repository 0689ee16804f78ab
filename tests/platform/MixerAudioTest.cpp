/*
 * Checks the SDL mixer audio with a WAV file the test writes itself and SDL's dummy driver, so no
 * sound device is needed. Effect players must run side by side, and a missing clip or an unopened
 * mixer must give false or 0.
 */
#include "platform/sdl/MixerAudio.h"

#include "tests/base/TempDataDir.h"

#include <SDL.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>

namespace kerno {
namespace {

// A silent 16-bit mono WAV of the given length.
void WriteWav(const std::filesystem::path& path, int rate, float seconds) {
    // Writes the lowest byte first, as WAV requires: 36 in four bytes becomes 24 00 00 00 in hex.
    auto le = [](std::ofstream& o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(char((v >> (8 * i)) & 0xff));
    };
    // Two bytes per sample: 22050 Hz for 1.5 seconds gives 33075 samples and 66150 bytes.
    uint32_t samples = uint32_t(rate * seconds), data = samples * 2;
    std::ofstream o(path, std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
    le(o, 36 + data, 4);
    o << "WAVEfmt ";
    le(o, 16, 4), le(o, 1, 2), le(o, 1, 2), le(o, rate, 4), le(o, rate * 2, 4), le(o, 2, 2), le(o, 16, 2);
    o << "data";
    le(o, data, 4);
    for (uint32_t i = 0; i < samples; ++i) le(o, 0, 2);
}

TEST(MixerAudioTest, EffectPlayersPlayOverlapAndMeasureClips) {
    TempDataDir data;
    // Set before Open, because SDL reads the variable when it starts its audio.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path clip = data.path / "beep.wav";
    WriteWav(clip, 22050, 1.5f);
    MixerAudio audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_NEAR(audio.Effect(0).ClipLength(clip), 1.5f, 0.01f)
        << "length after conversion to the device format";
    for (int i = 0; i < MixerAudio::EffectPlayers; ++i) ASSERT_TRUE(audio.Effect(i).Play(clip, false));
    // A second loop, so that the check runs once all players have been started.
    for (int i = 0; i < MixerAudio::EffectPlayers; ++i) EXPECT_TRUE(audio.Effect(i).IsPlaying()) << i;
    audio.Effect(1).Stop();
    EXPECT_FALSE(audio.Effect(1).IsPlaying());
    EXPECT_TRUE(audio.Effect(2).IsPlaying()) << "players are independent";

    EXPECT_FALSE(audio.Effect(1).Play((data.path / "missing.wav").string(), false));
    EXPECT_EQ(audio.Effect(1).ClipLength((data.path / "missing.wav").string()), 0);
    EXPECT_FALSE(audio.Music().Play((data.path / "missing.ogg").string(), true));
}

TEST(MixerAudioTest, WithoutADeviceEverythingFailsQuietly) {
    MixerAudio audio; // never opened
    EXPECT_FALSE(audio.Effect(0).Play("any.wav", false));
    EXPECT_FALSE(audio.Music().IsPlaying());
    EXPECT_EQ(audio.Effect(2).ClipLength("any.wav"), 0);
    audio.Effect(0).SetVolume(0.5f);
    audio.Music().Stop();
}

} // namespace
} // namespace kerno
