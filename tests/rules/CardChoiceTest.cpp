/*
 * Checks how the rules engine judges a position and chooses a robot's card, from the partner's
 * priority and the trick estimate up to whole hands played by scoreCards. Most tests set up an
 * engine through Build or NewHand, write its public fields, and query it. The shared state is the
 * card tables: player_no gives a card's seat, 0 for none, and trick the trick it was played in, 0
 * while unplayed. RobotHand runs the full order of bids or gift, then thirteen tricks. The random
 * generator and the debug flag live outside the engine object, so tests that depend on them set
 * them first.
 */
#include "RobotTable.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>

namespace kerno {
namespace {

using test::Build;
using test::Play;
using test::RobotTable;

// A partner who has made its bid comes before the other reasons: in the first row seat 1 still
// lacks all 3 of its tricks, yet the level is 0. The trick numbers stay below 5, so bids and
// tricks taken settle the level without a look at the cards.
TEST(PartnerPriority, LevelsOf400) {
    struct Case {
        std::array<int, 4> bids, tricks;
        int trickNo, expected;
        const char* why;
    };
    // Seat 1 asks; its partner is seat 3.
    const std::vector<Case> cases = {
        {{3, 0, 3, 0}, {0, 0, 3, 0}, 4, 0, "partner has made its bid"},
        {{4, 0, 6, 0}, {4, 0, 1, 0}, 4, 5, "own bid made"},
        {{5, 0, 4, 0}, {0, 0, 0, 0}, 4, 2, "partner bid 4"},
        {{5, 0, 3, 0}, {2, 0, 1, 0}, 2, 1, "partner bid 3"},
        {{5, 0, 5, 0}, {0, 0, 0, 0}, 2, 0, "both bid 5, too early to count"},
        {{4, 0, 5, 0}, {0, 0, 0, 0}, 2, 1, "own bid 4"},
        {{3, 0, 5, 0}, {0, 0, 0, 0}, 2, 4, "own bid 3"},
    };
    for (const auto& c : cases) {
        CardGameRules52 cg = test::NewHand(0);
        cg.bId = c.bids;
        for (int s = 0; s < 4; ++s) cg.scoreTrickPlayer[s] = c.tricks[s];
        cg.trickNo = c.trickNo;
        EXPECT_EQ(cg.partenerPriorityLevel400(1), c.expected) << c.why;
        // In game 0 the general query must agree with the 400 one, so both are held to the same
        // expected value.
        EXPECT_EQ(cg.partenerPriorityLevel(1), c.expected) << c.why;
    }
}

// The estimate is compared with the tricks still missing from the bid. With 3 of 5 taken, 2 are
// missing: 2.55 is above 2.5 and gives level 4, while 2.2 is above 2 but not above 2.5 and gives
// 2. With 2 taken, 3 are missing, 2.2 falls short, and the bids decide as they do early in the
// hand.
TEST(PartnerPriority, FromTrickFiveTheTrickEstimateDecides) {
    struct Case {
        const char* hand;
        int tricks, expected;
    };
    // Seat 1 bid 5 with partner at 5; seat 1's cards against empty opponents.
    const std::vector<Case> cases = {
        {"1C RC 1P", 3, 4},     // 2.55 > 2 + 0.5
        {"1C RC 10P 2P", 3, 2}, // 2.2 > 2
        {"1C RC 10P 2P", 2, 0}, // 2.2 < 3: back to the bid
    };
    for (const auto& c : cases) {
        // The other seats hold nothing, so no opponent's strength is taken off and the estimate is
        // the plain sum for seat 1.
        CardGameRules52 cg = Build({.game = 0, .hands = {c.hand, "", "", ""}, .trickNo = 6});
        cg.bId = {5, 0, 5, 0};
        cg.scoreTrickPlayer[0] = c.tricks;
        EXPECT_EQ(cg.partenerPriorityLevel400(1), c.expected) << c.hand;
    }
}

TEST(PartnerPriority, TarneebDeclarerAndLeekha) {
    CardGameRules52 tarneeb = test::NewHand(1);
    // The bidder gets the top level for itself. Its partner, seat 4, and an opponent, seat 1, both
    // get 3, so in this game the level depends on who bid. Game 3 has no partners, hence the 0
    // further down.
    tarneeb.tarneebPlayerBider = 2;
    EXPECT_EQ(tarneeb.partenerPriorityLevel(2), 5);
    EXPECT_EQ(tarneeb.partenerPriorityLevel(4), 3);
    EXPECT_EQ(tarneeb.partenerPriorityLevel(1), 3);
    CardGameRules52 leekha = test::NewHand(3);
    EXPECT_EQ(leekha.partenerPriorityLevel(2), 0);
}

// The estimate adds a value for each unplayed card and takes off the stronger opponent's total,
// not the sum of both: seat 4 has 1.75 and seat 2 has 1.2, so 1.75 is subtracted. The partner's 1T
// adds nothing to seat 1's figure.
TEST(TrickEstimate, OwnCardsAgainstTheStrongerOpponent) {
    CardGameRules52 cg =
        Build({.game = 0, .hands = {"1C 8C 2C 1P 10P 2P", "9C 3C", "1T", "RC 1K VK 2K"}, .trickNo = 3});
    // A bid of 4 differs from both estimates, 1.5 and 0.6, so the last check can tell the bid from
    // a computed value.
    cg.bId[0] = 4;
    // Seat 1: 0.9 + 0.7 + 0.5 + 0.75 + 0.3 + 0.1; seat 4 (before): 0.9 + 0.75 + 0.1; seat 2 (after): 0.7 +
    // 0.5.
    EXPECT_NEAR(cg.getHowManyTricksPlayerCanWin(1), 3.25 - 1.75, 1e-9);
    // A trick number other than 0 marks the ace as played, which removes its 0.9 and leaves 3.25 -
    // 0.9 = 2.35.
    cg.trick[cg.getCardIndex("1C")] = 1; // played cards no longer count
    EXPECT_NEAR(cg.getHowManyTricksPlayerCanWin(1), 2.35 - 1.75, 1e-9);
    // At trick 2 the cards are not weighed yet and the bid itself comes back.
    cg.trickNo = 2;
    EXPECT_EQ(cg.getHowManyTricksPlayerCanWin(1), 4);
}

// Every card nobody was dealt goes to seat 2 as played in trick 1.
void PlayTheRest(CardGameRules52& cg) {
    for (int i = 0; i < 52; ++i) {
        // Cards already dealt keep their seat and stay unplayed, so this must run after Build has
        // handed out the cards under test.
        if (cg.player_no[i] != 0) continue;
        cg.player_no[i] = 2;
        cg.trick[i] = 1;
    }
}

TEST(Counting, HoldersPartnersAndTheBestCard) {
    // 400: seats 1 and 3 are partners.
    CardGameRules52 cg = Build({.game = 0, .hands = {"5K 2C", "9K", "RK DP", "6K"}});
    PlayTheRest(cg);
    EXPECT_EQ(cg.getCountPlayerType(1, "K"), 1);
    EXPECT_EQ(cg.getCountPlayerTypePoidsGreater(3, "K", 11), 1);
    // The bound is exclusive: 5K weighs 4, so it is not below 4 but is below 5.
    EXPECT_EQ(cg.getCountPlayerTypePoidsLower(1, "K", 4), 0);
    EXPECT_EQ(cg.getCountPlayerTypePoidsLower(1, "K", 5), 1);
    EXPECT_TRUE(cg.doesOthersHaveCardGreater(1, "5K", 0));  // 9K and 6K of the opponents
    EXPECT_FALSE(cg.doesOthersHaveCardGreater(1, "9K", 0)); // only the partner's RK is higher
    // RK in seat 3 is the one unplayed K above 9K. It is left out as the partner's card when the
    // last argument is 0 and counts when it is 3.
    EXPECT_TRUE(cg.doesOthersHaveCardGreater(1, "9K", 3));
    EXPECT_TRUE(cg.doesMyPartenerHaveTheBestCard(1, "5K"));
    EXPECT_FALSE(cg.doesMyPartenerHaveTheBestCard(2, "5K")); // RK is held by seat 2's opponent
    const int ace = cg.getCardIndex("1K");
    // Both fields have to be cleared, because PlayTheRest gave the ace to seat 2 as a card played
    // in trick 1.
    cg.player_no[ace] = 0;
    cg.trick[ace] = 0;
    EXPECT_FALSE(cg.doesOthersHaveCardGreater(1, "9K", 0));  // a card held by no seat never counts
    EXPECT_FALSE(cg.doesMyPartenerHaveTheBestCard(1, "5K")); // but the undealt ace is the best card
    // Of the 13 K cards four are in hands and the ace is undealt, which leaves 8 played by seat 2.
    EXPECT_EQ(cg.getCountTrickPlayerType(1, 2, "K"), 8);

    // Leekha: no partners, so only the asking seat is left out.
    CardGameRules52 leekha = Build({.game = 2, .hands = {"5K", "", "RK", ""}});
    PlayTheRest(leekha);
    // RK belongs to seat 3, which would be seat 1's partner in 400; here it counts like any other
    // opponent's card.
    EXPECT_TRUE(leekha.doesOthersHaveCardGreater(1, "5K", 0));
    EXPECT_FALSE(leekha.doesMyPartenerHaveTheBestCard(1, "5K"));
    EXPECT_TRUE(leekha.doesMyPartenerHaveTheBestCard(1, "RK")); // nothing higher: holder 0 = "partner" 0
}

// A card must share the colour or the value of the top card. G5 and R7 share neither with B0, so
// the choice is an empty string that callers have to expect; G0 then fits by its value.
TEST(CardChoice, UnoWithoutAPlayableCardGivesNothing) {
    CardGameRules52 cg = test::NewHand(6);
    cg.currentPlayer = 2;
    for (const char* code : {"G5", "R7"}) cg.player_no[cg.getCardIndex(code)] = 2;
    EXPECT_EQ(cg.scoreCards(), ""); // top card B0
    EXPECT_EQ(cg.playableCardsNb, 0);
    EXPECT_FALSE(cg.isPlayableCard(2, "G5"));
    cg.player_no[cg.getCardIndex("G0")] = 2;
    EXPECT_EQ(cg.scoreCards(), "G0");
    EXPECT_EQ(cg.playableCardsNb, 1);
}

TEST(CardChoice, RecordsWhoScoredEachCard) {
    CardGameRules52 cg = Build({.game = 0, .hands = {"2P", "3P", "4P", "5P 1P"}, .plays = "7P 8P 9P"});
    cg.paramDebugScoredCard = 1;
    EXPECT_EQ(cg.scoreCards(), "1P");
    const int ace = cg.getCardIndex("1P");
    EXPECT_EQ(cg.first_player[ace], 1);
    // Choosing a card does not play it, so its place in the trick is still 0 after scoring.
    EXPECT_EQ(cg.playedOrder[ace], 0);
    EXPECT_EQ(cg.partener_PriorityLevel[ace], cg.partenerPriority);
    EXPECT_EQ(cg.playableCardsNb, 2);
    // The literal fixes both the scores and the text layout, so a change to either shows up here.
    EXPECT_EQ(cg.strPlayerScoredCards[3], "=5P (996 - 3404) - 1P (1000 - 3403) - ");
    EXPECT_EQ(CardGameRules52().scoreCards(), ""); // nobody to play
}

// Whole hands of robots: every choice must be legal, and a seed must replay the same choices.
std::vector<std::string> RobotHand(int game, std::uint64_t seed) {
    CardGameRules52::Seed(seed);
    CardGameRules52 cg = test::NewHand(game);
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    // The upper bound of getRandomInt is exclusive, so i + 1 lets a card stay where it is.
    for (int i = 51; i > 0; --i) std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, i + 1)]);
    for (int k = 0; k < 52; ++k) cg.player_no[deck[k]] = k % 4 + 1;

    std::vector<std::string> choices;
    if (game == 0) {
        for (int seat = 1; seat <= 4; ++seat) cg.setPlayerBid(seat, cg.calculateBid_400(seat));
    } else if (game == 1) {
        for (int seat = 1; seat <= 4; ++seat) cg.setPlayerBid(seat, cg.calculateBid_Tarneeb(seat));
        // max_element returns the first of equal bids, so a tie goes to the lowest seat.
        const int declarer =
            static_cast<int>(std::max_element(cg.bId.begin(), cg.bId.end()) - cg.bId.begin()) + 1;
        cg.tarneebPlayerBider = cg.firstPlayer = declarer;
        // The trump is the one kept for the declarer's seat, so it can be read only after the bids
        // have been calculated.
        cg.Tarneeb = cg.tarneebPlayer[declarer - 1];
    } else {
        // The gift: each seat passes its three best to the next seat.
        std::array<std::vector<std::string>, 4> passed;
        for (int seat = 1; seat <= 4; ++seat) {
            cg.currentPlayer = seat;
            // In this phase scoreCards is called for the scores it leaves in LeekhaGift. Its
            // return value still goes into the record, which makes 56 choices instead of 52.
            choices.push_back(cg.scoreCards());
            auto gift = cg.LeekhaGift[seat - 1];
            std::stable_sort(gift.begin(), gift.end(), [](auto& a, auto& b) { return a.second > b.second; });
            for (int k = 0; k < 3; ++k) passed[seat - 1].push_back(gift[k].first);
        }
        // Cards change hands after all four seats have chosen, so nobody can pass on a card it has
        // just received.
        for (int seat = 1; seat <= 4; ++seat) {
            for (const auto& code : passed[seat - 1]) cg.changeCardPlayer(code, cg.getNextPlayer(seat));
        }
    }
    for (int t = 1; t <= 13; ++t) {
        cg.trickNo = t;
        cg.resetPlayedCards(0);
        cg.playerOrder = 1;
        cg.typeCardFirstPlayer.clear();
        cg.currentPlayer = cg.firstPlayer;
        for (int k = 0; k < 4; ++k) {
            // The seat is kept in a local because Play moves currentPlayer on to the next seat.
            const int seat = cg.currentPlayer;
            const std::string card = cg.scoreCards();
            // Legality is checked before Play, since afterwards the card is no longer in the hand.
            EXPECT_TRUE(cg.isPlayableCard(seat, card))
                << "game " << game << " trick " << t << " seat " << seat << " card " << card;
            choices.push_back(card);
            Play(cg, seat, card);
        }
        const auto& p = cg.playedCards;
        // The result serves as a seat number, so slot 0 of playedCards has to be seat 1's card.
        const int winner = cg.comapre4Cards(cg.typeCardFirstPlayer, p[0], p[1], p[2], p[3]);
        cg.addPlayerTrickScore(winner, static_cast<int>(cg.getTrickPoints()));
        cg.firstPlayer = winner;
    }
    // Thirteen tricks use up all hands; a gift does not change their size, as a seat gives three
    // cards and gets three.
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(cg.getCountPlayerCard(seat), 0);
    return choices;
}

TEST(CardChoice, RobotHandsAreLegalAndReplayFromTheirSeed) {
    for (int game = 0; game <= 5; ++game) {
        const auto first = RobotHand(game, 2026);
        EXPECT_EQ(first.size(), game <= 1 ? 52u : 56u);
        EXPECT_EQ(RobotHand(game, 2026), first) << "game " << game;
        EXPECT_NE(RobotHand(game, 7), first) << "game " << game;
        // The returned choices are dropped here: these runs serve the legality checks inside
        // RobotHand.
        for (std::uint64_t seed = 100; seed < 110; ++seed) RobotHand(game, seed);
    }
}

TEST(CardChoice, DiagnosticsOnlyWhileDebugLoggingIsOn) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be replaced before the test returns.
    Log::SetConsoleSink([&](const std::string& line) { lines.push_back(line); });
    auto decide = [](int game) {
        CardGameRules52 cg = Build({.game = game, .hands = {"2P", "3P", "4P", "5P 1P"}, .plays = "7P 8P 9P"});
        return cg.scoreCards();
    };
    for (int game = 0; game <= 5; ++game) decide(game);
    EXPECT_TRUE(lines.empty());
    DataManager::isDebugLog = true;
    for (int game = 0; game <= 5; ++game) decide(game);
    DataManager::isDebugLog = false;
    Log::SetConsoleSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
    const auto best = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("######## Best card is ") != std::string::npos &&
               line.find("Player=4") != std::string::npos;
    });
    // One best-card line for seat 4 is expected from each of the six games, 0 to 5.
    EXPECT_EQ(best, 6);
}

} // namespace
} // namespace kerno
