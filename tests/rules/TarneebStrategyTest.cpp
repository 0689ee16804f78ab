/*
 * Checks the robot in the two partnership games, 400 and Tarneeb: the card it picks and the rule
 * and score behind it. The first test builds each table, lets scoreCards decide and then reads the
 * verdicts stored for the cards. The second scores single cards on one of the same tables, without
 * a decision first, and looks at the working values this leaves in the engine.
 */
#include "RobotTable.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

using test::Build;
using test::RobotTable;
using test::Verdict;

// The fields of a table are set independently and need not form a hand that could really occur:
// the last row gives seat 1 two tricks while trickNo is still 1, just to fulfil its bid of 2.
struct Case {
    const char* name;
    RobotTable table;
    std::string chosen;
    std::vector<Verdict> verdicts; // every card of the hand
};

// 400 is game 0 (hearts trump), Tarneeb game 1.
const std::vector<Case> kCases = {
    {"Tarneeb declarer leads: trumps by 1101 (opponents have none), a short side suit by 1105",
     {.game = 1, .trump = "P", .hands = {"1P 5P 3K", "2C 3C 4K", "5C 6C 7C", "8C 9C 5K"}, .declarer = 1},
     "3K",
     {{"5P", 1101, 704}, {"1P", 1101, 713}, {"3K", 1105, 898}}},
    {"400 last to play, partner winning, PP 2: discards (3401) beat trumping the partner (2401)",
     {.game = 0,
      .hands = {"2P 3P", "5P 6P", "7P 10P", "2C 9C 4P 8P"},
      .plays = "5K 1K 3K",
      .bids = {0, 4, 0, 5}},
     "4P",
     {{"2C", 2401, 699}, {"9C", 2401, 692}, {"4P", 3401, 997}, {"8P", 3401, 993}}},
    {"Tarneeb second to play: losing cards 3204 (lowest first), the winner 3205, off-suit 3000",
     {.game = 1,
      .trump = "C",
      .hands = {"3T 4T", "2P 5P 1P 3K", "4K 5K 2T", "2K 6K 7K"},
      .plays = "9P",
      .declarer = 1},
     "1P",
     {{"2P", 3204, 1199}, {"5P", 3204, 1196}, {"1P", 3205, 1213}, {"3K", 3000, 0}}},
    {"400 third, partner's lead safe from seat N: the lowest card by 3301",
     {.game = 0, .hands = {"2T", "3T", "2K 1K 7P", "3K 4K 8P"}, .plays = "DK 5K", .bids = {4, 0, 3, 0}},
     "2K",
     {{"2K", 3301, 1199}, {"1K", 3301, 1187}, {"7P", 3000, 0}}},
    {"400 third, seat N can beat the partner: the winning card by 3304, others 3305",
     {.game = 0, .hands = {"2T", "3T", "2K 1K 7P", "RK 4K 8P"}, .plays = "DK 5K", .bids = {4, 0, 3, 0}},
     "1K",
     {{"2K", 3305, 1199}, {"1K", 3304, 1213}, {"7P", 3000, 0}}},
    {"Tarneeb second, void in the led suit: the lowest winning trump by 2002",
     {.game = 1,
      .trump = "C",
      .hands = {"9P 3T", "3C 1C 4K", "6P 7P", "8P 2T"},
      .plays = "5P",
      .declarer = 2},
     "3C",
     {{"3C", 2002, 2198}, {"1C", 2002, 2187}, {"4K", 3204, 1197}}},
    {"400 last, opponents winning, PP 1: any winning trump scores alike (2402), lowest index wins",
     {.game = 0,
      .hands = {"6P 7P", "8P 9P", "10P VP", "2C 5C 4P"},
      .plays = "1K 2K 3K",
      .bids = {0, 5, 0, 4}},
     "2C",
     {{"2C", 2402, 1000}, {"5C", 2402, 1000}, {"4P", 3404, 997}}},
    {"400 last, opponents winning, PP 4: a discard by 3402 beats trumping by 2402",
     {.game = 0,
      .hands = {"6P 7P", "8P 9P", "10P VP", "2C 5C 4P"},
      .plays = "1K 2K 3K",
      .bids = {0, 5, 0, 3}},
     "4P",
     {{"2C", 2402, 1200}, {"5C", 2402, 1200}, {"4P", 3402, 1203}}},
    {"400 third, partner has made its bid (PP 0): 3307, 3309, 3310",
     {.game = 0,
      .hands = {"2T", "3T", "2K DK 1K 3P", "RK 4P"},
      .plays = "5K 9K",
      .bids = {2, 0, 3, 0},
      .tricks = {2, 0, 0, 0}},
     "1K",
     {{"2K", 3310, 1000}, {"DK", 3307, 1000}, {"1K", 3309, 1013}, {"3P", 3000, 0}}},
};

// Some rows come in pairs that change one thing. In the PP 1 and PP 4 rows only seat 4's bid
// differs, 4 against 3: first trumping gets 1000 and the discard 997, then 1200 and 1203, so the
// choice moves from 2C to 4P.
TEST(PartnershipStrategy, EachSituationPicksTheCardItsRulesGive) {
    for (const auto& c : kCases) {
        CardGameRules52 cg = Build(c.table);
        EXPECT_EQ(cg.scoreCards(), c.chosen) << c.name;
        for (const auto& expected : c.verdicts)
            EXPECT_EQ(test::VerdictOf(cg, expected.card), expected) << c.name;
    }
}

TEST(PartnershipStrategy, ScoringOneCardMatchesTheWholeHandDecision) {
    // Taken by position, so inserting or moving rows at the top of kCases would change the table
    // under this test.
    CardGameRules52 cg = Build(kCases[1].table);
    // The same 692 and rule 2401 as in that row's verdict for 9C, so scoring a card does not rely
    // on the rest of the hand having been scored.
    EXPECT_EQ(cg.scoreRules_Tarneeb_400("9C"), 692);
    EXPECT_EQ(cg.scoreAlgo, 2401);
    EXPECT_EQ(cg.scoreBonus, 200);
    EXPECT_EQ(cg.isallow_c, 1);
    EXPECT_EQ(cg.partenerPriority, 2);
    // A code that is no card scores 0.
    EXPECT_EQ(cg.scoreRules_Tarneeb_400("XX"), 0);
}

} // namespace
} // namespace kerno
