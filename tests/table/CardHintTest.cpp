// The hint above the local hand at a real table: a first press says a second one plays the card, a
// refused card says why, and the hint goes by itself.
#include "tests/table/LayoutProbe.h"
#include "tests/table/LocalPlayerFixture.h"

#include <cstdlib>
#include <filesystem>

namespace kerno {
namespace {

class CardHintTest : public LocalPlayerFixture {
protected:
    // Plays on until seat 4 is to follow a suit it holds, so that some of its cards are refused.
    CardManager* RefusedCardAtOwnTurn() {
        for (int f = 0; f < int(1800 / Frame) && !table->isGameOver; ++f) {
            TablePlay& play = *table->play;
            if (play.isPlayCardAllowed && play.ActivePlayerHand == &Seat4() &&
                !play.typeCardFirstPlayer.empty())
                for (CardManager* c : Seat4().hand)
                    if (c->state == "hand" && !c->isValidCard) return c;
            PlayLocalSeat();
            Step();
        }
        return nullptr;
    }
    std::string HintText() const {
        Node* hint = scene->Root().FindRecursiveOrNull("CardHint");
        Node* text = hint ? hint->find_or_null("Text") : nullptr;
        return hint && hint->IsActiveInTree() && text && text->text ? text->text->text : "";
    }
};

TEST_F(CardHintTest, PressesAtTheTableSayWhatTheyDoAndWhy) {
    layout::SoftScreen screen;
    ASSERT_TRUE(screen.Open(1920));
    Open(1);
    CardManager* refused = RefusedCardAtOwnTurn();
    ASSERT_NE(refused, nullptr) << "seat 4 never had to follow a suit";
    CardManager* playable = nullptr;
    for (CardManager* c : Seat4().hand)
        if (c->state == "hand" && c->isValidCard) playable = c;
    ASSERT_NE(playable, nullptr);

    PressCard(playable);
    Step();
    EXPECT_EQ(HintText(), "Press again to play this card");
    Step(int(3 / Frame));
    EXPECT_EQ(HintText(), "") << "the hint goes by itself";

    DoublePressCard(refused);
    Step();
    EXPECT_TRUE(HintText().starts_with("You must follow suit:")) << HintText();
    EXPECT_FALSE(refused->isSelectedCard);
    if (const char* dir = std::getenv("KERNO_SCREENSHOT_DIR")) {
        screen.canvas->Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(screen.canvas->Draw());
        EXPECT_TRUE(screen.canvas->SavePng(std::filesystem::path(dir) / "table-card-hint.png"));
    }
}

} // namespace
} // namespace kerno
