#pragma once

#include "table/Bid.h"
#include "table/Deck.h"
#include "tests/table/GameTableFixture.h"

namespace kerno {

// A single-mode table played to its end by a person at seat 4, through the table's own input paths.
class LocalPlayerFixture : public GameTableFixture {
protected:
    int cardsPlayed = 0, bidsMade = 0, giftsMade = 0, picks = 0;
    int giftHand = -1;

    // One look at the table as a person would take it, acting when it is the local player's turn.
    void PlayLocalSeat() {
        TablePlay& play = *table->play;
        if (Bid::isVisible && !Bid::isBidConfirmed && Bid::Instance) {
            Node* ok = Bid::Instance->GO_OKButton;
            Click(ok && ok->active ? ok : Bid::Instance->GO_PassButton);
            ++bidsMade;
            return;
        }
        if (play.isLeekhaGiftTime && play.GO_LeekhaPanel && play.GO_LeekhaPanel->active &&
            giftHand != table->handNo && Seat4().getNbSelectedCard() == 3) {
            // Swap one proposed gift card for another card, then confirm.
            CardManager* proposed = Seat4().SelectedCards().front();
            PressCard(proposed);
            for (CardManager* c : Seat4().hand)
                if (!c->isSelectedCard && c != proposed) {
                    PressCard(c);
                    break;
                }
            EXPECT_EQ(Seat4().getNbSelectedCard(), 3);
            Click(play.GO_LeekhaPanel->FindRecursiveOrNull("LeekhaOK"));
            giftHand = table->handNo;
            ++giftsMade;
            return;
        }
        if (!play.isPlayCardAllowed || play.ActivePlayerHand != &Seat4() || Seat4().getNbSelectedCard() > 0)
            return;
        for (CardManager* c : Seat4().hand)
            if (c->state == "hand" && c->isValidCard) {
                DoublePressCard(c);
                ++cardsPlayed;
                return;
            }
        if (DataManager::typeGame == 6 && play.GO_Deck && play.GO_Deck->onPointerDown) {
            play.GO_Deck->onPointerDown(PointerEvent{});
            ++picks;
        }
    }
};

} // namespace kerno
