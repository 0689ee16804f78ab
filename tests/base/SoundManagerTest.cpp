/*
 * Checks which channel a sound goes to, when it stays silent, how the sound button steps the
 * volume, and that the shipped clips exist in the right format. Fake players record what they are
 * told, so no audio device is involved. The fixture writes stub clips into a temporary sounds
 * folder and hands the manager raw pointers to four fakes. The manager's hooks, counters and
 * volumes are static, so the fixture sets or restores them around its tests. The last test runs
 * without the fixture, against the default sounds folder.
 */
#include "base/SoundManager.h"

#include "base/I18n.h"
#include "tests/base/TempDataDir.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace kerno {
namespace {

// A channel that keeps playing until told to stop, and remembers what it was asked.
class FakePlayer : public AudioPlayer {
public:
    bool Play(const std::string& clipPath, bool) override {
        // Keeps the part after the first "sounds/", so a path ending in sounds/fx/24.wav is
        // recorded as fx/24.wav and the temporary folder's random name drops out.
        played.push_back(clipPath.substr(clipPath.find("sounds/") + 7));
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    void SetVolume(float v) override { volume = v; }
    bool IsPlaying() const override { return playing; }
    float ClipLength(const std::string&) override { return 1.5f; }

    std::vector<std::string> played;
    bool playing = false;
    // Outside the volumes used here, so a channel that was never given a volume fails the
    // comparisons.
    float volume = -1;
};

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        for (const char* clip : {"fx/16.wav", "fx/20.wav", "fx/21.wav", "fx/22.wav", "fx/24.wav",
                                 "bids/en/7.wav", "bids/fr/7.wav", "bids/ar/7.wav", "bids/fr/2.wav"}) {
            std::filesystem::path path = data.path / "sounds" / clip;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "RIFF";
        }
        SoundManager::volumes = SoundManager::InMemoryVolumes();
        sounds = std::make_unique<SoundManager>(&music, &fx1, &fx2, &fx3, data.path / "sounds");
    }
    ~SoundManagerTest() override {
        // The hooks may still point at a test's locals captured by reference, so they are replaced
        // once the manager is gone.
        sounds.reset();
        SoundManager::isLastEvent = [] { return true; };
        SoundManager::alwaysPlays = [] { return false; };
        SoundManager::ShowDebugInfoCount = 0;
        SoundManager::isInfoPanelShow = false;
        I18n::language.clear();
    }
    std::vector<std::string> AllPlayed() const {
        std::vector<std::string> all;
        for (const FakePlayer* p : {&fx1, &fx2, &fx3})
            all.insert(all.end(), p->played.begin(), p->played.end());
        return all;
    }

    TempDataDir data;
    FakePlayer music, fx1, fx2, fx3;
    std::unique_ptr<SoundManager> sounds;
};

TEST_F(SoundManagerTest, BacklogIsSilentExceptWhereEffectsAlwaysPlay) {
    struct Case {
        bool isLastEvent, alwaysPlays;
        float length;
    };
    for (const Case c : {Case{false, false, 0.0f}, Case{false, true, 1.5f}, Case{true, false, 1.5f}}) {
        // Frees the first channel for each case; while it is busy the effect would go to the
        // second one.
        fx1.played.clear();
        fx1.playing = false;
        SoundManager::isLastEvent = [&] { return c.isLastEvent; };
        SoundManager::alwaysPlays = [&] { return c.alwaysPlays; };
        EXPECT_EQ(sounds->play(24), c.length) << c.isLastEvent << c.alwaysPlays;
        EXPECT_EQ(fx1.played.size(), c.length > 0 ? 1u : 0u);
    }
}

// Nothing finishes by itself in the fake, so 24, 22 and 21 fill the channels in turn and 20 finds
// them busy; it cuts off the third, whose list then holds both clips.
TEST_F(SoundManagerTest, FourthEffectReplacesTheThird) {
    EXPECT_EQ(sounds->play(24), 1.5f);
    EXPECT_EQ(sounds->play(22), 1.5f);
    EXPECT_EQ(sounds->play(21), 1.5f);
    EXPECT_EQ(sounds->play(20), 1.5f);
    EXPECT_EQ(fx1.played, std::vector<std::string>{"fx/24.wav"});
    EXPECT_EQ(fx2.played, std::vector<std::string>{"fx/22.wav"});
    EXPECT_EQ(fx3.played, (std::vector<std::string>{"fx/21.wav", "fx/20.wav"}));

    // An idle first player is used again.
    fx1.playing = false;
    sounds->play(22);
    EXPECT_EQ(fx1.played.back(), "fx/22.wav");
}

TEST_F(SoundManagerTest, MissingPlayersAndClipsAreSkipped) {
    SoundManager partial(&music, nullptr, &fx2, nullptr, data.path / "sounds");
    EXPECT_EQ(partial.play(24), 1.5f);
    EXPECT_EQ(fx2.played, std::vector<std::string>{"fx/24.wav"});
    EXPECT_EQ(partial.play(24), 0.0f); // the only player is busy and there is no third
    EXPECT_EQ(partial.play(99), 0.0f);
    EXPECT_EQ(partial.play(-1), 0.0f);
    EXPECT_EQ(fx2.played.size(), 1u);
}

TEST_F(SoundManagerTest, SoundButtonStepsThroughTheLevels) {
    std::vector<std::pair<std::string, float>> shown;
    sounds->SoundButton = [&](const std::string& label, float opacity) {
        shown.emplace_back(label, opacity);
    };
    // Set before Start, which shows the stored level: the first label is therefore 10.
    SoundManager::volumes.SetSoundsVolume(1.0f);
    sounds->Start();
    struct Step {
        float level;
        std::string label;
        float opacity;
    };
    // The cycle from full is 1, 0.5, 0.2, 0 and back to 1. The label is ten times the level; the
    // opacity has its own value per step and stays at 0.3 for silence.
    const std::vector<Step> steps = {
        {0.5f, "5", 0.75f}, {0.2f, "2", 0.5f}, {0.0f, "0", 0.3f}, {1.0f, "10", 1.0f}};
    for (const Step& step : steps) {
        sounds->ChangeSoundLevel(false);
        EXPECT_FLOAT_EQ(SoundManager::volumes.GetSoundsVolume(), step.level);
        EXPECT_EQ(shown.back(), std::make_pair(step.label, step.opacity));
        for (const FakePlayer* p : {&fx1, &fx2, &fx3}) EXPECT_FLOAT_EQ(p->volume, step.level);
    }
    EXPECT_EQ(shown.front(), std::make_pair(std::string("10"), 1.0f));
    EXPECT_EQ(AllPlayed().front(), "fx/16.wav");

    // Any other stored value goes back to full; at start it is shown as it is.
    SoundManager::volumes.SetSoundsVolume(0.7f);
    sounds->ChangeSoundLevel(true);
    EXPECT_FLOAT_EQ(SoundManager::volumes.GetSoundsVolume(), 0.7f);
    sounds->ChangeSoundLevel(false);
    EXPECT_FLOAT_EQ(SoundManager::volumes.GetSoundsVolume(), 1.0f);
}

TEST_F(SoundManagerTest, EighthPressOpensTheInfoPanelOnce) {
    sounds->Start();
    std::vector<bool> panel;
    for (int press = 0; press < 8; ++press) {
        sounds->ChangeSoundLevel(false);
        panel.push_back(SoundManager::isInfoPanelShow);
    }
    // The start counts as the first call, so the seventh press is the eighth call.
    EXPECT_EQ(panel, (std::vector<bool>{false, false, false, false, false, false, true, false}));
    // Start and eight presses make nine calls. The eighth opened the panel and started the count
    // over, so the ninth leaves it at 1.
    EXPECT_EQ(SoundManager::ShowDebugInfoCount, 1);
}

TEST_F(SoundManagerTest, SpokenBidFollowsTheLanguage) {
    // Bids start at 2, so bid 7 sits at index 7 - 2 = 5. The 13 is the length of "bids/fr/7.wav".
    EXPECT_EQ(sounds->BidClipFr[5].substr(sounds->BidClipFr[5].size() - 13), "bids/fr/7.wav");
    struct Case {
        std::string language, clip;
    };
    // Upper and lower case both select a language, and one without recorded bids falls back to
    // English.
    for (const Case& c :
         std::vector<Case>{{"FR", "bids/fr/7.wav"}, {"ar", "bids/ar/7.wav"}, {"DE", "bids/en/7.wav"}}) {
        I18n::language = c.language;
        fx1.playing = true; // a bid replaces whatever the first player was playing
        sounds->PlayBid(7);
        EXPECT_EQ(fx1.played.back(), c.clip) << c.language;
    }
    const std::size_t before = fx1.played.size();
    sounds->PlayBid(14); // no such bid
    sounds->PlayBid(3);  // no clip recorded for it
    // Unlike an effect, a bid stays silent in the backlog even when alwaysPlays says true.
    SoundManager::isLastEvent = [] { return false; };
    SoundManager::alwaysPlays = [] { return true; };
    sounds->PlayBid(7);
    EXPECT_EQ(fx1.played.size(), before);
    EXPECT_TRUE(fx2.played.empty());
}

TEST_F(SoundManagerTest, VolumesGoToTheStoreAndThePlayers) {
    float storedMusic = -1, storedSounds = -1;
    SoundManager::volumes.SetMusicVolume = [&](float v) { storedMusic = v; };
    SoundManager::volumes.SetSoundsVolume = [&](float v) { storedSounds = v; };
    sounds->SetMusicVolume(0.3f);
    sounds->SetSoundsVolume(0.2f);
    EXPECT_FLOAT_EQ(storedMusic, 0.3f);
    EXPECT_FLOAT_EQ(music.volume, 0.3f);
    EXPECT_FLOAT_EQ(storedSounds, 0.2f);
    for (const FakePlayer* p : {&fx1, &fx2, &fx3}) EXPECT_FLOAT_EQ(p->volume, 0.2f);
}

// True for a mono 16-bit PCM WAV at 22050 Hz whose sizes match the file.
bool IsGameWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return false;
    // Little-endian, built from the highest byte down: the bytes 22 56 00 00 in hexadecimal give
    // 0x5622, which is 22050.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // Reads four bytes and keeps the low two, so at + 3 must lie in the file; the 44-byte minimum
    // covers the offsets used.
    auto u16 = [&](std::size_t at) { return u32(at) & 0xFFFF; };
    // The RIFF size leaves out the first 8 bytes and the data size the 44-byte header. Both must
    // match, so a file with a further chunk after the samples is refused.
    return bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 8, "WAVEfmt ") == 0 &&
           u32(4) == bytes.size() - 8 && u16(20) == 1 && u16(22) == 1 && u32(24) == 22050 && u16(34) == 16 &&
           bytes.compare(36, 4, "data") == 0 && u32(40) == bytes.size() - 44 && u32(40) > 0;
}

// The shipped clips: every effect the game plays and the twelve bids in each spoken language.
TEST(SoundContent, EveryEffectAndBidIsShipped) {
    SoundManager shipped(nullptr, nullptr, nullptr, nullptr);
    for (int n : {3,  4,  5,  6,  8,  12, 13, 15, 16, 18, 19, 20, 21, 22, 24, 25, 26,
                  27, 30, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 47, 56, 57})
        EXPECT_TRUE(n < static_cast<int>(shipped.clip.size()) && IsGameWav(shipped.clip[n])) << n;
    for (const auto* bids : {&shipped.BidClipEn, &shipped.BidClipFr, &shipped.BidClipAr}) {
        ASSERT_EQ(bids->size(), 12u);
        for (const std::string& path : *bids) EXPECT_TRUE(IsGameWav(path)) << path;
    }
    EXPECT_EQ(SoundManager::Instance, &shipped);
}

} // namespace
} // namespace kerno
