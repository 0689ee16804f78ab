/*
 * Checks how a seat's hand lays out, marks, selects and gives up its cards. Build sets up a table
 * for a game number and Give puts cards, named by code, into a seat; the tests then call the
 * seat's methods and read the state of the cards and their nodes. Movements are animated, so
 * positions are read after Run has let them finish, except in catch-up, where they must be right
 * at once. Seat 4 is the local player's and is the one that shows faces and takes marks and
 * selections.
 */
#include "TableFixture.h"
#include "tests/base/LogCapture.h"
#include "ui/SceneLoader.h"

namespace kerno {

namespace {

class HandTest : public TableFixture {};

// Gives the first n hearts in the order a sorted hand has them, with 1 last as the highest. There
// are 13 ranks, so n must not exceed 13.
std::vector<std::string> Hearts(int n) {
    static const char* ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "V", "D", "R", "1"};
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::string(ranks[i]) + "C");
    return out;
}

// Layout points in the seat's frame; seat 4 is 600 wide, the others 360, cards 150.
TEST_F(HandTest, ArrangementCentresTheRowAndSqueezesLongHands) {
    Build(1);
    struct Case {
        int seat, n;
        float firstX, lastX, y, scale;
    } cases[] = {
        // 13 cards at seat 4: offset 1.3·600/13/1.25 = 48, row start 4.5, shifted by −200, stretched by 1.2.
        {4, 13, (4.5f - 200) * 1.2f, (4.5f + 48 * 12 - 200) * 1.2f, -9, 1.4f},
        // 7 cards: no squeeze, offset 1.3·600/10 = 78; start (780 − (78·6 + 195)) / 2 = 58.5.
        {4, 7, 58.5f - 200, 58.5f + 78 * 6 - 200, -9, 1.6f},
        // 8 cards: squeezed, offset 1.3·600/8/1.25 = 78 as well; start 19.5.
        {4, 8, 19.5f - 200, 19.5f + 78 * 7 - 200, -9, 1.5f},
        // Seat 2, 5 cards: offset 36, start (360 − (144 + 150)) / 2 = 33, shifted by −160.
        {2, 5, 33 - 160.f, 33 + 144 - 160.f, -15, 1.0f},
        {1, 5, 33 - 160.f, 33 + 144 - 160.f, -25, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seat " + std::to_string(c.seat) + " cards " + std::to_string(c.n));
        // The cases share one deck and table, so the seat starts each one empty.
        Seat(c.seat)->reset();
        std::vector<std::string> codes = Hearts(c.n);
        std::reverse(codes.begin(), codes.end()); // dealt out of order: the hand sorts itself
        Give(c.seat, codes);
        Run(1);
        const auto& hand = Seat(c.seat)->hand;
        ASSERT_EQ(hand.size(), static_cast<size_t>(c.n));
        EXPECT_EQ(hand.front()->cardCod, "2C");
        EXPECT_NEAR(hand.front()->node->position.x, c.firstX, 0.01);
        EXPECT_NEAR(hand.back()->node->position.x, c.lastX, 0.01);
        EXPECT_NEAR(hand.back()->node->position.y, c.y, 0.01);
        EXPECT_NEAR(hand.back()->node->scale.x, c.scale, 0.001);
        EXPECT_EQ(Seat(c.seat)->PlayerNbCard->text->text, std::to_string(c.n));
        // Puts the cards back in the deck, since the next case deals the same hearts again.
        for (auto* card : hand) card->ChangeParent(deck->GO_Deck, "deck", 0);
    }
}

TEST_F(HandTest, OnlySeatFourShowsFaces) {
    Build(2);
    Give(2, {"5P"});
    Give(4, {"5C"});
    EXPECT_TRUE(Card("5P")->hidden);
    EXPECT_FALSE(Card("5P")->GO_Image->active);
    EXPECT_FALSE(Card("5C")->hidden);
    EXPECT_EQ(Card("5C")->GO_Image->image->sprite, "cards/5C");
}

TEST_F(HandTest, FollowSuitMarksAndShade) {
    Build(1);
    Give(4, {"5C", "9C", "2P"});
    struct Case {
        std::string lead;
        bool five, nine, two;
    } cases[] = {
        {"", true, true, true},    // leading: anything
        {"C", true, true, false},  // hearts led: follow suit
        {"K", true, true, true},   // diamonds led, none held: anything
        {"P", false, false, true}, // spades led: the only spade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lead " + c.lead);
        // Each call marks the whole hand anew, so marks from the previous lead must not remain.
        // The dark shade is the reverse of the valid mark.
        Seat(4)->markValid(c.lead);
        EXPECT_EQ(Seat(4)->isValidCard("5C"), c.five);
        EXPECT_EQ(Seat(4)->isValidCard("9C"), c.nine);
        EXPECT_EQ(Seat(4)->isValidCard("2P"), c.two);
        EXPECT_EQ(Card("2P")->GO_Dark->active, !c.two);
    }
    // A code that is not in the hand is refused, whatever the marks say.
    EXPECT_FALSE(Seat(4)->isValidCard("7T")); // not held
}

TEST_F(HandTest, UnoPlayableByColourSymbolOrWild) {
    Build(6);
    // The first character is the colour and the second the symbol: against B7, B5 matches by
    // colour and G7 by symbol, while R5 and YS match by neither.
    Give(4, {"B5", "R5", "G7", "YS"});
    Seat(4)->markValid("B7");
    EXPECT_TRUE(Seat(4)->isValidCard("B5")); // colour
    EXPECT_FALSE(Seat(4)->isValidCard("R5"));
    EXPECT_TRUE(Seat(4)->isValidCard("G7")); // symbol only
    EXPECT_FALSE(Seat(4)->isValidCard("YS"));
    // Unlike the suit games, where an empty lead allows any card, here it gives no colour or
    // symbol to match.
    Seat(4)->markValid("");
    EXPECT_FALSE(Seat(4)->isValidCard("YS")); // an empty lead matches nothing but wild cards
}

TEST_F(HandTest, RobotSeatsAreNeitherMarkedNorDeselected) {
    Build(1);
    Give(1, {"5C"});
    // Both flags are set to the opposite of what the two calls would leave on seat 4, so either
    // call taking effect on a robot's seat would show.
    Card("5C")->isSelectedCard = true;
    Card("5C")->isValidCard = false;
    Seat(1)->markValid("P"); // would make it playable: no spade held
    Seat(1)->deSelectAll();
    EXPECT_FALSE(Card("5C")->isValidCard);
    EXPECT_TRUE(Card("5C")->isSelectedCard);
}

TEST_F(HandTest, SelectionIsExclusiveOutsideTheGiftAndCappedAtThreeDuringIt) {
    Build(2);
    Give(4, {"2C", "3C", "4C", "5C"});
    Seat(4)->markSelectedCard("2C");
    Seat(4)->markSelectedCard("3C");
    EXPECT_EQ(Seat(4)->SelectedCards(), std::vector<CardManager*>{Card("3C")});
    // Selecting the selected card again takes the selection back.
    Seat(4)->markSelectedCard("3C");
    EXPECT_EQ(Seat(4)->getNbSelectedCard(), 0);

    // From here on selections add up instead of replacing one another. The hand has none selected
    // at this point, so the first three codes fill the limit and the fourth is ignored.
    play->isLeekhaGiftTime = true;
    for (const char* code : {"2C", "3C", "4C", "5C"}) Seat(4)->markSelectedCard(code);
    EXPECT_EQ(Seat(4)->getNbSelectedCard(), 3);
    EXPECT_FALSE(Card("5C")->isSelectedCard);
    Seat(4)->markSelectedCard("3C"); // unselect one, then the fourth fits
    Seat(4)->markSelectedCard("5C");
    // The result follows the order of the hand, not the order of selection.
    EXPECT_EQ(Seat(4)->SelectedCards(), (std::vector<CardManager*>{Card("2C"), Card("4C"), Card("5C")}));
}

TEST_F(HandTest, SelectedCardRisesAndGlows) {
    Build(1);
    Give(4, {"2C", "3C"});
    // Lets the cards settle at their base height of -9 first, so that the rise of 30 is measured
    // from rest.
    Run(1);
    Seat(4)->markBestCard("2C");
    Seat(4)->markSelectedCard("2C");
    Run(1);
    EXPECT_NEAR(Card("2C")->node->position.y, -9 + 30, 0.01);
    EXPECT_NEAR(Card("3C")->node->position.y, -9, 0.01);
    EXPECT_EQ(Card("2C")->GO_Glow->image->sprite, "glows/Glow4"); // selection wins over best
    // An empty code stands for no particular card: it clears the selection as well as the
    // best-card mark, so the card sinks back and its glow goes out.
    Seat(4)->unmark("");
    Run(1);
    EXPECT_NEAR(Card("2C")->node->position.y, -9, 0.01);
    EXPECT_FALSE(Card("2C")->GO_Glow->active);
}

TEST_F(HandTest, CatchUpPlacesEverythingAtOnce) {
    Build(1);
    // False while past events are being replayed: cards then go straight to their places, which is
    // why no time is run before the check below.
    DataManager::isLastEvent = false;
    Give(4, {"2C", "3C", "4C"});
    // Three cards: offset 78, start (780 − (156 + 195)) / 2 = 214.5.
    EXPECT_NEAR(Card("2C")->node->position.x, 214.5f - 200, 0.01);
    // Turning a highlight on is ignored during catch-up, but turning one off below still works and
    // resets scale and colour at once; otherwise a highlight begun just before would stay on.
    Seat(4)->ActiveZoom(true);
    EXPECT_FALSE(Seat(4)->zoomActiveted);
    DataManager::isLastEvent = true;
    Seat(3)->ActiveZoom(true);
    Run(1);
    DataManager::isLastEvent = false;
    Seat(3)->ActiveZoom(false); // a highlight never outlives its turn
    EXPECT_FALSE(Seat(3)->zoomActiveted);
    EXPECT_EQ(Seat(3)->GO_Background->scale, (Vec2{1, 1}));
    EXPECT_EQ(Seat(3)->GO_Background->color.a, 0);
    deck->EndPosition(1);
    Run(2.1);
    EXPECT_EQ(deck->GO_Deck->position, (Vec3{180, -170, 0}));
}

TEST_F(HandTest, ANewDeckLeavesNoHandHoldingOldCards) {
    Build(1);
    Give(2, {"5C", "6C"});
    deck->CreateDeck();
    // Hands hold plain pointers to cards, so a hand kept across the new deck would point at the
    // old cards.
    EXPECT_TRUE(Seat(2)->hand.empty());
    // Nothing is expected of the result; the call only has to get through an empty hand.
    Seat(2)->HandArrange();
}

TEST_F(HandTest, ShippedCardTemplateGivesCompleteCards) {
    Build(1);
    LogCapture log;
    // The template is read when the deck is created, so it is replaced first and the deck then
    // built again. The log is captured from before that point, to catch complaints about missing
    // parts.
    deck->cardTemplate = SceneLoader::Instantiate("Prefabs/Card");
    deck->CreateDeck();
    ASSERT_EQ(deck->cardInfo.size(), 52u);
    CardManager* card = Card("1C");
    EXPECT_TRUE(card->GO_Image && card->GO_Hidden && card->GO_Glow && card->GO_Dark);
    EXPECT_NE(card->GO_Image->Get<CardSelect>(), nullptr);
    EXPECT_FALSE(log.Contains("template without"));
}

TEST_F(HandTest, RemovingAndTakingKeepACardInOneHand) {
    Build(2);
    Give(1, {"7P"});
    // Taking a card has to remove it from its former hand and change its owner in one go;
    // otherwise two seats would count it.
    Seat(3)->TakeCard(Card("7P"), 0, 20);
    EXPECT_TRUE(Seat(1)->hand.empty());
    EXPECT_EQ(Card("7P")->player_no, 3);
    // An unknown code is ignored and leaves the hand as it is; the next call removes the real
    // card.
    Seat(3)->removeFromHand("nothing", 0);
    Seat(3)->removeFromHand("7P", 1);
    EXPECT_TRUE(Seat(3)->hand.empty());
}

} // namespace

} // namespace kerno
