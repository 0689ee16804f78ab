/*
 * Pins down the basic card model the rest of the rules build on: card codes and their index, seat
 * order, partners, resets, legal plays, trick comparison and random draws. A card's code maps to
 * an index from 0 to 51, and the per-card fields such as player_no, trick and first_player all use
 * that index. Give and Play change those fields, and the queries read them back. Trump, led suit
 * and direction of play are state of the engine too, so tests set them before asking. Most rules
 * are written as tables of cases, one row for each edge.
 */
#include "RulesTestSetup.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace kerno {
namespace {

using test::Give;
using test::NewHand;
using test::Play;

// The index is suit times 13 plus rank, with the suits in the order C, P, K, T and the ace last.
// 10K is in the third suit at rank 8, so 2 * 13 + 8 = 34.
TEST(CardTables, CodesAndWeightsFollowSuitThenRank) {
    EXPECT_EQ(CardGameRules52::cardCod[0], "2C");
    EXPECT_EQ(CardGameRules52::cardCod[12], "1C");
    EXPECT_EQ(CardGameRules52::cardCod[13], "2P");
    EXPECT_EQ(CardGameRules52::cardCod[34], "10K");
    EXPECT_EQ(CardGameRules52::cardCod[51], "1T");
    EXPECT_EQ(CardGameRules52::cardCodUno[0], "B0");
    EXPECT_EQ(CardGameRules52::cardCodUno[12], "BT");
    EXPECT_EQ(CardGameRules52::cardCodUno[51], "YT");
    // A set drops duplicates, so a size of 52 proves that no code occurs twice.
    EXPECT_EQ(std::set<std::string>(CardGameRules52::cardCod.begin(), CardGameRules52::cardCod.end()).size(),
              52u);
    EXPECT_EQ(CardGameRules52::points[0], 1);
    EXPECT_EQ(CardGameRules52::points[51], 13);
    // The table has an entry beyond the 52 cards, with a weight above the ace's 13.
    EXPECT_EQ(CardGameRules52::points[52], 14);
}

TEST(CardQueries, TypeWeightAndIndexByGame) {
    struct Case {
        int game;
        std::string card, type;
        int weight, index;
    };
    // The suit is read from the last character, or from the first in game 6, without checking that
    // the card exists: XX has type X but weight 0 and index -1. That is why 2C has type 2 in game
    // 6. VK gives 2 * 13 + 9 = 35 and G7 gives 13 + 7 = 20. In game 7 type and weight still work,
    // but the index is -1.
    const std::vector<Case> cases = {
        {0, "10C", "C", 9, 8}, {0, "1P", "P", 13, 25}, {0, "2P", "P", 1, 13}, {2, "VK", "K", 10, 35},
        {0, "1", "", 0, -1},   {0, "", "", 0, -1},     {0, "XX", "X", 0, -1}, {0, "2c", "c", 0, -1},
        {6, "G7", "G", 8, 20}, {6, "YT", "Y", 13, 51}, {6, "WF", "W", 0, -1}, {6, "2C", "2", 0, -1},
        {7, "2C", "C", 1, -1},
    };
    for (const auto& c : cases) {
        CardGameRules52 cg;
        cg.initCG(c.game);
        EXPECT_EQ(cg.getType(c.card), c.type) << c.game << " " << c.card;
        EXPECT_EQ(cg.getPoids(c.card), c.weight) << c.game << " " << c.card;
        EXPECT_EQ(cg.getCardIndex(c.card), c.index) << c.game << " " << c.card;
    }
}

// The index worked out from the characters must be the position in the deck table, for both kinds
// of deck. Weights restart with each suit: index 34 gives 34 % 13 + 1 = 9.
TEST(CardQueries, IndexReadFromTheCodeMatchesTheTable) {
    for (int game : {0, 6}) {
        CardGameRules52 cg;
        cg.initCG(game);
        for (int i = 0; i < 52; ++i) {
            EXPECT_EQ(cg.getCardIndex(cg.deckTable()[i]), i);
            EXPECT_EQ(cg.getPoids(cg.deckTable()[i]), i % 13 + 1);
        }
        // Each of these must be refused under both decks, so a code that is nearly right, such as
        // 11C or B10, is not taken for a neighbouring card.
        for (auto junk : {"0C", "11C", "1CC", "C", "1X", "B10", "W0", "BB", "b0", "10", "B", "2CP"}) {
            EXPECT_EQ(cg.getCardIndex(junk), -1) << game << " " << junk;
        }
    }
}

TEST(Seats, StepsFollowTheDirectionOfPlay) {
    struct Case {
        int sens, seat, steps, next, previous;
    };
    // Seats wrap between 4 and 1. From seat 2 three steps forward pass 3 and 4 and end at 1, while
    // three steps back pass 1 and 4 and end at 3. With rotation_sens at -1 the two directions
    // swap. Zero or negative steps leave the seat as it is.
    const std::vector<Case> cases = {
        {1, 4, 1, 1, 3}, {1, 1, 1, 2, 4}, {-1, 1, 1, 4, 2}, {-1, 4, 1, 3, 1},
        {1, 3, 2, 1, 1}, {1, 2, 3, 1, 3}, {1, 2, 0, 2, 2},  {-1, 2, -1, 2, 2},
    };
    CardGameRules52 cg;
    for (const auto& c : cases) {
        cg.rotation_sens = c.sens;
        EXPECT_EQ(cg.getNextNbPlayer(c.seat, c.steps), c.next) << c.sens << " " << c.seat << " " << c.steps;
        EXPECT_EQ(cg.getPreviousNbPlayer(c.seat, c.steps), c.previous);
    }
    cg.rotation_sens = -1;
    EXPECT_EQ(cg.getNextPlayer(1), 4);
    EXPECT_EQ(cg.getPreviousPlayer(4), 1);
}

TEST(Seats, PartnersOnlyInPartnershipGames) {
    for (int game = 0; game <= 6; ++game) {
        CardGameRules52 cg;
        cg.initCG(game);
        const bool partners = game <= 1;
        EXPECT_EQ(cg.isGamePartnership(), partners);
        EXPECT_EQ(cg.getPartner(1), partners ? 3 : 0);
        EXPECT_EQ(cg.getPartner(2), partners ? 4 : 0);
        EXPECT_EQ(cg.getPartner(3), partners ? 1 : 0);
        EXPECT_EQ(cg.getPartner(4), partners ? 2 : 0);
        // Seat numbers outside 1 to 4 give 0, the same answer as a game without partners.
        EXPECT_EQ(cg.getPartner(0), 0);
        EXPECT_EQ(cg.getPartner(5), 0);
    }
}

TEST(LifeCycle, ConstructorAndNewGameDefaults) {
    CardGameRules52 cg;
    // A new object is not in a hand yet; initCG raises the number from -1 to 0.
    EXPECT_EQ(cg.handNo, -1);
    EXPECT_EQ(cg.Tarneeb, "C");
    EXPECT_EQ(cg.tarneebPlayerBider, 4);
    EXPECT_EQ(cg.LeekhaSens, "R");
    EXPECT_EQ(cg.UnoLastPlayedCards, (std::vector<std::string>{"B0", "XX", "XX", "XX"}));
    EXPECT_EQ(cg.order[53], 53);

    // The fields are filled first, so the zeros below prove that initCG clears them and are not
    // just the constructor's defaults.
    cg.scorePlayer = {5, 6, 7, 8};
    cg.bId = {1, 2, 3, 4};
    cg.isGameOver = true;
    cg.initCG(3);
    EXPECT_EQ(cg.typeGame, 3);
    EXPECT_EQ(cg.scorePlayer, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(cg.bId, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(cg.isGameOver);
    // A new game leaves no first player; isPlayableCard later turns the negative value into seat
    // 1.
    EXPECT_EQ(cg.firstPlayer, -1);
    EXPECT_EQ(cg.handNo, 0);
}

// initHand clears what belongs to one hand, but unlike initCG it keeps scorePlayer, the total of
// the game. Index 14 is 3P, the second card of the second suit: 13 + 1.
TEST(LifeCycle, NewHandKeepsGameScoresAndReturnsEveryCard) {
    auto cg = NewHand(0);
    cg.scorePlayer = {5, 6, 7, 8};
    cg.scoreTrickPlayer[0] = 3;
    cg.scoreTrickPlayer13[0] = 2;
    Give(cg, 2, {"3P"});
    cg.trick[14] = 4;
    cg.cardScore[14] = 77;
    cg.playedCards = {"3P", "", "", ""};
    cg.UnoNbCardToPick = 4;
    cg.initHand();
    EXPECT_EQ(cg.scorePlayer, (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_EQ(cg.scoreTrickPlayer[0], 0);
    EXPECT_EQ(cg.scoreTrickPlayer13[0], 0);
    EXPECT_EQ(cg.player_no[14], 0);
    EXPECT_EQ(cg.trick[14], 0);
    EXPECT_EQ(cg.cardScore[14], 0);
    EXPECT_EQ(cg.playedCards[0], "");
    EXPECT_EQ(cg.UnoNbCardToPick, 0);
}

TEST(LifeCycle, ResetPlayedCardsOfOneSlotOrAll) {
    CardGameRules52 cg;
    cg.playedCards = {"a", "b", "c", "d"};
    // The argument is a slot counted from 0, so 2 empties the third slot. The value 4, one past
    // the last slot, empties all of them.
    cg.resetPlayedCards(2);
    EXPECT_EQ(cg.playedCards, (std::array<std::string, 4>{"a", "b", "", "d"}));
    cg.resetPlayedCards(4);
    EXPECT_EQ(cg.playedCards, (std::array<std::string, 4>{"", "", "", ""}));
}

TEST(CardQueries, HandsTricksAndUndo) {
    auto cg = NewHand(0);
    Give(cg, 1, {"2C", "5P", "VK"});
    Give(cg, 2, {"3C", "1T"});
    EXPECT_EQ(cg.getPlayerNbCards(1), 3);
    EXPECT_EQ(cg.getCountPlayerCard(2), 2);
    // With two cards in hand the expected answer is fixed: 3C, the one with the lower index. A
    // seat with no cards yields B0, which is not a card of this deck.
    EXPECT_EQ(cg.getPlayerRandomCard(2), "3C");
    EXPECT_EQ(cg.getPlayerRandomCard(3), "B0");
    // 5P is at 13 + 3 = 16. The same card asked for a seat that does not hold it gives -1.
    EXPECT_EQ(cg.getAvailablePlayerCardIndex(1, "5P"), 16);
    EXPECT_EQ(cg.getAvailablePlayerCardIndex(2, "5P"), -1);

    cg.trickNo = 1;
    Play(cg, 1, "5P");
    // The leader of the trick is recorded by hand for both cards; undoTrick below answers with
    // this seat.
    cg.first_player[16] = 1;
    Play(cg, 2, "1T");
    cg.first_player[51] = 1;
    EXPECT_EQ(cg.getPlayerNbCards(1), 2);
    EXPECT_EQ(cg.getTrickPlayerCard(1, 2), "1T");
    EXPECT_EQ(cg.getPlayerCard(2, 1, 1, 0), "5P");
    EXPECT_EQ(cg.getPlayerCard(2, 1, 2, 0), "");
    EXPECT_EQ(cg.getPlayerCard(1, 1, 1, 0), "5P");
    // An unknown query kind as first argument gives an empty string.
    EXPECT_EQ(cg.getPlayerCard(9, 1, 1, 0), "");
    // After 5P is played, seat 1 still holds 2C and VK: two cards, of which one is a K.
    EXPECT_EQ(cg.getPlayerCardCount(0, 0, 1, 0, ""), 2);
    EXPECT_EQ(cg.getPlayerCardCount(2, 0, 1, 0, "K"), 1);
    EXPECT_EQ(cg.getPlayerCardCount(1, 1, 1, 0, ""), 2);

    cg.changeCardPlayer("VK", 3);
    EXPECT_EQ(cg.getPlayerNbCards(3), 1);

    // Undoing returns the played cards to the seats that played them and answers with the trick's
    // leader. It does not reverse changeCardPlayer, so VK stays with seat 3.
    EXPECT_EQ(cg.undoTrick(1, 1), 1);
    EXPECT_EQ(cg.getPlayerNbCards(1), 2); // 2C and 5P; VK went to seat 3
    EXPECT_EQ(cg.getPlayerNbCards(2), 2);
    EXPECT_EQ(cg.undoTrick(3, 4), 1); // nothing recorded: seat 1
}

TEST(LegalPlay, MustFollowTheLedSuitWhenHeld) {
    auto cg = NewHand(0);
    Give(cg, 1, {"5P"});
    Give(cg, 2, {"3P", "2C", "9K"});
    Give(cg, 3, {"2C"}); // overwritten below
    Give(cg, 3, {"4K", "1C"});
    cg.trickNo = 1;
    EXPECT_TRUE(cg.isPlayableCard(1, "5p")) << "leader may play any card, upper-cased";
    EXPECT_FALSE(cg.isPlayableCard(1, "3P")) << "not in hand";
    Play(cg, 1, "5P");
    struct Case {
        int seat;
        std::string card;
        bool legal;
    };
    // Seat 2 holds 3P and so has to follow the led P. Seat 3 has no P and may play whatever it
    // holds; 5P is refused because it is not in its hand.
    const std::vector<Case> cases = {
        {2, "3P", true}, {2, "2C", false}, {2, "9K", false},
        {3, "4K", true}, {3, "1C", true},  {3, "5P", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cg.isPlayableCard(c.seat, c.card), c.legal) << c.seat << c.card;
}

// The query has a side effect: it writes the repaired seat back to firstPlayer, so a check of
// legality can change the engine.
TEST(LegalPlay, NegativeFirstPlayerIsRepairedToSeatOne) {
    auto cg = NewHand(1);
    Give(cg, 1, {"5P"});
    cg.firstPlayer = -1;
    EXPECT_TRUE(cg.isPlayableCard(1, "5P"));
    EXPECT_EQ(cg.firstPlayer, 1);
}

TEST(TrickRules, TwoCardComparison) {
    struct Case {
        std::string trump, led, c1, c2;
        int expected;
    };
    // The result is 1 when the first card wins, -1 when the second does and 0 when neither is
    // ahead. Cards that neither follow nor trump are not symmetric: RK against 2T gives 0, but 2T
    // against RK gives -1, so the order of the arguments matters. An empty card has the empty
    // type, which equals the trump when there is none.
    const std::vector<Case> cases = {
        {"C", "P", "2C", "1P", 1},  // trump beats led suit
        {"C", "P", "1P", "2C", -1}, // and the other way round
        {"C", "P", "1P", "RP", 1},  // same suit: weight
        {"C", "P", "RP", "RP", 0},  // same card
        {"C", "P", "RK", "2T", 0},  // neither led nor trump: rule 7
        {"C", "P", "2T", "RK", -1}, // rule 7, lower first
        {"C", "C", "1P", "2K", 0},  // trump led, neither follows
        {"C", "P", "2K", "3P", -1}, // second follows the led suit
        {"C", "P", "3P", "1K", 1},  // first follows the led suit
        {"", "P", "", "1P", 1},     // no trump: an empty card counts as trump
        {"C", "P", "", "1P", -1},   // with a trump an empty card never wins
        {"", "K", "2K", "1T", 1},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(0);
        cg.Tarneeb = c.trump;
        EXPECT_EQ(cg.comapre2Cards(c.led, c.c1, c.c2), c.expected) << c.led << " " << c.c1 << " " << c.c2;
    }
}

TEST(TrickRules, FourCardComparison) {
    struct Case {
        std::string trump, led;
        std::array<std::string, 4> cards;
        int winner;
    };
    // The winner is a position from 1 to 4, or 0 when no card has been played. In a game without
    // trump an empty slot beats real cards, and of two empty slots the later one wins, so the
    // result names the trick's winner once all four cards are down.
    const std::vector<Case> cases = {
        {"C", "P", {"5P", "1P", "3P", "2P"}, 2}, {"C", "P", {"5P", "1P", "2C", "2P"}, 3},
        {"C", "P", {"5P", "1K", "9K", "3C"}, 4}, {"C", "P", {"1P", "2P", "3P", "4P"}, 1},
        {"C", "C", {"1P", "2K", "3T", "4K"}, 3}, // double tie
        {"", "K", {"5K", "", "", "3K"}, 3},      // empty codes outrank in a game without trump
        {"", "K", {"5K", "1K", "", ""}, 4},      {"", "K", {"5K", "7K", "2K", "6K"}, 2},
        {"C", "", {"", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        auto cg = NewHand(0);
        cg.Tarneeb = c.trump;
        EXPECT_EQ(cg.comapre4Cards(c.led, c.cards[0], c.cards[1], c.cards[2], c.cards[3]), c.winner)
            << c.cards[0] << c.cards[1] << c.cards[2] << c.cards[3];
    }
}

TEST(TrickRules, TrumpSymbols) {
    EXPECT_EQ(CardGameRules52::getTarneebG("P"), "♠");
    EXPECT_EQ(CardGameRules52::getTarneebG("T"), "♣");
    EXPECT_EQ(CardGameRules52::getTarneebG("K"), "♦");
    // An empty trump is shown as the heart.
    EXPECT_EQ(CardGameRules52::getTarneebG(""), "♥");
}

// Slice takes a start and an exclusive end. A negative end counts from the back, so -1 drops the
// last character, and an end past the text is cut to its length. GetItemFromList counts from 0 and
// gives an empty string when the position is too high.
TEST(Helpers, SliceAndListItems) {
    EXPECT_EQ(CardGameRules52::Slice("abcdef", 1, 3), "bc");
    EXPECT_EQ(CardGameRules52::Slice("abcdef", 2, -1), "cde");
    EXPECT_EQ(CardGameRules52::Slice("abc", 2, 10), "c");
    EXPECT_EQ(CardGameRules52::GetItemFromList(2, "a", "b", "c", "d"), "c");
    EXPECT_EQ(CardGameRules52::GetItemFromList(4, "a", "b", "c", "d"), "");
    EXPECT_EQ(CardGameRules52::Max5(1, 9, 3, 4, 5), 9);
    EXPECT_EQ(CardGameRules52::Min4(1, -9, 3, 4), -9);
}

TEST(Random, DrawsStayInTheirBounds) {
    CardGameRules52::Seed(7);
    std::set<int> seen;
    std::set<int> biased;
    // 2000 draws are plenty for all four values of each range to turn up, and the fixed seed makes
    // the outcome the same on each run.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(CardGameRules52::getRandomInt(-4, 0));
        biased.insert(CardGameRules52::GetBiasedRandom(2, 6, 3.0));
    }
    EXPECT_EQ(seen, (std::set<int>{-4, -3, -2, -1}));
    EXPECT_EQ(biased, (std::set<int>{2, 3, 4, 5}));
    // An empty range returns its lower bound.
    EXPECT_EQ(CardGameRules52::getRandomInt(3, 3), 3);
}

TEST(Random, SeedReplaysAndCallSeedsLeaveTheSharedStreamAlone) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(CardGameRules52::getRandomInt(0, 1000));
        return v;
    };
    CardGameRules52::Seed(42);
    const auto first = draw();
    CardGameRules52::Seed(42);
    // Taking a call seed between Seed and the draws must not shift them. Seed also restarts the
    // call seeds, so the first one after 42 is repeated and the next one differs.
    const std::uint64_t callSeed = CardGameRules52::NextCallSeed();
    EXPECT_EQ(draw(), first);
    CardGameRules52::Seed(42);
    EXPECT_EQ(CardGameRules52::NextCallSeed(), callSeed);
    EXPECT_NE(CardGameRules52::NextCallSeed(), callSeed);
}

TEST(Random, EachThreadHasItsOwnGenerator) {
    CardGameRules52::Seed(5);
    const int here = CardGameRules52::getRandomInt(0, 1 << 30);
    int there = 0;
    std::thread other([&] {
        CardGameRules52::Seed(5);
        there = CardGameRules52::getRandomInt(0, 1 << 30);
    });
    // The join has to come before the comparison, because the other thread writes to there.
    other.join();
    EXPECT_EQ(here, there);
}

} // namespace
} // namespace kerno
