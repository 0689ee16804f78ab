/*
 * Checks the robot's view of a hand against the engine's own functions, which serve as the
 * reference. Each comparison test fills an engine with random but repeatable data, builds a view
 * from it and asks both the same question, including with empty or unknown codes. The position is
 * complete before the view is built. A last test ties the view's fixed card indexes to the deck.
 */
#include "rules/RobotView.h"

#include "RobotTable.h"

#include <gtest/gtest.h>
#include <random>

namespace kerno {
namespace {

using View = CardGameRules52::RobotView;

// A random moment of a hand: every card dealt, some already played, a few left undealt.
CardGameRules52 RandomMoment(int game, std::mt19937& random) {
    CardGameRules52 cg = test::NewHand(game);
    for (int i = 0; i < 52; ++i) {
        cg.player_no[i] = static_cast<int>(random() % 5); // 0: undealt
        // About one card in three is marked as played, in trick 1 to 12; 0 means not played yet.
        // Holder and trick are drawn separately, so undealt cards can be marked as played too.
        cg.trick[i] = random() % 3 == 0 ? 1 + static_cast<int>(random() % 12) : 0;
    }
    cg.currentPlayer = 1 + static_cast<int>(random() % 4);
    // Either direction of play can come up, so agreement is not tied to one seating order.
    cg.rotation_sens = random() % 2 == 0 ? 1 : -1;
    return cg;
}

// The last two are not suits: SuitId must turn them into ids for which the view answers just as
// the engine does for the text.
const char* const kSuits[] = {"C", "P", "K", "T", "", "X"};

TEST(RobotView, CountsAnswerAsThePlainCountingFunctions) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        const int game = round % 2 == 0 ? 0 : 3; // with and without partners
        const CardGameRules52 cg = RandomMoment(game, random);
        const View view(cg);
        for (int seat = 1; seat <= 4; ++seat) {
            EXPECT_EQ(view.handSize(seat), cg.getCountPlayerCard(seat));
            for (const char* suit : kSuits) {
                const int id = View::SuitId(suit);
                EXPECT_EQ(view.count(seat, id), cg.getCountPlayerType(seat, suit));
                // Starts at -1 so that a negative limit is compared as well.
                for (int w = -1; w <= 15; ++w) {
                    EXPECT_EQ(view.countGreater(seat, id, w),
                              cg.getCountPlayerTypePoidsGreater(seat, suit, w));
                    EXPECT_EQ(view.countLower(seat, id, w), cg.getCountPlayerTypePoidsLower(seat, suit, w));
                }
            }
            for (const auto& code : CardGameRules52::cardCod) {
                const View::Card card = View::FromCode(cg, code);
                EXPECT_EQ(view.partnerHasBest(seat, card), cg.doesMyPartenerHaveTheBestCard(seat, code))
                    << code;
                // The value goes unchanged to both sides; the test demands agreement for 0 to 4
                // and does not say what each one means.
                for (int op = 0; op <= 4; ++op) {
                    EXPECT_EQ(view.othersHaveGreater(seat, card, op),
                              cg.doesOthersHaveCardGreater(seat, code, op))
                        << code << " op " << op;
                }
            }
        }
    }
}

TEST(RobotView, ComparisonsAnswerAsTheEngine) {
    std::mt19937 random(5);
    const std::vector<std::string> trumps = {"", "C", "P", "K", "T"};
    auto anyCard = [&]() -> std::string {
        const int k = static_cast<int>(random() % 60);
        // 8 of the 60 draws give an empty code, so comparisons with one or more cards absent are
        // covered too.
        return k < 52 ? CardGameRules52::cardCod[k] : "";
    };
    for (int round = 0; round < 20000; ++round) {
        CardGameRules52 cg = test::NewHand(round % 6);
        cg.Tarneeb = trumps[random() % trumps.size()];
        const std::string led = trumps[random() % trumps.size()];
        // The engine's comparisons receive the led suit as an argument but the view's do not, so a
        // card of that suit is laid down for seat 1, the first player.
        cg.playedCards[0] = led.empty() ? "" : "5" + led;
        cg.firstPlayer = 1;
        cg.currentPlayer = 2;
        const View view(cg);
        const std::string a = anyCard(), b = anyCard(), c = anyCard(), d = anyCard();
        auto card = [&](const std::string& code) { return View::FromCode(cg, code); };
        // ASSERT stops at the first difference, where EXPECT could repeat it over 20000 rounds.
        ASSERT_EQ(view.compare2(card(a), card(b)), cg.comapre2Cards(led, a, b))
            << led << a << b << cg.Tarneeb;
        ASSERT_EQ(view.compare4(card(a), card(b), card(c), card(d)), cg.comapre4Cards(led, a, b, c, d))
            << led << " " << a << " " << b << " " << c << " " << d << " trump " << cg.Tarneeb;
    }
}

TEST(RobotView, CardIndexesOfTheSpecialCards) {
    const auto& deck = CardGameRules52::cardCod;
    // These constants are positions in cardCod, so reordering the deck without changing them would
    // make them point to other cards.
    EXPECT_EQ(deck[View::k1C], "1C");
    EXPECT_EQ(deck[View::kDP], "DP");
    EXPECT_EQ(deck[View::kRP], "RP");
    EXPECT_EQ(deck[View::k1P], "1P");
    EXPECT_EQ(deck[View::k10K], "10K");
    EXPECT_EQ(deck[View::kVK], "VK");
    const CardGameRules52 cg = test::NewHand(0);
    for (int i = 0; i < 52; ++i) {
        const View::Card card = View::CardAt(i), plain = View::FromCode(cg, deck[i]);
        EXPECT_EQ(card.suit, plain.suit);
        EXPECT_EQ(card.weight, plain.weight);
    }
}

} // namespace
} // namespace kerno
