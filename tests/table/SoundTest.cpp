/*
 * Checks which clip numbers SoundManager plays when the table handles cards, trick ends and gift
 * selection. RecordingPlayer stands in for the audio device and turns each clip path into a
 * number, which a test reads back through Played(). Start() has to run first, because it builds
 * the table and then attaches the SoundManager to the recorder.
 */
#include "TableFixture.h"
#include "base/AudioPlayer.h"
#include "base/SoundManager.h"

#include <filesystem>

namespace kerno {

namespace {

// Records which effects the table plays (by the clip's number).
struct RecordingPlayer : AudioPlayer {
    std::vector<int> played;
    bool Play(const std::string& clipPath, bool) override {
        // The file stem has to begin with a number, or std::stoi throws; a stem of "27" is
        // recorded as 27.
        played.push_back(std::stoi(std::filesystem::path(clipPath).stem().string()));
        return true;
    }
    void Stop() override {}
    void SetVolume(float) override {}
    bool IsPlaying() const override { return false; }
    float ClipLength(const std::string&) override { return 1; }
};

class SoundTest : public TableFixture {
protected:
    RecordingPlayer player;
    std::unique_ptr<SoundManager> sounds;

    void Start(int game) {
        Build(game);
        sounds = std::make_unique<SoundManager>(nullptr, &player, nullptr, nullptr);
        // Drops anything recorded during setup, so a test that calls Start() again begins with an
        // empty list.
        player.played.clear();
    }
    std::vector<int> Played() {
        std::vector<int> out;
        // Swapping empties the recorder, so each expectation sees only the sounds since the
        // previous call.
        out.swap(player.played);
        return out;
    }
};

TEST_F(SoundTest, PlayedCardSoundFollowsTheSpecialKind) {
    Start(2);
    Give(4, {"2C", "3C", "4C", "5C"});
    // Discards whatever dealing the cards has recorded.
    Played();
    struct Case {
        std::string code;
        int special;
        bool gift;
        int sound;
    } cases[] = {{"2C", 1, false, 6}, {"3C", 2, false, 5}, {"4C", 0, false, 4}, {"5C", 1, true, 4}};
    for (const Case& c : cases) {
        play->isLeekhaGiftTime = c.gift;
        Seat(4)->removeFromHand(c.code, c.special);
        EXPECT_EQ(Played(), std::vector<int>{c.sound}) << c.code;
    }
}

TEST_F(SoundTest, MadeBidIn400SoundsLouderFromFive) {
    struct Case {
        int tricks, bid;
        std::vector<int> sounds;
    } cases[] = {{6, 6, {27}}, {3, 3, {26}}, {2, 3, {}}};
    for (const Case& c : cases) {
        Start(0);
        // The recording host counts from zero, so index 2 goes with PlayerTarget 3 below. Both
        // values are set for each case because Start() does not reset the host.
        host.tricks[2] = c.tricks;
        host.bids[2] = c.bid;
        MessageStruct m = Msg("TE");
        m.PlayerTarget = 3;
        m.i2 = -3;
        m.trickNo = 1;
        play->ev_trick_end(m);
        EXPECT_EQ(Played(), c.sounds) << c.tricks << "/" << c.bid;
    }
}

TEST_F(SoundTest, RefusalsAndGiftConfirmation) {
    Start(2);
    Give(2, {"9T"});
    Give(4, {"2C", "3C", "4C"});
    Played();
    play->onCardSelected(Card("9T")); // not the local player's card
    EXPECT_EQ(Played(), std::vector<int>{21});
    play->isLeekhaGiftTime = true;
    play->LeekhaSelected();
    EXPECT_EQ(Played(), std::vector<int>{31});
    // The same confirmation gives 31 with nothing chosen and 30 once these three cards are
    // selected.
    for (const char* code : {"2C", "3C", "4C"}) play->onCardSelected(Card(code));
    play->LeekhaSelected();
    EXPECT_EQ(Played(), std::vector<int>{30});
}

} // namespace

} // namespace kerno
