// Whole games at the table in single mode: the local room deals and plays three robots, the local
// seat is played through the table's own input paths.
#include "protocol/Consts.h"
#include "server/SrvRoom.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "tests/table/LocalPlayerFixture.h"
#include "ui/Text.h"

#include <gmock/gmock.h>

namespace kerno {
namespace {

class WholeGame : public LocalPlayerFixture, public ::testing::WithParamInterface<int> {
protected:
    int framesWithTwoTurnMarkers = 0;

    // Exactly one seat shows the turn: one highlight at most, and a timer only under that seat.
    void CountTurnMarkers() {
        int highlighted = 0, strayTimers = 0;
        for (PlayerHand* seat : PlayerHand::Instance) {
            if (!seat) continue;
            highlighted += seat->zoomActiveted ? 1 : 0;
            if (seat->PlayerTagTimer && seat->PlayerTagTimer->active && seat != table->play->ActivePlayerHand)
                ++strayTimers;
        }
        if (highlighted > 1 || strayTimers > 0) ++framesWithTwoTurnMarkers;
    }
};

TEST_P(WholeGame, PlaysToGameOverWithoutErrors) {
    Open(GetParam());
    const int maxFrames = int(4 * 3600 / Frame);
    int backs = 0, backsShown = 0, plays = 0, miscounts = 0;
    // After every card played, each seat shows as many cards as the room says it holds.
    table->onEvent = [&](const MessageStruct& m) {
        if (m.CodeMsg != Consts::EV_PLAYER_PLAY_CARD) return;
        ++plays;
        for (int seat = 1; seat <= 4; ++seat)
            miscounts += static_cast<int>(PlayerHand::Instance[seat - 1]->hand.size()) !=
                         table->srvRoom->CG.getPlayerNbCards(seat);
    };
    for (int f = 0; f < maxFrames && !table->isGameOver; ++f) {
        PlayLocalSeat();
        Step();
        CountTurnMarkers();
        // The local room sends the local seat's view: the robots' cards are backs, never a face.
        for (CardManager* c : Deck::Instance->cardInfo) {
            if (!c->standIn) continue;
            ++backs;
            backsShown += !c->hidden || c->player_no == 4;
        }
    }
    EXPECT_GT(backs, 0);
    EXPECT_EQ(backsShown, 0);
    EXPECT_GT(plays, 20);
    EXPECT_EQ(miscounts, 0);
    Step(int(6 / Frame)); // the score panel's show list and the end effects
    EXPECT_TRUE(table->isGameOver);
    EXPECT_EQ(framesWithTwoTurnMarkers, 0);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_GT(cardsPlayed, 5);
    const int game = GetParam();
    if (game <= 1) {
        EXPECT_GT(bidsMade, 0);
    }
    if (game >= 2 && game <= 5) {
        EXPECT_GT(giftsMade, 0);
    }
    Node* panel = Find("ScoresPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->active);
    EXPECT_TRUE(panel->find_or_null("ButtonPanel")->active);
}

TEST_F(GameTableFixture, OneGameStartedIsCountedOnce) {
    Open(6);
    Step(int(3 / Frame));
    EXPECT_EQ(ProfileManager::GetGameStats().gamesCount, 1);
    EXPECT_TRUE(Find("PauseButton"));
    Click(Find("PauseButton"));
    EXPECT_TRUE(table->isInPauseMode);
    EXPECT_TRUE(Find("PauseButtonOn")->active);
    Click(Find("PauseButton"));
    EXPECT_FALSE(Find("PauseButtonOn")->active);
}

// The room starts once: the table answers its first new game with a start, never a later one.
TEST_F(GameTableFixture, TheTableSendsItsStartOnce) {
    OpenOnline(1);
    for (int no = 1; no <= 3; ++no) {
        Queue(no, "R", Consts::EV_NEW_GAME);
        table->DoReceivedMessage();
    }
    const auto starts = std::count_if(server->sent.begin(), server->sent.end(), [](const MessageStruct& m) {
        return m.CodeMsg == Consts::EV_START_GAME;
    });
    EXPECT_EQ(starts, 1);
}

// Every game's table is titled with its translated name, never with the missing-translation mark.
TEST_F(GameTableFixture, EveryTableIsTitledWithItsGamesName) {
    for (int game = 0; game < 7; ++game) {
        SCOPED_TRACE(game);
        Open(game);
        ASSERT_TRUE(table->GO_GameName && table->GO_GameName->text);
        EXPECT_EQ(table->GO_GameName->text->text, I18n::Translate(DataManager::gameNames[game]));
        EXPECT_FALSE(table->GO_GameName->text->text.ends_with("**"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, WholeGame, ::testing::Range(0, 7));

} // namespace
} // namespace kerno
