/*
 * Checks the bidding rules of two games, numbered 0 (the 400 game) and 1 (Tarneeb): the lowest bid
 * a seat may make, whether four bids add up to enough, and the bid a robot works out from its
 * hand. Each case starts from NewHand, then writes bids, scores or card owners straight into the
 * public arrays before calling the method. Seats run from 1 to 4 but the arrays start at 0, so
 * seat 2 is found at index 1.
 */
#include "RobotTable.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

using test::Codes;
using test::NewHand;

// Gives the listed cards to one seat by writing the seat number at each card's index in player_no;
// other cards stay as NewHand left them.
CardGameRules52 WithHand(int game, int seat, const std::string& hand) {
    CardGameRules52 cg = NewHand(game);
    for (const auto& code : Codes(hand)) cg.player_no[cg.getCardIndex(code)] = seat;
    return cg;
}

TEST(Bidding, MinimumBid) {
    struct Case {
        int game;
        std::array<int, 4> bids, scores;
        int expected;
    };
    // Game 1 asks for one more than the highest standing bid, 9 over an 8, and at least 7. Game 0
    // looks at the seat's own score: 2 below 30, 3 from 30, 4 from 40 and 5 from 50. The 60 of
    // another seat leaves seat 4 at 2.
    const std::vector<Case> cases = {
        {1, {0, 0, 0, 0}, {}, 7},  {1, {8, -1, 0, 0}, {}, 9},   {1, {-1, -1, -1, 0}, {}, 7},
        {0, {}, {0, 0, 0, 29}, 2}, {0, {}, {0, 0, 0, 30}, 3},   {0, {}, {0, 0, 0, 45}, 4},
        {0, {}, {0, 0, 0, 50}, 5}, {0, {}, {60, 0, 0, -10}, 2}, {0, {}, {0, 0, 0, 39}, 3},
        {0, {}, {0, 0, 0, 40}, 4}, {0, {}, {0, 0, 0, 49}, 4},   {0, {}, {0, 0, 0, 51}, 5},
    };
    for (const auto& c : cases) {
        CardGameRules52 cg = NewHand(c.game);
        cg.bId = c.bids;
        cg.scorePlayer = c.scores;
        EXPECT_EQ(cg.getPlayerMinBid(4), c.expected)
            << c.game << " bids " << c.bids[0] << " score " << c.scores[3];
    }
}

TEST(Bidding, TotalOfThe400Bids) {
    struct Case {
        std::array<int, 4> bids, scores;
        bool ok;
    };
    // With all scores below 30 the bids must total 11, so 3+3+2+2 = 10 fails. One seat at 30
    // raises this to 12, and three seats at 29 do not.
    const std::vector<Case> cases = {
        {{3, 3, 2, 2}, {0, 0, 0, 0}, false},    {{3, 3, 3, 2}, {0, 0, 0, 0}, true},
        {{3, 3, 3, 2}, {0, 30, 0, 0}, false},   {{4, 3, 3, 2}, {0, 30, 0, 0}, true},
        {{3, 3, 3, 2}, {29, 29, 29, -5}, true},
    };
    for (const auto& c : cases) {
        CardGameRules52 cg = NewHand(0);
        cg.bId = c.bids;
        cg.scorePlayer = c.scores;
        EXPECT_EQ(cg.isTotalBidsOK(), c.ok)
            << c.bids[0] << c.bids[1] << c.bids[2] << c.bids[3] << " " << c.scores[1];
    }
}

TEST(Bidding, BidsOutsideTheSeatsAreIgnored) {
    CardGameRules52 cg = NewHand(0);
    // Only the bid for seat 2 may reach the array; seats 0 and 5 would fall just outside its four
    // places.
    cg.setPlayerBid(2, 6);
    cg.setPlayerBid(5, 9);
    cg.setPlayerBid(0, 9);
    EXPECT_EQ(cg.getPlayerBid(2), 6);
    EXPECT_EQ(cg.getPlayerBid(5), 0);
    EXPECT_EQ(cg.bId, (std::array<int, 4>{0, 6, 0, 0}));
    EXPECT_EQ(cg.calculateBid_400(0), 0);
    EXPECT_EQ(cg.calculateBid_Tarneeb(7), 0);
}

// Hands chosen so that the random tenth (0, 0.1 or 0.2) cannot change the bid.
TEST(Bidding, Evaluation400) {
    struct Case {
        const char* hand;
        int partnerBid, score, expected;
    };
    // The letter ending a code is the suit: P spades, C hearts, K diamonds, T clubs. Before it, 1
    // is the ace and R, D and V are king, queen and jack.
    const std::vector<Case> cases = {
        {"2P 3P 4P 5P 6P 2K 3K 4K 5K 2T 3T 4T 5T", 0, 45, 4}, // nothing: the minimum
        {"2P 3P 4P 5P 6P 2K 3K 4K 5K 2T 3T 4T 5T", 0, 0, 2},
        {"2P 3P 4P 5P 6P 2K 3K 4K 5K 2T 3T 4T 5T", 4, 0, 3}, // partner bid 4: at least 3
        {"1C 1P 1K 1T 2C 3C 4C 2P 3P 2K 3K 2T 3T", 0, 0, 5}, // 4.1 + 0.35
        {"1C 1P 1K 1T 2C 3C 4C 2P 3P 2K 3K 2T 3T", 6, 0, 4}, // partner bid 6: one less
        {"1C RC DC VC 2C 1P RP DP 5P 4P 3P 1K 2K", 0, 0, 7}, // long spades discounted, clubs void
        {"VC 5C 4C RK DK 4K 3K DP 2P 3P 2T 3T 4T", 0, 0, 3}, // jack of hearts with three clubs
        {"1C 2C 3C 4C 5C RP 2K 3K 4K 5K 6K 7K 2T", 0, 0, 3}, // long hearts by weight, two singletons
    };
    // Several seeds vary the random tenth, so a hand too close to a rounding edge would show up as
    // a failure.
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        CardGameRules52::Seed(seed);
        for (const auto& c : cases) {
            CardGameRules52 cg = WithHand(0, 1, c.hand);
            // Index 2 is seat 3, the partner of seat 1, whose hand is being valued.
            cg.bId[2] = c.partnerBid;
            // The bidder's own score matters through the minimum: at 45 the weakest hand must
            // still bid 4.
            cg.scorePlayer[0] = c.score;
            EXPECT_EQ(cg.calculateBid_400(1), c.expected) << c.hand << " partner " << c.partnerBid;
        }
    }
}

TEST(Bidding, EvaluationTarneeb) {
    struct Case {
        const char* hand;
        std::array<int, 4> bids;
        int expected;
        std::string trump;
    };
    // The same hand is worth 8 in clubs: over a standing 7 it bids 8, but over a standing 8 it
    // passes with -1, as an equal bid is not enough.
    const std::vector<Case> cases = {
        {"1P RP DP VP 10P 9P 8P 7P 6P 5P 4P 3P 2P", {}, 13, "P"},
        {"1P RP DP 2K 3K 4K 5K 1T RT DT 2C 3C 4C", {}, 8, "T"},             // spades and clubs equal: clubs
        {"1P RP DP 2K 3K 4K 5K 1T RT DT 2C 3C 4C", {8, 0, 0, -1}, -1, "T"}, // never at a standing bid
        {"1P RP DP 2K 3K 4K 5K 1T RT DT 2C 3C 4C", {7, 0, 0, -1}, 8, "T"},
        {"1P RP DP 2P 1T RT DT 1K RK 2C 3C 4C 5C", {8, 0, 0, -1}, 9, "P"},
        {"2C 3C 4C 2P 3P 4P 2K 3K 4K 2T 3T 4T 5T", {}, -1, "T"}, // six tricks or fewer: pass
    };
    for (const auto& c : cases) {
        CardGameRules52 cg = WithHand(1, 2, c.hand);
        cg.bId = c.bids;
        EXPECT_EQ(cg.calculateBid_Tarneeb(2), c.expected) << c.hand;
        // The chosen suit is stored even when the seat passes, so a suit here does not mean that a
        // bid was made.
        EXPECT_EQ(cg.tarneebPlayer[1], c.trump) << c.hand;
    }
}

} // namespace
} // namespace kerno
