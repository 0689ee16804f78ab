#include "TableFixture.h"

namespace kerno {

namespace {

// Seat 4 holds three hearts and a spade; it is seat 4's turn to lead.
class CardSelectTest : public TableFixture {
protected:
    void SetUp() override {
        Build(1);
        Give(4, {"2C", "3C", "4C", "5P"});
        Run(1);
        play->ActivePlayerHand = Seat(4);
        play->isPlayCardAllowed = true;
        Seat(4)->markValid("");
    }
    bool Selected(const std::string& code) { return Card(code)->isSelectedCard; }
};

TEST_F(CardSelectTest, DoublePressWithinThresholdSelects) {
    struct Case {
        double gap;
        bool selected;
    } cases[] = {{0.25, true}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Seat(4)->deSelectAll();
        Card("3C")->GO_Image->Get<CardSelect>()->lastClickTime = -1;
        Press("3C", 10);
        Release("3C");
        EXPECT_FALSE(Selected("3C"));
        Press("3C", 10 + c.gap);
        Release("3C");
        EXPECT_EQ(Selected("3C"), c.selected);
    }
}

TEST_F(CardSelectTest, DragOfTwoStepsPlaysAndOneStepPutsBack) {
    const float y = Card("2C")->node->position.y;
    Press("2C", 1);
    Drag("2C", 1);
    Release("2C");
    EXPECT_FALSE(Selected("2C"));
    EXPECT_FLOAT_EQ(Card("2C")->node->position.y, y);

    Press("2C", 3);
    Drag("2C", 9); // lifts by at most 5 steps of 15
    EXPECT_FLOAT_EQ(Card("2C")->node->position.y, y + 75);
    Release("2C");
    EXPECT_TRUE(Selected("2C"));
}

TEST_F(CardSelectTest, DragIsIgnoredWhenPlayIsNotAllowed) {
    play->isPlayCardAllowed = false;
    const float y = Card("2C")->node->position.y;
    Press("2C", 1);
    Drag("2C", 3);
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

    Seat(4)->markValid("C"); // hearts led: the spade may not be played
    play->onCardSelected(Card("5P"));
    EXPECT_FALSE(Selected("5P"));
}

TEST_F(CardSelectTest, NoChoiceWhileTheBidPanelIsOpen) {
    Bid::isVisible = true;
    play->onCardSelected(Card("2C"));
    Bid::isVisible = false;
    EXPECT_FALSE(Selected("2C"));
}

TEST_F(CardSelectTest, ClickSelectsOnlyWhenSelectionByClickIsOn) {
    Node* button = Card("4C")->GO_Image->Child("Button");
    button->button->onClick();
    EXPECT_FALSE(Selected("4C"));
    DataManager::isSelectionByClick = true;
    button->button->onClick();
    DataManager::isSelectionByClick = false;
    EXPECT_TRUE(Selected("4C"));
}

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
