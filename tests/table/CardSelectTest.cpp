/*
 * Checks how presses, drags and clicks on cards become a choice, which shows as isSelectedCard.
 * The pointer tests use Press, Drag and Release with times they pick themselves, while others call
 * onCardSelected directly. Whether a choice is accepted depends on the seat's valid marks,
 * isPlayCardAllowed, the gift flag and the two static switches Bid::isVisible and
 * DataManager::isSelectionByClick. What the player is told meanwhile is collected in host.hints.
 */
#include "TableFixture.h"
#include "base/I18n.h"

namespace kerno {

namespace {

// Seat 4 holds three hearts and a spade; it is seat 4's turn to lead.
class CardSelectTest : public TableFixture {
protected:
    // The cards are dealt and given time to settle before the turn is opened by hand; no message
    // from a room is involved. The marks are set last, for a lead with no suit to follow, so they
    // cover the cards just dealt.
    void SetUp() override {
        I18n::LoadLanguage(""); // the hints are checked by their keys, whatever an earlier test loaded
        Build(1);
        Give(4, {"2C", "3C", "4C", "5P"});
        Run(1);
        play->ActivePlayerHand = Seat(4);
        play->isPlayCardAllowed = true;
        Seat(4)->markValid("");
    }
    bool Selected(const std::string& code) { return Card(code)->isSelectedCard; }
};

// The limit lies between the two gaps: 0.25 makes a double press, 0.5 makes two single ones.
TEST_F(CardSelectTest, DoublePressWithinThresholdSelects) {
    struct Case {
        double gap;
        bool selected;
    } cases[] = {{0.25, true}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Seat(4)->deSelectAll();
        // Forgets the earlier case, whose last press was at 10.25, later than the 10 this case
        // starts from.
        Card("3C")->GO_Image->Get<CardSelect>()->lastClickTime = -1;
        Press("3C", 10);
        Release("3C");
        EXPECT_FALSE(Selected("3C"));
        Press("3C", 10 + c.gap);
        Release("3C");
        EXPECT_EQ(Selected("3C"), c.selected);
    }
}

// Lift is measured in the seat's own frame. At scale 2 a pointer movement of 40 raises the card by
// 20, which plays it, while 15 at scale 1 drops it back to its old height.
TEST_F(CardSelectTest, DraggedCardFollowsThePointerAndPlaysOnceLiftedTwoSteps) {
    struct Case {
        float seatScale;
        Vec2 moved, local; // pointer movement in the view, card movement in the seat's frame
        bool plays;
    } cases[] = {
        {1, {40, 15}, {40, 15}, false}, // one step up: back into the hand
        {1, {-20, 135}, {-20, 135}, true},
        {2, {60, 40}, {30, 20}, true}, // a scaled seat: the card still stays under the pointer
    };
    double t = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved.y);
        Seat(4)->deSelectAll();
        Seat(4)->node->scale = {c.seatScale, c.seatScale};
        CardManager* card = Card("2C");
        const Vec3 at = card->node->position;
        // The clock advances by 1 for each case, so two drags of the same card never pass for a
        // double press.
        Press("2C", t += 1);
        Drag("2C", c.moved);
        EXPECT_NEAR(card->node->position.x, at.x + c.local.x, 0.01);
        EXPECT_NEAR(card->node->position.y, at.y + c.local.y, 0.01);
        // Later children are drawn over earlier ones, so the dragged card has to become the last
        // child.
        EXPECT_EQ(card->node, Seat(4)->node->Children().back().get()) << "drawn above the other cards";
        Release("2C");
        EXPECT_EQ(Selected("2C"), c.plays);
        if (!c.plays) {
            EXPECT_FLOAT_EQ(card->node->position.y, at.y);
        }
    }
}

// The order of presses matters, as hints pile up in the host. A refused card explains itself only
// at the second press, a playable one prompts at the first, and an empty hint removes the text
// once the card is chosen.
TEST_F(CardSelectTest, PressesTellWhatASecondPressDoesAndWhyACardIsRefused) {
    play->typeCardFirstPlayer = "C"; // hearts led: the spade may not be played
    Seat(4)->markValid("C");
    Press("5P", 1);
    EXPECT_TRUE(host.hints.empty()) << "a single press on a refused card says nothing yet";
    Press("2C", 3);
    ASSERT_EQ(host.hints.size(), 1u);
    EXPECT_EQ(host.hints.back(), "HintPressAgain");
    Press("2C", 3.1);
    EXPECT_TRUE(Selected("2C"));
    EXPECT_EQ(host.hints.back(), "") << "played: the hint goes";

    Press("5P", 5);
    Press("5P", 5.1);
    EXPECT_FALSE(Selected("5P"));
    EXPECT_EQ(host.hints.back(), "HintFollowSuit <color=#FF6B6B>\u2665</color>");

    play->isPlayCardAllowed = false; // not his turn: no promise that a second press plays
    host.hints.clear();
    Press("3C", 7);
    EXPECT_TRUE(host.hints.empty());
}

// Building again replaces the table made by SetUp with one for another game, where the refusal
// speaks of the pile instead of a suit.
TEST_F(CardSelectTest, UnoRefusalNamesWhatMatchesThePile) {
    Build(6);
    EXPECT_EQ(play->WhyNotPlayable(), "HintUnoMatch");
}

// A lift of 60 would be more than enough on an open turn; here the card must not even move.
TEST_F(CardSelectTest, DragIsIgnoredWhenPlayIsNotAllowed) {
    play->isPlayCardAllowed = false;
    const float y = Card("2C")->node->position.y;
    Press("2C", 1);
    Drag("2C", {0, 60});
    Release("2C");
    EXPECT_FLOAT_EQ(Card("2C")->node->position.y, y);
    EXPECT_FALSE(Selected("2C"));
}

TEST_F(CardSelectTest, PressesOnOtherSeatsCardsDoNothing) {
    Give(2, {"9T"});
    Press("9T", 1);
    Press("9T", 1.1);
    EXPECT_FALSE(Selected("9T"));
}

TEST_F(CardSelectTest, SecondChoiceUnselectsAndUnplayableIsRefused) {
    play->onCardSelected(Card("2C"));
    EXPECT_TRUE(Selected("2C"));
    play->onCardSelected(Card("2C"));
    EXPECT_FALSE(Selected("2C"));

    // The marks alone are enough for a refusal; no led suit is set on the table here.
    Seat(4)->markValid("C"); // hearts led: the spade may not be played
    play->onCardSelected(Card("5P"));
    EXPECT_FALSE(Selected("5P"));
}

TEST_F(CardSelectTest, NoChoiceWhileTheBidPanelIsOpen) {
    // The switch belongs to the class and outlives this table, so it is put back at once for the
    // tests that follow.
    Bid::isVisible = true;
    play->onCardSelected(Card("2C"));
    Bid::isVisible = false;
    EXPECT_FALSE(Selected("2C"));
}

// The same button is clicked twice without rebuilding, so the switch has to be read at the moment
// of the click.
TEST_F(CardSelectTest, ClickSelectsOnlyWhenSelectionByClickIsOn) {
    Node* button = Card("4C")->GO_Image->Child("Button");
    button->button->onClick();
    EXPECT_FALSE(Selected("4C"));
    DataManager::isSelectionByClick = true;
    button->button->onClick();
    DataManager::isSelectionByClick = false;
    EXPECT_TRUE(Selected("4C"));
}

// In the gift one press is enough, with no double press needed. The fourth card is refused because
// three are already selected, and a later single press takes one back.
TEST_F(CardSelectTest, GiftPressesSelectAtOnceUpToThree) {
    play->isLeekhaGiftTime = true;
    for (const char* code : {"2C", "3C", "4C", "5P"}) Press(code, 1);
    EXPECT_EQ(Seat(4)->getNbSelectedCard(), 3);
    EXPECT_FALSE(Selected("5P"));
    Press("3C", 2);
    EXPECT_FALSE(Selected("3C"));
}

} // namespace

} // namespace kerno
