/*
 * Checks the Uno side of the engine: card values, the robot's score for a card, the pile, the
 * pending draw count and the points at the end of a hand. The robot's score depends on the top of
 * the pile and the pending draw, so tests set these first, and it has a random part, so many
 * checks use a range.
 */
#include "RulesTestSetup.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

using test::Give;
using test::NewHand;

TEST(Uno, CardPoints) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"B0", 0},  {"Y9", 9},  {"G7", 7},  {"GS", 20}, {"RT", 20},
        {"YR", 20}, {"WF", 50}, {"WC", 50}, {"BX", 0},  {"", 0},
    };
    auto cg = NewHand(6);
    for (const auto& [card, points] : cases) EXPECT_EQ(cg.getUnoCardPoint(card), points) << card;
    EXPECT_EQ(NewHand(0).getUnoCardPoint("GS"), 0) << "only in Uno";
}

TEST(Uno, RobotScoreAgainstTheTopCard) {
    struct Case {
        std::string top, card;
        int pending, min, max; // -1, -1: cannot be played
    };
    // A matching colour gives about 100 plus the card's number: G9 on G5 lands in 108 to 110.
    // While a draw is pending, Y7 is refused even on Y3, and the accepted draw cards score exactly
    // 100.
    const std::vector<Case> cases = {
        {"G5", "G9", 0, 108, 110}, {"G5", "B5", 0, 104, 106}, {"G5", "B9", 0, -1, -1},
        {"G5", "WC", 0, 99, 103},  {"RS", "BS", 0, 99, 113},  {"RS", "R0", 0, 99, 101},
        {"Y3", "YT", 2, 100, 100}, {"Y3", "Y7", 2, -1, -1},   {"Y3", "WF", 4, 100, 100},
        {"B0", "GT", 2, 100, 100}, {"B0", "B0", 0, 99, 101},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(6);
        cg.ChangeLastPlayedCard(c.top);
        cg.UnoNbCardToPick = c.pending;
        // Repeated because one draw could fall inside the range by luck.
        for (int i = 0; i < 30; ++i) {
            const int score = cg.scoreUnoCard(c.card);
            EXPECT_GE(score, c.min) << c.top << " " << c.card;
            EXPECT_LE(score, c.max) << c.top << " " << c.card;
        }
    }
}

TEST(Uno, ScoringUsesItsOwnGeneratorAndReplaysWithTheSeed) {
    auto cg = NewHand(6);
    cg.ChangeLastPlayedCard("RS");
    auto scores = [&] {
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(cg.scoreUnoCard("BS"));
        return v;
    };
    CardGameRules52::Seed(11);
    const auto first = scores();
    // Drawn after the scoring; the same seed without any scoring must give this number again,
    // which shows the two generators are separate.
    const int shared = CardGameRules52::getRandomInt(0, 1 << 30);
    CardGameRules52::Seed(11);
    EXPECT_EQ(scores(), first);
    CardGameRules52::Seed(11);
    EXPECT_EQ(CardGameRules52::getRandomInt(0, 1 << 30), shared) << "scoring drew from the shared generator";
}

TEST(Uno, EmptyPileStartsFromBlueZero) {
    auto cg = NewHand(6);
    cg.UnoLastPlayedCards.clear();
    // Has to come before the next check: scoring is what puts B0 on the empty pile, and front() on
    // an empty container is undefined.
    EXPECT_GE(cg.scoreUnoCard("B7"), 99);
    EXPECT_EQ(cg.UnoLastPlayedCards.front(), "B0");
}

TEST(Uno, PlayabilityFollowsTheLastScore) {
    auto cg = NewHand(6);
    Give(cg, 2, {"G9", "B9"});
    cg.ChangeLastPlayedCard("G5");
    // isPlayableCard reads the stored score instead of working it out, so both scores are saved
    // first; B9 gets -1 on G5.
    for (const auto* card : {"G9", "B9"}) cg.cardScore[cg.getCardIndex(card)] = cg.scoreUnoCard(card);
    EXPECT_TRUE(cg.isPlayableCard(2, "G9"));
    EXPECT_FALSE(cg.isPlayableCard(2, "B9"));
    EXPECT_FALSE(cg.isPlayableCard(2, "WC")) << "no index for a wild code";
}

TEST(Uno, LastPlayedCardAndDrawCount) {
    auto cg = NewHand(6);
    EXPECT_EQ(cg.GetLastPlayedCard(), "B0");
    cg.ChangeLastPlayedCard("X");
    cg.ChangeLastPlayedCard("");
    // The two malformed codes were ignored and the pile keeps its four starting entries.
    EXPECT_EQ(cg.UnoLastPlayedCards.size(), 4u);
    cg.ChangeLastPlayedCard("G4");
    EXPECT_EQ(cg.GetLastPlayedCard(), "G4");
    cg.UnoLastPlayedCards = {"XX", "XX"};
    EXPECT_EQ(cg.GetLastPlayedCard(), "B0");

    cg.SetUnoCardToPick(2);
    cg.AddUnoCardToPick(4);
    // A negative amount is accepted: 2 + 4 - 1 = 5.
    cg.AddUnoCardToPick(-1);
    EXPECT_EQ(cg.GetUnoNbCardToPick(), 5);
}

TEST(Uno, HandEndCountsTheCardsLeftInEachHand) {
    auto cg = NewHand(6);
    Give(cg, 1, {"B9", "GT"});
    Give(cg, 3, {"YS"});
    Give(cg, 4, {"R1", "R2"});
    cg.trick[cg.getCardIndex("Y5")] = 3; // played: holder 0
    // An old value that must be replaced, not added to: seat 2 holds no cards and ends at 0.
    cg.scoreTrickPlayer[1] = 7;
    cg.calculUnoScore();
    EXPECT_EQ(cg.getPlayerTrickScore(1), 29);
    EXPECT_EQ(cg.getPlayerTrickScore(2), 0);
    EXPECT_EQ(cg.getPlayerTrickScore(3), 20);
    EXPECT_EQ(cg.getPlayerTrickScore(4), 3);
}

} // namespace
} // namespace kerno
