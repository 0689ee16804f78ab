/*
 * Checks how cards are dealt to the four seats, both as a full deal and step by step.
 * DistribuerCard takes a shuffled deck, hands out cards by each seat's chances, fills up the hands
 * and returns each hand as text, while the engine records the holder of each card. The deck is
 * passed by reference and shrinks, so whatever is left in it is the stock. Tests that call a
 * single step on a Distribution first point its CG at an engine. Results depend on the shared
 * random generator, which the fixture seeds.
 */
#include "rules/Distribution.h"

#include "RulesTestSetup.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace kerno {
namespace {

using test::NewHand;

// Hand texts end with a colon, as in "2C:3T:". getline yields nothing after the last separator, so
// that text gives two codes and an empty text gives none.
std::vector<std::string> Codes(const std::string& text) {
    std::vector<std::string> codes;
    std::stringstream in(text);
    for (std::string code; std::getline(in, code, ':');) codes.push_back(code);
    return codes;
}

// Works on a copy, so the engine's table keeps its order. The swaps draw from the engine's own
// generator, which makes the shuffle repeatable after Seed.
std::vector<std::string> ShuffledDeck(const CardGameRules52& cg) {
    std::vector<std::string> deck(cg.deckTable().begin(), cg.deckTable().end());
    for (int i = static_cast<int>(deck.size()) - 1; i > 0; --i) {
        std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, i + 1)]);
    }
    return deck;
}

// Seeding before each test keeps its result independent of which tests ran earlier.
class DistributionTest : public ::testing::Test {
protected:
    void SetUp() override { CardGameRules52::Seed(2024); }
};

TEST_F(DistributionTest, EveryGameDealsFullHandsThatMatchTheEngine) {
    for (int game = 0; game <= 6; ++game) {
        for (bool single : {true, false}) {
            Distribution dealer;
            dealer.neutral = !single;
            auto cg = NewHand(game);
            auto deck = ShuffledDeck(cg);
            Distribution::HandTexts texts;
            dealer.DistribuerCard(cg, deck, texts);
            const size_t perSeat = game == 6 ? 7 : 13;
            // Uno deals 4 * 7 = 28 cards and opens one, which leaves 52 - 29 = 23 in the stock.
            EXPECT_EQ(deck.size(), game == 6 ? 23u : 0u) << game;
            std::set<std::string> all(deck.begin(), deck.end());
            for (int seat = 1; seat <= 4; ++seat) {
                auto codes = Codes(texts[seat - 1]);
                // The open card is appended to seat 4's text but belongs to no seat, so it has to
                // go before the holders are checked.
                if (game == 6 && seat == 4) codes.pop_back(); // the open card
                EXPECT_EQ(codes.size(), perSeat) << game << " seat " << seat;
                EXPECT_EQ(cg.getPlayerNbCards(seat), static_cast<int>(perSeat));
                for (const auto& code : codes) EXPECT_EQ(cg.player_no[cg.getCardIndex(code)], seat) << code;
                all.insert(codes.begin(), codes.end());
            }
            // Stock and hands together miss just the open card in Uno, hence 51. A card dealt
            // twice would make the set smaller.
            EXPECT_EQ(all.size(), game == 6 ? 51u : 52u) << "no card dealt twice";
        }
    }
}

TEST_F(DistributionTest, UnoOpensTheFirstNumberCardOfTheStock) {
    auto cg = NewHand(6);
    auto deck = ShuffledDeck(cg);
    Distribution::HandTexts texts;
    Distribution().DistribuerCard(cg, deck, texts);
    const std::string open = Codes(texts[3]).back();
    EXPECT_EQ(cg.UnoLastPlayedCards.front(), open);
    EXPECT_EQ(cg.GetLastPlayedCard(), open);
    // The open card counts as played in trick 1 while held by nobody, so it is in no hand and
    // cannot be dealt again.
    EXPECT_EQ(cg.trick[cg.getCardIndex(open)], 1);
    EXPECT_EQ(cg.player_no[cg.getCardIndex(open)], 0);
    EXPECT_LT(cg.getUnoCardPoint(open), 10);
    EXPECT_EQ(std::count(deck.begin(), deck.end(), open), 0);

    Distribution d;
    d.CG = &cg;
    // BS is passed over for the first number card, G5, and the rest keeps its order. A stock
    // without number cards gives up its last card instead, and an empty one yields B0.
    std::vector<std::string> stock = {"BS", "G5", "R7"};
    EXPECT_EQ(d.OpenFirstCard(stock), "G5");
    EXPECT_EQ(stock, (std::vector<std::string>{"BS", "R7"}));
    std::vector<std::string> actions = {"BS", "GT", "RR"};
    EXPECT_EQ(d.OpenFirstCard(actions), "RR");
    EXPECT_EQ(actions, (std::vector<std::string>{"BS", "GT"})) << "an open card never stays in the stock";
    std::vector<std::string> empty;
    EXPECT_EQ(d.OpenFirstCard(empty), "B0");
}

TEST_F(DistributionTest, DealingWeightByGame) {
    struct Case {
        int game;
        std::string card, chanceSuit;
        int weight;
    };
    // Game 0 uses the plain rank weight, so 6K is 5. In Tarneeb the chance suit gains 1 and other
    // suits lose 5: VT is 10 + 1 = 11, while 1P is 13 - 5 = 8. In game 2 the low cards of C weigh
    // most, 12 for the 2 against 5 for the 9.
    const std::vector<Case> cases = {
        {0, "DP", "C", 11}, {0, "6K", "C", 5}, {0, "7K", "C", 6},  {1, "VT", "T", 11}, {1, "5T", "T", 5},
        {1, "1P", "T", 8},  {1, "VP", "T", 5}, {2, "2C", "", 12},  {2, "3C", "", 11},  {2, "9C", "", 5},
        {2, "4C", "", 10},  {3, "DP", "", 12}, {4, "10T", "", 10}, {5, "1K", "", 14},  {5, "RK", "", 8},
        {5, "10C", "", 5},  {6, "WF", "", 10}, {6, "B8", "", 5},   {6, "BT", "", 9},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        Distribution d;
        d.CG = &cg;
        EXPECT_EQ(d.GetDistributionPoids(c.card, c.chanceSuit), c.weight) << c.game << " " << c.card;
    }
}

TEST_F(DistributionTest, ChancesGiveStrongCardsFirstMetAndWeakCardsToNegativeSeats) {
    auto cg = NewHand(0);
    Distribution d;
    d.CG = &cg;
    // The deck is read from the front. A positive chance is a number of strong cards to take and a
    // negative one a number of weak cards. Seat 4 takes 1P, RK and DT and is done, so 1C stays.
    // Seat 1 takes 2C and 3T, then seat 2 takes 4P, so the weak 5K stays as well. 8K is neither
    // strong nor weak.
    std::vector<std::string> deck = {"2C", "1P", "8K", "RK", "3T", "DT", "4P", "1C", "VC", "5K", "9T", "6T"};
    Distribution::Counts chances = {-2, -1, 0, 3}, counts{};
    Distribution::HandTexts texts;
    d.DistributeCardsByChances(chances, texts, counts, deck);
    EXPECT_EQ(texts, (Distribution::HandTexts{"2C:3T:", "4P:", "", "1P:RK:DT:"}));
    EXPECT_EQ(counts, (Distribution::Counts{2, 1, 0, 3}));
    // Chances count towards 0 as cards are given, so the caller's array is used up by the call.
    EXPECT_EQ(chances, (Distribution::Counts{0, 0, 0, 0}));
    EXPECT_EQ(deck, (std::vector<std::string>{"8K", "1C", "VC", "5K", "9T", "6T"}));
    EXPECT_EQ(cg.player_no[cg.getCardIndex("RK")], 4);
}

TEST_F(DistributionTest, TarneebStrongCardsFollowTheDrawnChanceSuit) {
    // Seat 4 may take up to 13 strong cards: exactly the jack to ace of one suit, whatever the trump.
    for (int round = 0; round < 8; ++round) {
        auto cg = NewHand(1);
        cg.Tarneeb = "C";
        Distribution d;
        d.CG = &cg;
        auto deck = ShuffledDeck(cg);
        Distribution::Counts chances = {0, 0, 0, 13}, counts{};
        Distribution::HandTexts texts;
        d.DistributeCardsByChances(chances, texts, counts, deck);
        const auto codes = Codes(texts[3]);
        // Asserted rather than expected, because the loop below reads codes[0].
        ASSERT_EQ(codes.size(), 4u);
        for (const auto& code : codes) {
            EXPECT_EQ(cg.getType(code), cg.getType(codes[0]));
            EXPECT_GE(cg.getPoids(code), 10) << code;
        }
    }
}

TEST_F(DistributionTest, FillCompletesEachSeatInTurn) {
    auto cg = NewHand(1); // Tarneeb deals from the top of the deck
    Distribution d;
    d.CG = &cg;
    // The deck starts at 5C, as seat 1 already holds the first three cards. Ten more take it up to
    // 1C at index 12, so seat 2 begins with 2P.
    std::vector<std::string> deck(cg.cardCod.begin() + 3, cg.cardCod.end());
    Distribution::HandTexts texts = {"2C:3C:4C:", "", "", ""};
    Distribution::Counts counts = {3, 0, 0, 0};
    d.DistributeRemainingCards(49, 13, texts, counts, deck);
    EXPECT_EQ(Codes(texts[0]).size(), 13u);
    EXPECT_EQ(Codes(texts[0]).back(), "1C") << "seat 1 gets ten more before seat 2 gets any";
    EXPECT_EQ(Codes(texts[1]).front(), "2P");
    EXPECT_EQ(counts, (Distribution::Counts{13, 13, 13, 13}));
    EXPECT_TRUE(deck.empty());

    EXPECT_EQ(Distribution::DetermineNextPlayer({13, 12, 0, 0}, 13), 2);
    // When all hands are full the answer is still seat 4, so the caller has to stop by the number
    // of cards left.
    EXPECT_EQ(Distribution::DetermineNextPlayer({7, 7, 7, 7}, 7), 4);
}

TEST_F(DistributionTest, RandomFillNeverTakesTheLastCardWhileOthersRemain) {
    auto cg = NewHand(0);
    Distribution d;
    d.CG = &cg;
    for (int i = 0; i < 50; ++i) {
        // The call removes the card it returns, so each round needs a new deck.
        std::vector<std::string> deck = {"2C", "3C", "4C"};
        EXPECT_NE(d.GetNextCardToDistribute(deck), "4C");
    }
    std::vector<std::string> last = {"4C"};
    EXPECT_EQ(d.GetNextCardToDistribute(last), "4C");
    EXPECT_TRUE(last.empty());
}

TEST_F(DistributionTest, ChancesBySeatAndMode) {
    struct Case {
        bool neutral;
        int game;
        std::array<std::pair<int, int>, 4> ranges; // min, max inclusive by seat
    };
    // Single mode favours the local seat 4 and weakens the robots; an online deal favours nobody.
    const std::vector<Case> cases = {
        {false, 0, {{{-4, -1}, {-4, -1}, {-4, -1}, {2, 5}}}},
        {false, 1, {{{-4, -1}, {-4, -1}, {-4, -1}, {2, 5}}}},
        {true, 0, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
        {true, 1, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(c.game);
        Distribution d;
        d.CG = &cg;
        d.neutral = c.neutral;
        std::array<std::set<int>, 4> seen;
        // 400 draws are enough to reach both ends of a range of four values. The sets are sorted,
        // so their first and last elements are the lowest and highest chance drawn.
        for (int i = 0; i < 400; ++i) {
            const auto chances = d.DrawChances();
            for (int s = 0; s < 4; ++s) seen[s].insert(chances[s]);
        }
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(*seen[s].begin(), c.ranges[s].first) << "seat " << s + 1;
            EXPECT_EQ(*seen[s].rbegin(), c.ranges[s].second) << "seat " << s + 1;
        }
    }
}

TEST_F(DistributionTest, SameSeedSameDeal) {
    auto deal = [](std::uint64_t seed) {
        // The seed is set before the shuffle, since both the deck order and the deal draw from the
        // same stream.
        CardGameRules52::Seed(seed);
        auto cg = NewHand(2);
        auto deck = ShuffledDeck(cg);
        Distribution::HandTexts texts;
        Distribution().DistribuerCard(cg, deck, texts);
        return texts;
    };
    EXPECT_EQ(deal(99), deal(99));
    EXPECT_NE(deal(99), deal(100));
}

} // namespace
} // namespace kerno
