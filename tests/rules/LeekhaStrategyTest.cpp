/*
 * Plays hand-built Leekha positions through the robot and checks both the card it picks and the
 * rule number and score it gave the cards. Build turns a table into an engine, scoreCards decides,
 * and VerdictOf then reads what that decision left in CardScoreAlgo and cardScore, so the decision
 * has to come first. Gift rows use trick 0 and play rows a later trick. Scores are compared
 * exactly, so a changed weight shows up even when the chosen card stays the same.
 */
#include "RobotTable.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

using test::Build;
using test::RobotTable;
using test::Verdict;

// Passed straight to initCG as the game type, so these numbers must stay in step with the
// engine's.
constexpr int kClassic = 2, kJD = 3, kSpot = 4, kPip = 5;

struct Case {
    const char* name;
    RobotTable table;
    std::string chosen;
    std::vector<Verdict> verdicts;
};

void ExpectChoice(const Case& c) {
    CardGameRules52 cg = Build(c.table);
    EXPECT_EQ(cg.scoreCards(), c.chosen) << c.name;
    // Cards missing from verdicts are not checked, so a row covers the whole hand only if it lists
    // it all.
    for (const auto& expected : c.verdicts) EXPECT_EQ(test::VerdictOf(cg, expected.card), expected) << c.name;
}

TEST(LeekhaGift, SpecialCardsGoFirstAndTheJackOfDiamondsStays) {
    // The queen of spades loses 100 for each spade held, herself included: 2000 - 300 = 1700 with
    // DP 2P 5P, and 2000 - 200 = 1800 with DP 1P in the second row.
    const std::vector<Case> cases = {
        {"Classic: queen of spades less 100 a spade, ten of diamonds less 100 a diamond",
         {.game = kClassic, .hands = {"DP 2P 5P 1C 4C 10K 1K 3T RT"}, .trickNo = 0},
         "DP",
         {{"DP", 1000, 1700},
          {"2P", 2, 100},
          {"5P", 2, 100},
          {"1C", 1, 1130},
          {"4C", 1, 503},
          {"10K", 2000, 1300},
          {"1K", 3, 1230},
          {"3T", 10, 502},
          {"RT", 10, 1020}}},
        {"JD: every diamond scores 0",
         {.game = kJD, .hands = {"VK 2K DP 1P 5C"}, .trickNo = 0},
         "DP",
         {{"VK", 3000, 0}, {"2K", 4000, 0}, {"DP", 1000, 1800}, {"1P", 2, 1330}, {"5C", 1, 504}}},
        {"Pip: nothing is special; equal scores go to the lower index",
         {.game = kPip, .hands = {"5T 5P 2K 2C"}, .trickNo = 0},
         "5P",
         {{"5T", 10, 504}, {"5P", 10, 504}, {"2K", 10, 501}, {"2C", 1, 501}}},
    };
    for (const auto& c : cases) ExpectChoice(c);
}

TEST(LeekhaGift, EveryScoredCardIsOfferedInIndexOrder) {
    CardGameRules52 cg = Build({.game = kJD, .hands = {"VK 2K DP"}, .trickNo = 0});
    EXPECT_EQ(cg.scoreCards(), "DP");
    // The hand is given as VK 2K DP but comes out in deck order, and the two diamonds stay in the
    // list with their score of 0.
    const std::vector<std::pair<std::string, int>> expected = {{"DP", 1900}, {"2K", 0}, {"VK", 0}};
    EXPECT_EQ(cg.LeekhaGift[0], expected);
    // Cards scoring 0 are offered but not counted as playable, so three entries give a count of 1.
    EXPECT_EQ(cg.playableCardsNb, 1);
}

TEST(LeekhaPlay, EachSituationPicksTheCardItsRulesGive) {
    // With first left at 1, the number of cards in plays decides who moves: one card puts seat 2
    // on turn, three put seat 4, none leaves the lead to seat 1.
    const std::vector<Case> cases = {
        {"Classic, void in the led suit holding the queen of spades: only the queen (9101)",
         {.game = kClassic, .hands = {"6C 2P", "DP 3T 4K", "RP 7C", "3P 8C"}, .plays = "5C"},
         "DP",
         {{"DP", 9101, 500}, {"3T", 8000, 0}, {"4K", 8000, 0}}},
        {"Classic, last to a spade trick holding the queen: a winning king 9001, a losing jack 9002",
         {.game = kClassic, .hands = {"4C", "5C", "6C", "RP VP 3C"}, .plays = "5P DP 2P"},
         "VP",
         {{"RP", 9001, 100}, {"VP", 9002, 910}, {"3C", 8000, 0}}},
        {"Classic lead: low spades 1105, diamonds 1106, hearts 1108, clubs early 1109",
         {.game = kClassic, .hands = {"2P 3P 4K 5C 9C 2T", "4P 5K 6C 3T", "5P 6K 7C 4T", "6P 7K 8C 5T"}},
         "9C",
         {{"2P", 1105, 1501},
          {"3P", 1105, 1502},
          {"4K", 1106, 1403},
          {"5C", 1108, 1496},
          {"9C", 1108, 2092},
          {"2T", 1109, 1001}}},
        {"JD second to a diamond trick: the jack by 3202, other diamonds by 3204",
         {.game = kJD, .hands = {"3C 2P", "VK 2K 1K", "RK 4P", "6K 5P"}, .plays = "5K"},
         "2K",
         {{"VK", 3202, 890}, {"2K", 3204, 899}, {"1K", 3204, 887}}},
        {"JD, strongest hearts, the queen of spades and nobody else has points: all-points bonuses",
         {.game = kJD, .hands = {"1C RC 2C DP 3T", "3C 4T 5P", "4C 6T 7P", "5C 8T 9P"}, .trickNo = 3},
         "DP",
         {{"1C", 1111, 3513}, {"RC", 1111, 3512}, {"2C", 1111, 901}, {"DP", 1111, 3611}, {"3T", 1111, 902}}},
    };
    for (const auto& c : cases) ExpectChoice(c);
}

TEST(LeekhaPlay, AHighCardOfADangerousSuitIsRiskyExceptWhenPlayingLast) {
    // Seat 4 follows with a king while the queen of spades (or, in Classic, the ten of diamonds) is
    // still out: risk 20 at orders 2 and 3; last to play it sees the whole trick and takes none.
    struct Row {
        const char* suit;
        std::array<std::string, 4> hands;
        std::array<const char*, 3> leads; // the cards before seat 4's, lowest first
        const char* candidate;
    };
    const std::vector<Row> rows = {
        {"spades", {"DP 8P", "9P", "10P", "RP 3P"}, {"2P", "4P", "5P"}, "RP"},
        {"diamonds", {"10K 8K", "9K", "7K", "RK 3K"}, {"2K", "4K", "5K"}, "RK"},
    };
    for (const Row& row : rows) {
        for (int order = 2; order <= 4; ++order) {
            std::string plays;
            for (int i = 0; i < order - 1; ++i) plays += std::string(row.leads[i]) + " ";
            // Starting at seat 5 - order brings the turn to seat 4 at the wanted place: order 2
            // starts at seat 3, order 4 at seat 1.
            CardGameRules52 cg =
                Build({.game = kClassic, .hands = row.hands, .plays = plays, .first = 5 - order});
            ASSERT_EQ(cg.currentPlayer, 4) << row.suit << " order " << order;
            ASSERT_EQ(cg.playerOrder, order) << row.suit;
            cg.scoreCards();
            // Scores the king once more on its own, so that scoreRisque below belongs to it and
            // not to another card of the hand.
            cg.scoreRules_Leekha(row.candidate);
            EXPECT_EQ(cg.scoreRisque, order == 4 ? 0 : 20) << row.suit << " order " << order;
        }
    }
}

TEST(LeekhaPlay, NegativeResultBecomesARandomLowScore) {
    // Spot: taking three high hearts costs 100 per point, far below zero.
    CardGameRules52 cg = Build({.game = kSpot, .hands = {"3P DP", "4P", "5P", "1C 2C"}, .plays = "RC DC VC"});
    // Fixes the random replacement score for repeatable runs; the ace is still tested by range, so
    // the test does not depend on the generator's exact output.
    CardGameRules52::Seed(3);
    EXPECT_EQ(cg.scoreCards(), "2C");
    EXPECT_EQ(test::VerdictOf(cg, "2C"), (Verdict{"2C", 3402, 501}));
    const Verdict ace = test::VerdictOf(cg, "1C");
    EXPECT_EQ(ace.rule, 3402);
    EXPECT_GE(ace.score, 1);
    EXPECT_LE(ace.score, 99);
    // The replacement score is at least 1, so the ace still counts as playable, yet at 99 or less
    // it cannot beat the 501 of 2C.
    EXPECT_EQ(cg.playableCardsNb, 2);
    EXPECT_EQ(cg.scoreRules_Leekha("1C"), 13 - 4100 + 1000); // the rule itself stays negative
}

TEST(LeekhaPlay, HoldingBothSpecialCardsRefusesEverythingAndTheFirstCardGoes) {
    // The same void in hearts with only the queen gives her 500 by rule 9101 above; adding the ten
    // of diamonds brings both down to 0.
    CardGameRules52 cg = Build({.game = kClassic, .hands = {"6C", "3T DP 10K", "7C", "8C"}, .plays = "5C"});
    EXPECT_EQ(cg.scoreCards(), "DP");
    // The fallback card counts as playable despite its score of 0, and its rule number becomes
    // 9999 while the ten keeps 8000.
    EXPECT_EQ(cg.playableCardsNb, 1);
    EXPECT_EQ(test::VerdictOf(cg, "DP"), (Verdict{"DP", 9999, 0}));
    EXPECT_EQ(test::VerdictOf(cg, "10K"), (Verdict{"10K", 8000, 0}));
}

} // namespace
} // namespace kerno
