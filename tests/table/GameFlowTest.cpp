// Whole games at the table in single mode: the local room deals and plays three robots, the local
// seat is played through the table's own input paths.
#include "tests/table/LocalPlayerFixture.h"

#include <gmock/gmock.h>

namespace kerno {
namespace {

class WholeGame : public LocalPlayerFixture, public ::testing::WithParamInterface<int> {
protected:
    int framesWithTwoTurnMarkers = 0;

    // Exactly one seat shows the turn: one highlight at most, and a timer only under that seat.
    void CountTurnMarkers() {
        int highlighted = 0, strayTimers = 0;
        for (PlayerHand* seat : PlayerHand::Instance) {
            if (!seat) continue;
            highlighted += seat->zoomActiveted ? 1 : 0;
            if (seat->PlayerTagTimer && seat->PlayerTagTimer->active && seat != table->play->ActivePlayerHand)
                ++strayTimers;
        }
        if (highlighted > 1 || strayTimers > 0) ++framesWithTwoTurnMarkers;
    }
};

TEST_P(WholeGame, PlaysToGameOverWithoutErrors) {
    Open(GetParam());
    const int maxFrames = int(4 * 3600 / Frame);
    for (int f = 0; f < maxFrames && !table->isGameOver; ++f) {
        PlayLocalSeat();
        Step();
        CountTurnMarkers();
    }
    Step(int(6 / Frame)); // the score panel's show list and the end effects
    EXPECT_TRUE(table->isGameOver);
    EXPECT_EQ(framesWithTwoTurnMarkers, 0);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_GT(cardsPlayed, 5);
    const int game = GetParam();
    if (game <= 1) {
        EXPECT_GT(bidsMade, 0);
    }
    if (game >= 2 && game <= 5) {
        EXPECT_GT(giftsMade, 0);
    }
    Node* panel = Find("ScoresPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->active);
    EXPECT_TRUE(panel->find_or_null("ButtonPanel")->active);
}

TEST_F(GameTableFixture, OneGameStartedIsCountedOnce) {
    Open(6);
    Step(int(3 / Frame));
    EXPECT_EQ(ProfileManager::GetGameStats().gamesCount, 1);
    EXPECT_TRUE(Find("PauseButton"));
    Click(Find("PauseButton"));
    EXPECT_TRUE(table->isInPauseMode);
    EXPECT_TRUE(Find("PauseButtonOn")->active);
    Click(Find("PauseButton"));
    EXPECT_FALSE(Find("PauseButtonOn")->active);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, WholeGame, ::testing::Range(0, 7));

} // namespace
} // namespace kerno
