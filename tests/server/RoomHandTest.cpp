#include "tests/server/RoomDriver.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// A trick of spades led by seat 1, won by seat 4.
void PlaySpadeTrick(SrvRoom& room) {
    room.CG.playedCards = {"2P", "3P", "4P", "5P"};
    room.CG.typeCardFirstPlayer = "P";
    room.TrickEnd();
}

TEST(RoomHand, TrickEndTellsAContractJustMade) {
    RoomDriver d(1, 30);
    auto& CG = d.room->CG;
    CG.initHand();
    CG.trickNo = 5;
    CG.Tarneeb = "C";
    CG.tarneebPlayerBider = 2;
    CG.bId[1] = 8;
    CG.scoreTrickPlayer[1] = 4;
    CG.scoreTrickPlayer[3] = 3;
    PlaySpadeTrick(*d.room);
    EXPECT_EQ(d.Last("TE")->PlayerTarget, 4);
    EXPECT_EQ(d.Last("TE")->i4, 1); // 4 + 4 = the bid
    PlaySpadeTrick(*d.room);
    EXPECT_EQ(d.Last("TE")->i4, 0); // one above
}

TEST(RoomHand, LeekhaJackpotIsAnnouncedOncePerRoom) {
    RoomDriver d(4, 31);
    auto& CG = d.room->CG;
    CG.initHand();
    CG.trickNo = 5;
    CG.scoreTrickPlayer[0] = 99;
    CG.winnerJDPlayer = 1; // took the jack of diamonds
    PlaySpadeTrick(*d.room);
    EXPECT_EQ(d.Last("TE")->i4, 1);
    CG.scoreTrickPlayer[1] = 129;
    PlaySpadeTrick(*d.room);
    EXPECT_EQ(d.Last("TE")->i4, 0);
    EXPECT_EQ(d.room->Leekha_Jackpot(2), -258); // still scored at the hand's end
}

TEST(RoomHand, RankingSharesRanksBetweenEqualScores) {
    struct Case {
        int typeGame;
        std::array<int, 4> scores;
        std::string ranking;
    };
    const std::vector<Case> cases = {
        {2, {10, 25, 10, 40}, "-1:10:1:O*-3:10:1:O*-2:25:3:N*-4:40:4:N"},
        {0, {12, 30, 12, 30}, "-2:30:1:O*-4:30:1:O*-1:12:3:N*-3:12:3:N"},
    };
    for (const Case& c : cases) {
        RoomDriver d(c.typeGame, 10);
        d.room->CG.initHand();
        d.room->CG.scorePlayer = c.scores;
        EXPECT_EQ(d.room->calculatePoints(), c.ranking) << "game type " << c.typeGame;
    }
}

} // namespace
} // namespace kerno
