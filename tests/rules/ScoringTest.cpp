/*
 * Checks what cards, tricks, hands and whole games are worth in each game type, along with the
 * flags and messages that follow from the scores. Most tests are tables: a row writes scores, bids
 * or tricks straight into the engine, makes one call and compares the outcome, so no hand has to
 * be played out. Rows take a fresh engine because many of these calls change its state. Methods
 * take seats 1 to 4 while the arrays filled here start at 0, so seat 2 is index 1.
 */
#include "RulesTestSetup.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

using test::NewHand;

// Game types as initCG takes them. The tests also pass 7, which is none of these, to see that an
// unknown game scores nothing and never ends.
enum Game { k400 = 0, kTarneeb = 1, kClassic = 2, kJD = 3, kSpot = 4, kPip = 5, kUno = 6 };

TEST(CardPoints, ByGame) {
    struct Case {
        int game;
        std::string card;
        double points;
    };
    // A card in 400 or Tarneeb is worth a quarter, so four of them make one trick. Hearts count 1
    // each in Classic and JD but their rank in Spot, where 2C gives 2 and the ace 14.
    const std::vector<Case> cases = {
        {k400, "2P", 0.25},  {kTarneeb, "1C", 0.25}, {kClassic, "DP", 13}, {kClassic, "10K", 10},
        {kClassic, "VK", 0}, {kClassic, "2C", 1},    {kClassic, "1C", 1},  {kJD, "DP", 13},
        {kJD, "VK", -10},    {kJD, "10K", 0},        {kJD, "5C", 1},       {kSpot, "DP", 25},
        {kSpot, "VK", -30},  {kSpot, "2C", 2},       {kSpot, "1C", 14},    {kPip, "DP", 0},
        {kPip, "VC", 11},    {kPip, "VK", 0},        {kUno, "B7", 0},      {7, "2C", 0},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        EXPECT_DOUBLE_EQ(cg.getCardPoints(c.card), c.points) << c.game << " " << c.card;
    }
}

TEST(CardPoints, TrickSumsThePlayedCards) {
    auto cg = NewHand(kSpot);
    cg.playedCards = {"DP", "VK", "5C", "2T"};
    // 25 for the queen of spades, -30 for the jack of diamonds, 5 for the heart and nothing for
    // the club: the sum is 0.
    EXPECT_DOUBLE_EQ(cg.getTrickPoints(), 0);
    // Empty places add nothing, so without the jack the trick is worth 25 + 5 = 30.
    cg.playedCards = {"DP", "", "5C", ""};
    EXPECT_DOUBLE_EQ(cg.getTrickPoints(), 30);
    auto tarneeb = NewHand(kTarneeb);
    tarneeb.playedCards = {"2C", "3C", "4C", "5C"};
    EXPECT_DOUBLE_EQ(tarneeb.getTrickPoints(), 1);
}

TEST(CardPoints, SpecialLeekhaCardsByVariant) {
    struct Case {
        int game;
        bool dp, tenK, vk;
    };
    const std::vector<Case> cases = {
        {kClassic, true, true, false}, {kJD, true, false, true},    {kSpot, true, false, true},
        {kPip, false, false, false},   {k400, false, false, false},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        EXPECT_EQ(cg.isLeekhaCard("DP", "DP"), c.dp) << c.game;
        EXPECT_EQ(cg.isLeekhaCard("10K", "10K"), c.tenK) << c.game;
        EXPECT_EQ(cg.isLeekhaCard("VK", "VK"), c.vk) << c.game;
        // Two different codes give false even in JD and Spot, where both cards are special.
        EXPECT_FALSE(cg.isLeekhaCard("DP", "VK"));
        // Being worth points is not enough: the ace of hearts scores in Classic but is not a
        // special card.
        EXPECT_FALSE(cg.isLeekhaCard("1C", "1C"));
    }
}

TEST(HandPoints, TricksAreRecordedOnlyForSeatsDuringPlay) {
    auto cg = NewHand(kClassic);
    cg.trickNo = 0; // gift phase
    cg.addPlayerTrickScore(2, 5);
    cg.trickNo = 3;
    // Seats 0 and 5 lie just outside the table, so these two calls test the seat check alone, now
    // that play has begun.
    cg.addPlayerTrickScore(0, 5);
    cg.addPlayerTrickScore(5, 5);
    // None of the three calls so far may have left a trace, either in the points or in the second
    // record.
    EXPECT_EQ(cg.scoreTrickPlayer, (std::array<int, 13>{}));
    EXPECT_EQ(cg.scoreTrickPlayer13, (std::array<int, 13>{}));
    cg.addPlayerTrickScore(2, 5);
    cg.addPlayerTrickScore(2, 13);
    // Points add up over calls: 5 + 13 = 18.
    EXPECT_EQ(cg.getPlayerTrickScore(2), 18);
    EXPECT_EQ(cg.getPlayerTrickScore(7), 0);
    EXPECT_EQ(cg.scoreTrickPlayer13[2], 2);
}

TEST(HandPoints, WinnerOfTheLastTrick) {
    auto cg = NewHand(k400);
    cg.trickNo = 1;
    cg.firstPlayer = 3;
    // No trick has been won yet, so the answer is seat 1 even though firstPlayer is 3; from the
    // second hand on, firstPlayer is used for the opening trick.
    EXPECT_EQ(cg.getWinnerLastTrick(), 1) << "first trick of the first hand";
    cg.handNo = 2;
    EXPECT_EQ(cg.getWinnerLastTrick(), 3);
    // Recording the points in trick 1 is what makes seat 4 the last winner once trickNo moves to
    // 2.
    cg.addPlayerTrickScore(4, 1);
    cg.trickNo = 2;
    EXPECT_EQ(cg.getWinnerLastTrick(), 4);
}

TEST(HandResult, FourHundredByBidAndScore) {
    struct Case {
        int score, bid, tricks, expected;
    };
    // A bid of 5 at 25 points is worth 10, giving 35 if made and 15 if missed; at 35 points it is
    // worth only 5, giving 40. Extra tricks bring nothing: 4 bid and 13 taken still adds 4.
    const std::vector<Case> cases = {
        {25, 5, 5, 35}, {25, 5, 4, 15}, {35, 5, 5, 40}, {35, 7, 6, 21}, {0, 12, 12, 48}, {29, 6, 7, 41},
        {30, 6, 6, 36}, {0, 2, 1, -2},  {0, 4, 13, 4},  {0, 9, 9, 27},  {0, 10, 3, -40}, {10, 13, 13, 62},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(k400);
        cg.scorePlayer[1] = c.score;
        cg.bId[1] = c.bid;
        cg.scoreTrickPlayer[1] = c.tricks;
        cg.addPlayerScore(2);
        EXPECT_EQ(cg.getPlayerScore(2), c.expected) << c.score << " " << c.bid << " " << c.tricks;
        // Only the seat passed in is settled; seat 1 keeps its 0.
        EXPECT_EQ(cg.getPlayerScore(1), 0);
    }
}

TEST(HandResult, FourHundredBidValueTableEveryEntry) {
    // Value of bids 2..13 made, below 30 points and from 30 on (the threshold at its exact value).
    const std::array<int, 12> below30 = {2, 3, 4, 10, 12, 14, 16, 27, 40, 44, 48, 52};
    // The two tables differ only for bids 5 and 6, which drop from 10 and 12 to 5 and 6.
    const std::array<int, 12> from30 = {2, 3, 4, 5, 6, 14, 16, 27, 40, 44, 48, 52};
    for (int score : {29, 30}) {
        const auto& values = score < 30 ? below30 : from30;
        for (int bid = 2; bid <= 13; ++bid) {
            const int value = values[bid - 2];
            // Tries the bid exactly made and missed by one trick; a miss takes away the same value
            // that success would add.
            for (int tricks : {bid, bid - 1}) {
                auto cg = NewHand(k400);
                cg.scorePlayer[1] = score;
                cg.bId[1] = bid;
                cg.scoreTrickPlayer[1] = tricks;
                cg.addPlayerScore(2);
                EXPECT_EQ(cg.getPlayerScore(2), score + (tricks < bid ? -value : value))
                    << "score " << score << " bid " << bid << " tricks " << tricks;
            }
        }
    }
}

TEST(HandResult, TarneebSettlesBothSidesInOneCall) {
    struct Case {
        int declarer, sens, bid;
        std::array<int, 4> tricks, expected;
    };
    // In the first row seats 2 and 4 take 4 + 4 = 8 tricks against a bid of 9, so both lose 9 and
    // the others gain their 2 + 3 = 5. In the second they take 10, score 10 rather than the bid,
    // and the other side gets 0.
    const std::vector<Case> cases = {
        {2, 1, 9, {2, 4, 3, 4}, {5, -9, 5, -9}},
        {2, 1, 9, {1, 5, 2, 5}, {0, 10, 0, 10}},
        {1, -1, 7, {3, 4, 3, 3}, {-7, 7, -7, 7}},
        {3, 1, 13, {7, 0, 6, 0}, {13, 0, 13, 0}},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(kTarneeb);
        cg.scorePlayer = {0, 0, 0, 0};
        cg.tarneebPlayerBider = c.declarer;
        cg.rotation_sens = c.sens;
        cg.bId[c.declarer - 1] = c.bid;
        for (int i = 0; i < 4; ++i) cg.scoreTrickPlayer[i] = c.tricks[i];
        // Seat 1 is passed whichever side declared, and all four scores still come out settled.
        cg.addPlayerScore(1);
        EXPECT_EQ(cg.scorePlayer, c.expected) << c.declarer << " " << c.bid;
    }
}

TEST(HandResult, PenaltyGamesAddHandPoints) {
    for (int game : {kClassic, kJD, kSpot, kPip, kUno}) {
        auto cg = NewHand(game);
        cg.scorePlayer = {10, 20, 30, 40};
        cg.scoreTrickPlayer[0] = 13;
        // Hand points can be negative, as after taking the jack of diamonds in JD; they lower the
        // total, here from 30 to 20.
        cg.scoreTrickPlayer[2] = -10;
        for (int seat = 1; seat <= 4; ++seat) cg.addPlayerScore(seat);
        EXPECT_EQ(cg.scorePlayer, (std::array<int, 4>{23, 20, 20, 40})) << game;
    }
    auto other = NewHand(7);
    other.scoreTrickPlayer[0] = 13;
    other.addPlayerScore(1);
    EXPECT_EQ(other.getPlayerScore(1), 0);
}

TEST(EndOfGame, FourHundredNeedsScoreSoundPartnerAndLead) {
    struct Case {
        std::array<int, 4> scores;
        int result;
        bool over, amWinner;
        std::string message;
    };
    // With 41 points, a partner at -3 keeps the game going while a partner at 0 does not. At 45
    // each, seat 2 is named best because its partner has 10 against 0, but the tie ends nothing.
    // In the row with 42 and 43, seat 4 is held back by its partner's -1, and seat 3 cannot win
    // instead because it is not ahead.
    const std::vector<Case> cases = {
        {{41, 20, -3, 10}, 0, false, false, "Best player is \np1\n"},
        {{45, 45, 0, 10}, 0, false, false, "Best player is \np2\n"},
        {{41, 20, 0, 10}, 1, true, false, "The winners arep1andp3"},
        {{30, 41, 0, 10}, 2, true, true, "The winners arep2andp4"},
        {{10, 5, 42, 43}, 4, true, true, "The winners arep4andp2"},
        {{10, -1, 42, 43}, 0, false, false, "Best player is \np4\n"},
        {{10, -1, 43, 42}, 3, true, false, "The winners arep3andp1"},
        {{20, 20, 20, 20}, 0, false, false, "Best player is \np1\np2\np3\np4\n"},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(k400);
        cg.scorePlayer = c.scores;
        EXPECT_EQ(cg.verifyGameOver(), c.result) << c.scores[0] << " " << c.scores[1];
        EXPECT_EQ(cg.isGameOver, c.over);
        // True when the winner is seat 4 or its partner, seat 2.
        EXPECT_EQ(cg.isAmWinner, c.over && c.amWinner);
        EXPECT_EQ(cg.strWinnerMsg, c.message);
    }
}

TEST(EndOfGame, OtherGamesTellWhetherSeatFourWins) {
    struct Case {
        int game;
        std::array<int, 4> scores;
        int result;
    };
    // Here 4 means that seat 4 wins, 1 that the game is over without it, and 0 that play goes on;
    // 1 does not name seat 1. With Uno scores 50, 201, 10, 30 the lowest is seat 3, yet the result
    // is 1. A shared lowest score is enough for seat 4, as with 40 and 40 in Classic.
    const std::vector<Case> cases = {
        {kTarneeb, {31, 0, 31, 0}, 1},    {kTarneeb, {0, 31, 0, 31}, 4},    {kTarneeb, {30, 0, 30, 0}, 0},
        {kClassic, {100, 40, 60, 40}, 4}, {kClassic, {100, 40, 60, 41}, 1}, {kClassic, {99, 40, 60, 41}, 0},
        {kJD, {100, 0, 0, 0}, 4},         {kSpot, {299, 0, 0, 0}, 0},       {kSpot, {300, 0, 0, 10}, 1},
        {kPip, {0, 0, 200, 0}, 4},        {kUno, {50, 201, 10, 30}, 1},     {kUno, {50, 200, 40, 30}, 4},
        {kUno, {199, 0, 0, 0}, 0},        {7, {500, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        cg.scorePlayer = c.scores;
        EXPECT_EQ(cg.verifyGameOver(), c.result) << c.game << " " << c.scores[0];
        EXPECT_EQ(cg.isGameOver, c.result != 0);
        EXPECT_EQ(cg.isAmWinner, c.result == 4);
        EXPECT_EQ(cg.strWinnerMsg, c.result ? "Game over" : "");
    }
}

TEST(EndOfGame, EndScoresByGame) {
    // The 0 for games 7 and 8 is not a limit that is reached at once: 500 points in game 7 leave
    // it running in the test above.
    const std::vector<int> expected = {41, 31, 100, 100, 300, 200, 200, 0, 0};
    for (int game = 0; game < 9; ++game) EXPECT_EQ(NewHand(game).GetScoreEnd(), expected[game]) << game;
}

TEST(BestScore, PartnershipsAndPenaltyGames) {
    struct Case {
        int game;
        std::array<int, 4> scores;
        std::string best; // isBestScoreStr of seats 1-4
    };
    // In 400 a tie at 20 is settled by the partner's score, 5 against 0, so one seat is marked.
    // Tarneeb marks all tied leaders, and Classic marks the lowest, here both seats with 40. At 0
    // all round, Tarneeb marks everyone and Uno no one.
    const std::vector<Case> cases = {
        {k400, {20, 10, 5, 5}, "ONNN"},   {k400, {20, 20, 5, 0}, "ONNN"},
        {k400, {20, 20, 0, 5}, "NONN"},   {kTarneeb, {3, 7, 7, 3}, "NOON"},
        {kTarneeb, {0, 0, 0, 0}, "OOOO"}, {kClassic, {100, 40, 60, 40}, "NONO"},
        {kPip, {5, 6, 7, 8}, "ONNN"},     {kUno, {0, 0, 0, 0}, "NNNN"},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        cg.scorePlayer = c.scores;
        std::string best;
        for (int seat = 1; seat <= 4; ++seat) best += cg.isBestScoreStr(seat);
        EXPECT_EQ(best, c.best) << c.game << " " << c.scores[0] << " " << c.scores[1];
    }
    EXPECT_FALSE(NewHand(k400).isBestScore(0));
}

TEST(BidWarning, SideCanNoLongerMakeItsBid) {
    struct Case {
        int game, seat, trickNo, bid, tricks, partnerTricks;
        std::string warning;
    };
    // 400: warned when bid > tricks - trickNo + 14. Tarneeb: declarer is seat 2, partner seat 4.
    const std::vector<Case> cases = {
        {k400, 1, 10, 5, 0, 0, "O"},      {k400, 1, 10, 5, 1, 0, "N"},      {k400, 1, 0, 13, 0, 0, "N"},
        {kTarneeb, 2, 8, 9, 1, 1, "O"},   {kTarneeb, 2, 8, 9, 2, 1, "N"},   {kTarneeb, 4, 8, 9, 1, 1, "O"},
        {kTarneeb, 1, 13, 13, 0, 0, "N"}, {kClassic, 1, 13, 13, 0, 0, "N"},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        cg.tarneebPlayerBider = 2;
        cg.trickNo = c.trickNo;
        // In Tarneeb the bid belongs to the declarer whichever seat is asked, so seat 4 is warned
        // about seat 2's bid.
        const int bidder = c.game == kTarneeb ? 2 : c.seat;
        cg.bId[bidder - 1] = c.bid;
        // Only Tarneeb adds the partner's tricks; in 400 a seat answers for its own bid, and 0
        // here means no partner to fill in.
        const int partner = c.game == kTarneeb ? cg.getPartner(c.seat) : 0;
        cg.scoreTrickPlayer[c.seat - 1] = c.tricks;
        if (partner) cg.scoreTrickPlayer[partner - 1] = c.partnerTricks;
        EXPECT_EQ(cg.isBidWarnning(c.seat), c.warning)
            << c.game << " seat " << c.seat << " tricks " << c.tricks;
    }
}

TEST(SpecialCard, EffectClassOfAPlayedCard) {
    struct Case {
        int game;
        std::string card;
        int playerOrder;
        std::string led;
        int expected;
    };
    // 2 marks the strongest effect, 1 a lesser one and 0 none. In 400 a heart gets 1 when it falls
    // on another suit, but 0 when it leads or follows hearts.
    const std::vector<Case> cases = {
        {k400, "2C", 2, "P", 1},     {k400, "2C", 1, "", 0},      {k400, "2C", 3, "C", 0},
        {k400, "1P", 2, "P", 0},     {kTarneeb, "DP", 2, "P", 0}, {kClassic, "DP", 1, "", 2},
        {kClassic, "10K", 1, "", 2}, {kClassic, "VK", 1, "", 0},  {kClassic, "5C", 1, "", 1},
        {kJD, "VK", 1, "", 2},       {kSpot, "10K", 1, "", 0},    {kPip, "DP", 1, "", 0},
        {kPip, "2C", 1, "", 1},      {kUno, "WC", 1, "", 2},      {kUno, "GT", 1, "", 2},
        {kUno, "WF", 1, "", 2},      {kUno, "RR", 1, "", 1},      {kUno, "YS", 1, "", 1},
        {kUno, "B5", 1, "", 0},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        cg.playerOrder = c.playerOrder;
        // The 400 rows depend on both the place in the trick and the led suit, so these are set
        // before the call.
        cg.typeCardFirstPlayer = c.led;
        EXPECT_EQ(cg.isSpecialCardUsed(c.card), c.expected) << c.game << " " << c.card;
    }
}

} // namespace
} // namespace kerno
