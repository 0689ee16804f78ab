// Uno: picking from the deck, cards going back into the deck, direction changes, skips, colour changes.
#include "base/Log.h"
#include "protocol/DataManager.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/HiddenHands.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Node.h"
#include "ui/Tween.h"

#include <algorithm>
#include <vector>

namespace kerno {

namespace {} // namespace

// Without an active hand the request is made for the local player; the same id fills both
// arguments before the count.
void TablePlay::AskToPickCards(int n) {
    const int id = ActivePlayerHand ? ActivePlayerHand->userId : DataManager::Localplayer_id;
    Send("PAPC", id, id, n, "");
}

// The deck stands for its top card: a press on the player's turn asks the room for one card.
void TablePlay::OnDeckPressed() {
    if (!DataManager::CurrentGame().isUno() || !Deck::Instance) return;
    Deck* deck = Deck::Instance;
    // Searches from the back, so the last entry still in state "deck" is selected: with deck,
    // deck, hand it is the second one. When none is left, the press does nothing.
    auto it = std::find_if(deck->cardInfo.rbegin(), deck->cardInfo.rend(),
                           [](CardManager* c) { return c->state == "deck"; });
    if (it != deck->cardInfo.rend()) onCardSelected(*it);
}

void TablePlay::ev_send_picked_card(const MessageStruct& m) {
    PlayerHand* seat = SeatForUser(m.i1);
    if (!seat) return;
    const int k = seat->player_no - 1;
    host.FlottingText("+ " + std::to_string(m.i2), TableHost::Random(2, 5), DeckPoint(), ScoreLabelPoint(k),
                      60, 1);
    std::vector<std::string> codes = SplitCodes(m.s1);
    // Bounds the loop by both the announced count and the codes received: i2 = 4 with three codes
    // takes three cards, so codes[i] stays in range, while the floating text still shows 4.
    const int n = std::min(m.i2, static_cast<int>(codes.size()));
    const bool uno = DataManager::CurrentGame().isUno();
    for (int i = 0; i < n; ++i)
        seat->TakeCard(HiddenHands::ForCode(codes[i], seat), uno ? 1 + 0.2 * i : 0, 3);
    HandsArrange(2);
    for (PlayerHand* s : PlayerHand::Instance)
        if (s) s->PlayerHandImageAnimation(m.PlayerTarget);
    seat->PickCardsAnimation();
    TableHost::Sound(57);
    RotationAnimation(1);
}

void TablePlay::ev_card_from_table_to_deck(const MessageStruct& m) {
    TableHost::Sound(56);
    if (DataManager::CurrentGame().isUno()) CardFromTableToDeck(m.s1);
}

void TablePlay::CardFromTableToDeck(const std::string& code) {
    CardManager* card = getEntityById(code);
    if (!card) return;
    // Clears the card's per-game values before it rejoins the deck; an unknown code has already
    // returned above.
    card->player_no = card->cardScore = card->CardScoreAlgo = card->trick = card->firstPlayer = 0;
    card->ChangeParent(GO_Deck, "deck", 0);
}

void TablePlay::ev_uno_change_orientation(const MessageStruct& m) {
    Log::w("EV_UNO_CHANGE_ORIENTATION sens=" + std::to_string(m.i1), 4);
    rotation_sens = m.i1;
    RotationAnimation(2);
    // The sign pulses only for the last event, growing to 1.3 and, once that tween completes,
    // shrinking back to 1. The lambda copies the pointer because it can run after this method has
    // returned.
    if (GO_ROTATION_SENS && DataManager::isLastEvent) {
        Node* sign = GO_ROTATION_SENS;
        Tween::Scale(sign, {1.3f, 1.3f}, 3).SetOnComplete([sign] { Tween::Scale(sign, {1, 1}, 3); });
    }
    for (int i = 0; i < 3; ++i) TableHost::Sound(19);
    HandsArrange(1);
}

void TablePlay::ev_uno_skip_animation(const MessageStruct& m) {
    Log::w("EV_UNO_SKIP_ANIMATION user=" + std::to_string(m.i1), 4);
    TableHost::Sound(32 + TableHost::Random(0, 3));
    for (PlayerHand* s : PlayerHand::Instance)
        if (s) s->PlayerHandImageAnimation(m.i1);
    // Every seat above is given the skipped user's id, but only that user's own seat plays the
    // skip; without one the hands are still arranged.
    if (PlayerHand* seat = SeatForUser(m.i1)) seat->SkipAnimation(1, 10);
    HandsArrange(1);
}

void TablePlay::ev_uno_change_color(const MessageStruct& m) {
    Log::w("EV_UNO_CHANGE_COLOR " + m.s1, 4);
    TableHost::Sound(19);
    HandsArrange(0.5);
}

} // namespace kerno
