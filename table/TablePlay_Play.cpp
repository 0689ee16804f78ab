// Hand start, dealing, turn prompts, the local player's card choice, played cards and trick collection.
#include "base/I18n.h"
#include "base/Log.h"
#include "protocol/DataManager.h"
#include "protocol/HiddenCard.h"
#include "rules/CardGameRules52.h"
#include "table/Bid.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/HiddenHands.h"
#include "table/PlayerHand.h"
#include "table/Ref.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Image.h"

#include <vector>

namespace kerno {

namespace {

// Index into the fourth list: a Uno hand takes entries 0 to 6, so entry 7 is the first one not
// dealt.
constexpr int kUnoOpenCard = 7;

// The local player sits at table seat 4, index 3, whatever his seat in the room. Null when the
// scene has no such seat.
PlayerHand* LocalSeat() {
    return PlayerHand::Instance[3];
}

// The codes a deal shows (the local hand, Uno's open card): no stand-in may take one of them.
std::vector<std::string> ShownCodes(const std::array<std::vector<std::string>, 4>& lists) {
    std::vector<std::string> shown;
    for (const auto& list : lists) shown.insert(shown.end(), list.begin(), list.end());
    return shown;
}

} // namespace

void TablePlay::ev_hand_begin(const MessageStruct& m) {
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    DataManager::isGameStarted = true;
    SetActivePlayerHand(nullptr);
    // Stays off until ev_player_your_time_to_play names the local seat.
    isPlayCardAllowed = false;
    host.HideScoresPanel();
    host.HideLeaveDialog();
    // Clears the last-trick display, which would otherwise still show the previous hand.
    initShowLastCards();
    firstPlayer = m.i1;
    if (Deck::Instance) Deck::Instance->CreateDeck();
    for (PlayerHand* seat : PlayerHand::Instance)
        if (seat) seat->reset();
    host.ShowScoresText(m.x);
}

void TablePlay::ev_card_distribution(const MessageStruct& m) {
    DataManager::isGameStarted = true;
    host.ShowStartGamePanel();
    // With isLastEvent on, the deal runs as a sequence and this returns before it has finished;
    // otherwise all cards are dealt before the next message is handled.
    if (DataManager::isLastEvent) {
        Start(DealSlow(m));
    } else {
        DealFast(m);
    }
}

void TablePlay::DealFast(const MessageStruct& m) {
    const int N = DataManager::CurrentGame().isUno() ? 7 : 13;
    // List k belongs to the user in ids[k]; SeatForUser finds his place at this table, so the
    // order of the lists need not match the seats.
    const std::array<std::vector<std::string>, 4> lists{SplitCodes(m.s1), SplitCodes(m.s2), SplitCodes(m.s3),
                                                        SplitCodes(m.s4)};
    const std::array<int, 4> ids{m.i1, m.i2, m.i3, m.i4};
    // Collected from all four lists before the first card is dealt, so that a back dealt in an
    // early round cannot take a code due in a later one.
    const std::vector<std::string> shown = ShownCodes(lists);
    // Dealt in rounds like DealSlow, one card per seat. A list shorter than N just misses its
    // remaining rounds, and entries beyond N are not dealt.
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < 4; ++k)
            if (i < static_cast<int>(lists[k].size()))
                if (PlayerHand* seat = SeatForUser(ids[k]))
                    seat->TakeCard(HiddenHands::ForCode(lists[k][i], seat, shown), 0, 20);
    if (DataManager::CurrentGame().isUno()) OpenUnoCard(m.s4);
    HandsArrange(0.5);
    if (Deck::Instance) Deck::Instance->EndPosition(1);
}

// Round after round, one card to each seat; the record is a copy, so later messages do not touch it.
Sequence TablePlay::DealSlow(MessageStruct m) {
    // Serves both as the polling step while the deck is not ready and as the pause between rounds:
    // thirteen rounds take about 1.3 seconds.
    const double d = 0.1;
    Log::w("DistribuerCards Slow ...", 4);
    while (!Deck::Instance || !Deck::Instance->isDeckReady) co_await wait(d);
    const int N = DataManager::CurrentGame().isUno() ? 7 : 13;
    const std::array<std::vector<std::string>, 4> lists{SplitCodes(m.s1), SplitCodes(m.s2), SplitCodes(m.s3),
                                                        SplitCodes(m.s4)};
    const std::array<int, 4> ids{m.i1, m.i2, m.i3, m.i4};
    const std::vector<std::string> shown = ShownCodes(lists);
    co_await wait(d);
    for (int i = 0; i < N; ++i) {
        for (int k = 0; k < 4; ++k)
            if (i < static_cast<int>(lists[k].size()))
                if (PlayerHand* seat = SeatForUser(ids[k]))
                    seat->TakeCard(HiddenHands::ForCode(lists[k][i], seat, shown), d, 20);
        // One pause for the whole round, so the four cards of a round leave together.
        co_await wait(d);
    }
    // The flag is read afresh, as it may have changed during the deal; if it is off by now, the
    // closing pause is skipped.
    if (DataManager::isLastEvent) co_await wait(1.5);
    HandsArrange(0.5);
    if (Deck::Instance) Deck::Instance->EndPosition(2);
    if (DataManager::CurrentGame().isUno()) OpenUnoCard(m.s4);
}

void TablePlay::OpenUnoCard(const std::string& s4) {
    std::vector<std::string> codes = SplitCodes(s4);
    // The open card is the eighth code, so at least eight are needed; with fewer the pile stays as
    // it is.
    if (static_cast<int>(codes.size()) <= kUnoOpenCard) return;
    CardManager* card = getEntityById(codes[kUnoOpenCard]);
    if (!card) return;
    card->playedOrder = 0;
    // Index 4 is the single pile shared by all seats, not a seat's own place.
    card->ChangeParent(GO_TableCards[4], "table", 0);
}

void TablePlay::ev_player_your_time_to_play(const MessageStruct& m) {
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    typeCardFirstPlayer = m.s2;
    // Done on every turn, not just the local one, so the local player can pick a card ahead of
    // time and see which ones fit.
    if (PlayerHand* local = LocalSeat()) local->markValid(typeCardFirstPlayer);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    if (!seat) return;
    SetActivePlayerHand(seat);
    currentPlayer = seat->player_no;
    currentUserId = m.PlayerTarget;
    if (DataManager::isSingleMode || DataManager::markBestCard) seat->markBestCard(m.s1);
    seat->ActiveTimer(true, m.i3);
    // Seat 4 is the local player; for any other seat this also withdraws a permission left from
    // before.
    isPlayCardAllowed = currentPlayer == 4;
    isMyTurn = isPlayCardAllowed;
    // onCardSelected refuses every card while this is set, so it has to be off once play begins.
    Bid::isVisible = false;
    PlayerHand* leader = PlayerHand::ForUserId(m.i4);
    // An unknown leader counts as seat 4. ShowLastCards uses this value to mark the leader's card.
    firstPlayer = leader ? leader->player_no : 4;
}

void TablePlay::onCardSelected(CardManager* card) {
    if (!card) return;
    PlayerHand* local = LocalSeat();
    if (DataManager::CurrentGame().isUno()) {
        Log::w("onCardSelected " + card->cardCod, 4);
        if (isPlayCardAllowed && local && ActivePlayerHand == local && card->state == "deck") {
            // Cleared before asking, so a second press on the deck does not ask for another card.
            isPlayCardAllowed = false;
            AskToPickCards(1);
            ActivePlayerHand->deSelectAll();
            ActivePlayerHand->ActiveTimer(false, 0);
            ShowWaitSpin(false, 0);
            return;
        }
    }
    // While the bid panel is open, or for a card of another seat, the press only makes a sound and
    // the selection stays as it was.
    if (Bid::isVisible || card->player_no != 4 || !local) {
        TableHost::Sound(21);
        return;
    }
    if (!isLeekhaGiftTime) {
        if (card->state != "hand") return;
        // A second press takes the choice back, provided the card has not been sent yet.
        if (card->isSelectedCard) {
            card->isSelectedCard = false;
            card->updateCardImage();
            return;
        }
        playCardInterval = 0;
        // Outside gift time one card at most is selected. The old choice goes before the check, so
        // pressing a card that may not be played also cancels an earlier one.
        local->deSelectAll();
        if (!local->isValidCard(card->cardCod)) {
            TableHost::Sound(21);
            host.ShowHint(WhyNotPlayable());
            return;
        }
    } else if (card->isSelectedCard) {
        // In gift time only this card is released; the others chosen for the gift stay selected.
        card->isSelectedCard = false;
        card->updateCardImage();
        return;
    }
    // Selecting sends nothing. playSelectedCardWHenPossible sends a card to play, LeekhaSelected
    // the gift.
    local->markSelectedCard(card->entityId);
    host.ShowHint("");
}

std::string TablePlay::WhyNotPlayable() const {
    if (DataManager::CurrentGame().isUno()) return I18n::Translate("HintUnoMatch");
    const std::string suit = CardGameRules52::getTarneebG(typeCardFirstPlayer);
    // Suits "C" and "K" get the red colour tag; the others keep the colour of the label.
    const bool red = typeCardFirstPlayer == "C" || typeCardFirstPlayer == "K";
    const std::string sign = red ? "<color=#FF6B6B>" + suit + "</color>" : suit;
    const std::string text = I18n::Translate("HintFollowSuit");
    return I18n::language == "AR" ? sign + " " + text : text + " " + sign; // shaped Arabic runs leftwards
}

void TablePlay::playSelectedCardWHenPossible() {
    PlayerHand* local = LocalSeat();
    if (!ActivePlayerHand || !local) return;
    std::vector<CardManager*> selected = local->SelectedCards();
    if (selected.empty()) return;
    CardManager* card = selected.front();
    // Checked again because the suit to follow may have changed since the card was chosen: one
    // picked ahead of time is dropped here if it no longer fits.
    if (!local->isValidCard(card->cardCod)) {
        card->isSelectedCard = false;
        card->updateCardImage();
        return;
    }
    // A fitting card chosen early stays selected until a later call finds that it is the local
    // turn.
    if (ActivePlayerHand == local && isPlayCardAllowed) {
        // Cleared before sending, so the next call cannot send a second card for the same turn.
        isPlayCardAllowed = false;
        Send("PCC", ActivePlayerHand->userId, ActivePlayerHand->userId, 0, card->cardCod);
        local->unmark(card->cardCod);
    }
}

void TablePlay::ev_player_play_card(const MessageStruct& m) {
    // The local player's turn ran out before he chose: the room played for him, and he is told so.
    if (m.PlayerTarget == DataManager::Localplayer_id) {
        // Permission still on means that no card was sent from here in this turn. It must be
        // tested before the flag is cleared below.
        if (isPlayCardAllowed && currentPlayer == 4 && host.LocalPlaysHimself())
            host.ShowPlayerMsg(3, I18n::Translate("PlayedForYou"), 3);
        isPlayCardAllowed = false; // his card is on the table: a late press plays nothing more
    }
    for (PlayerHand* seat : PlayerHand::Instance)
        if (seat) seat->PlayerHandImageAnimation(m.PlayerTarget);
    typeCardFirstPlayer = m.s2;
    // The suit may just have been set by this card, so the local hand is marked anew for it.
    if (PlayerHand* local = LocalSeat()) local->markValid(typeCardFirstPlayer);
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    SetActivePlayerHand(seat);
    if (Bid::Instance) Bid::Instance->BidShow(false);
    if (seat) seat->ActiveTimer(false, 0);
    // Stored before the deposit, whose RotationAnimation call reads it for the direction of the
    // arrow.
    rotation_sens = m.i2;
    depositCard(m.s1, m.PlayerTarget, m.i1, m.playerOrder);
}

void TablePlay::depositCard(const std::string& cardId, int userId, int special, int order) {
    PlayerHand* seat = PlayerHand::ForUserId(userId);
    // A hidden gift card is one of the seat's backs (none once the gifts were handed over); a code in
    // view turns the seat's card face up.
    const bool back = HiddenCard::Is(cardId);
    // Catches a delayed deposit that only runs after the gifts were handed over.
    if (back && !isLeekhaGiftTime) return;
    CardManager* card = back ? HiddenHands::StandInOf(seat) : HiddenHands::Claim(cardId, seat);
    ShowWaitSpin(false, 0);
    if (!card) return;
    Log::w("depositCard card=" + cardId + " user=" + std::to_string(userId) +
               " order=" + std::to_string(order) + " special=" + std::to_string(special),
           4);
    RotationAnimation(1);
    // In Uno each seat's last card is shown as it is played, since ev_trick_end returns before it
    // collects a trick.
    if (DataManager::CurrentGame().isUno() && seat && ref)
        SetSprite(GO_LastPlayedCards[seat->player_no - 1], ref->GetCardImageByCode(card->cardCod));
    if (!seat) return;
    if (cardId.empty()) {
        Log::w("Error depositCard, cardId is undefined ", 5);
        return;
    }
    // A gift card already handed to its receiver stays with him.
    if (card->player_no != seat->player_no) return;
    const bool ownSeat = card->player_no >= 1 && card->player_no <= 4;
    if (isLeekhaGiftTime) {
        // Gift cards stay covered on the table and get no place in the playing order.
        card->hidden = true;
    } else {
        card->hidden = false;
        if (ownSeat) card->playedOrder = order;
    }
    if (ownSeat) {
        // Uno puts every card on the common pile; in the other games seat n uses the anchor at
        // index n - 1.
        Node* anchor = GO_TableCards[DataManager::CurrentGame().isUno() ? 4 : card->player_no - 1];
        card->ChangeParent(anchor, "table", 0);
    }
    seat->removeFromHand(card->entityId, special);
    if (ActivePlayerHand) ActivePlayerHand->ActiveZoom(false);
}

void TablePlay::depositCardLater(const std::string& cardId, int userId, int special, int order,
                                 double seconds) {
    // The lambda is a temporary that is gone before the wait ends, so captures would dangle.
    // Parameters are copied into the coroutine's frame, the code as a string of its own; the table
    // itself is only pointed to and has to outlive the wait.
    Start([](TablePlay* table, std::string id, int user, int sp, int ord, double s) -> Sequence {
        co_await wait(s);
        table->depositCard(id, user, sp, ord);
    }(this, cardId, userId, special, order, seconds));
}

void TablePlay::ev_trick_end(const MessageStruct& m) {
    isPlayCardAllowed = false;
    host.setHandTrickNo(m.handNo, m.trickNo);
    const GameType game = DataManager::CurrentGame();
    if (game.isUno()) return;
    handNo = m.handNo;
    trickNo = m.trickNo;
    PlayerOrder = m.playerOrder;
    // Ordered by room seat, not by table seat; ShowLastCards converts between the two.
    playedCards = {m.s1, m.s2, m.s3, m.s4};
    const std::string winningCard =
        m.PlayerTarget >= 1 && m.PlayerTarget <= 4 ? playedCards[m.PlayerTarget - 1] : std::string();
    host.ShowScoresText(m.x);
    isPlayCardAllowed = false;
    // Trick 0 of Leekha is the gift, so there is no winner to show and nothing to collect.
    if (game.isLeekha() && trickNo == 0) {
        Log::w("======== traitement Gift", 4);
        isLeekhaGiftTime = false;
        return;
    }
    PlayerHand* winner = SeatForUser(m.i2);
    if (!winner) return;
    endTrickUserId = m.i2;
    const int w = winner->player_no;
    // PlayerTarget is the winner's room seat and w his table seat. Room seat 3 shown at table seat
    // 1 gives -2; ShowLastCards brings negative results back into 1–4.
    if (m.PlayerTarget >= 1 && m.PlayerTarget <= 4) roomSeatOffset = w - m.PlayerTarget;
    if (m.i1 != 0) {
        const bool bidGame = game.isPartnership();
        // In partnership games a gain gets colour 3 and a loss 5; in the others it is the reverse,
        // a positive count getting 5.
        const int color = (m.i1 > 0) == bidGame ? 3 : 5;
        // Only the plus has to be added, as to_string writes the minus itself.
        const std::string text = m.i1 > 0 ? "+" + std::to_string(m.i1) : std::to_string(m.i1);
        host.FlottingText(text, color, DeckPoint(), ScoreLabelPoint(w - 1), 60, 1);
    }
    if (CardManager* card = getEntityById(winningCard)) {
        card->CardWinnerAnimation();
    } else {
        Log::w("****** Error Winner of the trick player=" + std::to_string(m.PlayerTarget) +
                   " card=" + winningCard,
               5);
    }
    if (game.is400()) {
        // Read after ShowScoresText above, since the count is the one the score label shows.
        // Testing for equality makes the sound play on the trick that reaches the bid and not on
        // the ones beyond it.
        const int tricks = host.ScoreBid(w - 1);
        if (tricks == host.BidOf(w - 1)) TableHost::Sound(tricks >= 5 ? 27 : 26);
    }
    if (m.i4 == 1) TableHost::Sound(27);
    Start(CollectTrick(w));
}

Sequence TablePlay::CollectTrick(int winnerSeat) {
    const bool animate = DataManager::isLastEvent;
    if (animate) co_await wait(0.7);
    // A copy, because a later trick end may replace playedCards during the short waits in the
    // loop.
    const std::array<std::string, 4> cards = playedCards;
    for (const std::string& code : cards) {
        if (animate) co_await wait(0.05);
        // A code with no card on the table is passed over and the rest are still collected.
        if (CardManager* card = getEntityById(code))
            card->ChangeParent(GO_WinnedCards[winnerSeat - 1], "WinnedCard", 0);
    }
    // Comes last, so the display changes only once the cards have been sent to the winner's pile.
    ShowLastCards();
}

} // namespace kerno
