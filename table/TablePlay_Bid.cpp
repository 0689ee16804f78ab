// Bid turns and bids of 400 and Tarneeb; the Leekha gift: turns, gifts laid down and handed over.
#include "base/I18n.h"
#include "base/Log.h"
#include "base/SoundManager.h"
#include "net/Network.h"
#include "protocol/DataManager.h"
#include "protocol/HiddenCard.h"
#include "table/Bid.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/HiddenHands.h"
#include "table/PlayerHand.h"
#include "table/Ref.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <vector>

namespace kerno {

namespace {

// Unlike SplitCodes this keeps empty pieces, so each field stays at its position: "7::3" gives
// three fields. The <= in the loop also yields a last empty field after a closing colon.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole text has to be a number: "12a" gives the fallback, and so do an empty text and a value
// too large for int, for which stoi throws.
int Number(const std::string& s, int fallback) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        return used == s.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

// "u:b1:b2:b3:b4": the bids of the seat showing u and of the three seats after it, by seat index.
std::array<int, 4> BidsBySeat(const std::string& s1) {
    std::array<int, 4> bids{-1, -1, -1, -1};
    std::vector<std::string> f = Fields(s1);
    // A user and four bids are needed; with fewer fields every seat keeps -1.
    if (f.size() < 5) return bids;
    int a = PlayerHand::SeatOf(Number(f[0], 0));
    if (a == 0) a = 1;
    // Walks on from the seat of u and wraps after the fourth: with u at seat 3, b1 to b4 land at
    // indices 2, 3, 0 and 1.
    for (int k = 0; k < 4; ++k) bids[(a - 1 + k) % 4] = Number(f[k + 1], -1);
    return bids;
}

} // namespace

void TablePlay::ev_bid_your_time_to_bid(const MessageStruct& m) {
    // Leekha has no bidding; its gift travels in the same messages, so the three bid handlers
    // branch off before they read any bid fields.
    if (DataManager::CurrentGame().isLeekha()) {
        LeekhaGiftTurn(m);
        return;
    }
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    Log::w("EV_BID_YOUR_TIME_TO user=" + std::to_string(m.PlayerTarget) + " bids=" + m.s1, 4);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    if (!seat) return;
    SetActivePlayerHand(seat);
    seat->HandArrange();
    if (Bid::Instance)
        Bid::Instance->bidChoiceBegin(m.PlayerTarget, m.i1, m.playerOrder, BidsBySeat(m.s1), m.s2, m.i2,
                                      m.s2);
    seat->ActiveTimer(true, m.i3);
}

void TablePlay::ev_bid_player_choose_bid(const MessageStruct& m) {
    Log::w("EV_BID_PLAYER_CHOOSE_BID user=" + std::to_string(m.PlayerSender) + " bid=" + std::to_string(m.i1),
           4);
    // Only the timer stops here. The bid itself is shown when ev_bid_player runs.
    if (ActivePlayerHand) ActivePlayerHand->ActiveTimer(false, 0);
}

void TablePlay::ev_bid_player(const MessageStruct& m) {
    if (DataManager::CurrentGame().isLeekha()) {
        LeekhaGiftMade(m);
        return;
    }
    Log::w("EV_BID_PLAYER_BID user=" + std::to_string(m.PlayerTarget) + " bid=" + std::to_string(m.i1), 4);
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    if (!seat) return;
    SetActivePlayerHand(seat);
    // The local player's bid ran out before he confirmed one: it was made for him, and he is told so.
    const bool madeForLocal = Bid::isVisible && !Bid::isBidConfirmed &&
                              m.PlayerTarget == DataManager::Localplayer_id && host.LocalPlaysHimself();
    // Closed only after madeForLocal has been worked out, since that test needs to know whether
    // the panel was still visible.
    if (Bid::Instance) Bid::Instance->BidShow(false);
    seat->ActiveTimer(false, 0);
    const int k = seat->player_no - 1;
    // -1 is a pass; any other value is shown as the number bid.
    const std::string bid = m.i1 == -1 ? I18n::Translate("Pass") : std::to_string(m.i1);
    if (m.i1 == -1)
        TableHost::Sound(18);
    else if (SoundManager::Instance)
        SoundManager::Instance->PlayBid(m.i1);
    host.ShowPlayerMsg(k, madeForLocal ? I18n::Translate("BidForYou") + ": " + bid : bid, 7);
    host.ShowScoresText(m.x);
}

void TablePlay::ev_bid_end(const MessageStruct& m) {
    if (DataManager::CurrentGame().isLeekha()) {
        LeekhaGiftsHandedOver(m);
        return;
    }
    Log::w("EV_BID_END s1=" + m.s1 + " trump=" + m.s2, 4);
    // With "O" the hand goes on to play. Any other value drops it: the seats are reset, no seat is
    // active and a new deck is made.
    if (m.s1 == "O") {
        TableHost::Sound(30);
        TableHost::Sound(30);
        if (DataManager::CurrentGame().isTarneeb()) {
            Tarneeb = m.s2;
            if (GO_TarneebG) GO_TarneebG->SetActive(true);
            if (ref) SetSprite(GO_TarneebG, ref->GetTarneebG(m.s2));
            // The scores text goes first because the announcement relies on it; the return then
            // avoids showing it a second time below.
            host.ShowScoresText(m.x);
            host.AnnounceBidWinner();
            return;
        }
    } else {
        TableHost::Sound(31);
        TableHost::Sound(31);
        for (PlayerHand* seat : PlayerHand::Instance)
            if (seat) seat->reset();
        SetActivePlayerHand(nullptr);
        if (Deck::Instance) Deck::Instance->CreateDeck();
        Log::w("Deck is ok 3 ...", 4);
    }
    host.ShowScoresText(m.x);
}

void TablePlay::LeekhaGiftTurn(const MessageStruct& m) {
    handNo = m.handNo;
    trickNo = m.trickNo;
    host.setHandTrickNo(m.handNo, m.trickNo);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    if (!seat) return;
    SetActivePlayerHand(seat);
    seat->HandArrange();
    // While this is set, onCardSelected lets several cards stay selected and depositCard keeps the
    // laid cards hidden.
    isLeekhaGiftTime = true;
    // Also closes the panel when the turn belongs to someone else.
    host.ShowPanel(GO_LeekhaPanel, m.PlayerTarget == DataManager::Localplayer_id);
    // The arrow points down at rest: a quarter turn brings it to the seat on either side.
    const float angle = m.s4 == "R" ? -90.f : m.s4 == "L" ? 90.f : m.s4 == "F" ? 180.f : 0.f;
    ShowGiftReceiver(m.s4);
    if (Node* arrow = GO_LeekhaPanel ? GO_LeekhaPanel->FindRecursiveOrNull("Sens") : nullptr) {
        // RotateBy is relative: without the reset, a second "R" turn would end at -180 instead of
        // -90.
        arrow->rotation = 0;
        Tween::RotateBy(arrow, angle, 0.8).SetEase(Ease::OutQuad);
    } else {
        Log::w("Rotate sens error: no arrow Sens in the gift panel", 5);
    }
    Log::w("Rotate sens : " + m.s4 + "  angle=" + std::to_string(static_cast<int>(angle)), 4);
    // Marks up to three cards named by the message in the local hand, whoever's turn it is.
    if (PlayerHand* local = PlayerHand::Instance[3])
        for (const std::string* code : {&m.s1, &m.s2, &m.s3}) local->markSelectedCard(*code);
    seat->ActiveTimer(true, m.i3);
}

// Seen from the local seat 4, "R" is one seat on, "F" two and "L" three, so the seat number equals
// the step that LeekhaGiftsHandedOver works out.
int TablePlay::GiftReceiverSeat(const std::string& direction) {
    return direction == "R" ? 1 : direction == "F" ? 2 : direction == "L" ? 3 : 0;
}

void TablePlay::ShowGiftReceiver(const std::string& direction) {
    Node* label = GO_LeekhaPanel ? GO_LeekhaPanel->FindRecursiveOrNull("GiftTo") : nullptr;
    const PlayerHand* receiver = PlayerHand::Seat(GiftReceiverSeat(direction));
    if (!label || !label->text) return;
    // With no receiver the label is hidden, so a name from an earlier turn does not stay on view.
    label->SetActive(receiver != nullptr);
    if (receiver) label->text->text = I18n::Translate("GiftTo") + " " + receiver->playerName;
}

void TablePlay::LeekhaSelected() {
    Log::w("LeekhaSelected ...", 4);
    PlayerHand* local = PlayerHand::Instance[3];
    if (!local) return;
    std::vector<CardManager*> selected = local->SelectedCards();
    // With fewer than three cards nothing is sent and the panel stays open for another try. With
    // more, only the first three are sent.
    if (selected.size() < 3) {
        TableHost::Sound(31);
        return;
    }
    TableHost::Sound(30);
    MessageStruct m;
    m.Dest = "S";
    m.CodeMsg = "BPC";
    m.RoomId = host.RoomId();
    m.PlayerSender = DataManager::Localplayer_id;
    m.PlayerTarget = -99;
    m.s1 = selected[0]->cardCod;
    m.s2 = selected[1]->cardCod;
    m.s3 = selected[2]->cardCod;
    // Nothing changes on the table yet: the cards are laid down and the panel closes when
    // LeekhaGiftMade handles the gift.
    Network::SendMsg(m);
}

void TablePlay::LeekhaGiftMade(const MessageStruct& m) {
    isLeekhaGiftTime = true;
    host.ShowPanel(GO_LeekhaPanel, false);
    PlayerHand* seat = SeatForUser(m.PlayerTarget);
    if (!seat) return;
    SetActivePlayerHand(seat);
    // The three cards go down 0.1 seconds apart. Gift time must still be on when each deposit
    // runs, because depositCard ignores hidden codes once it has ended.
    depositCardLater(m.s1, m.PlayerTarget, 0, m.playerOrder, 0.1);
    depositCardLater(m.s2, m.PlayerTarget, 0, m.playerOrder, 0.2);
    depositCardLater(m.s3, m.PlayerTarget, 0, m.playerOrder, 0.3);
    seat->HandArrange();
    seat->ActiveTimer(false, 0);
}

// A gift card as it comes to its receiver from its giver: a hidden one is one of the giver's backs; one
// in view that the giver gave as a back takes that back's place.
CardManager* TablePlay::HandedOverCard(const std::string& code, int giverSeat) const {
    // A hidden code names no particular card, so any back the giver laid down will do.
    if (HiddenCard::Is(code)) return HiddenHands::GiftBack(giverSeat);
    CardManager* card = getEntityById(code);
    if (!card) return nullptr;
    if (card->state == "table" && (!card->standIn || card->player_no == giverSeat)) {
        // Laid down in view, or a back of the giver's that has the code already.
        card->standIn = false;
        return card;
    }
    // The real card is not lying there as this giver's gift, so one of his backs receives its
    // code. Without such a back the card itself is handed over from where it is.
    CardManager* back = HiddenHands::GiftBack(giverSeat);
    return back ? HiddenHands::TakeCode(code, *back) : card;
}

void TablePlay::LeekhaGiftsHandedOver(const MessageStruct& m) {
    host.ShowPanel(GO_LeekhaPanel, false);
    isLeekhaGiftTime = false;
    Log::w("EV_BID_END Leekha ...", 4);
    // Pairs of card code and receiver's user id, one after the other.
    std::vector<std::string> f = Fields(m.s3);
    // Every seat gives the same number of seats on: the local seat's own gift, in view, tells how many.
    int step = 0;
    // The step has to be known before any card moves, as the local seat's pair can stand anywhere
    // in the list. The limit of 24 fields is twelve pairs, three cards from each of four seats; a
    // field without a partner, such as the empty one after a closing colon, is skipped.
    for (size_t i = 0; i + 1 < f.size() && i < 24; i += 2) {
        const CardManager* card = HiddenCard::Is(f[i]) ? nullptr : getEntityById(f[i]);
        const PlayerHand* seat = SeatForUser(Number(f[i + 1], 0));
        // A card still held by seat 4 but meant for another seat is the local gift. Counting on
        // from 4 wraps to 1, so the receiver's number is the step itself.
        if (card && seat && card->player_no == 4 && seat->player_no != 4) step = seat->player_no;
    }
    for (size_t i = 0; i + 1 < f.size() && i < 24; i += 2) {
        const int user = Number(f[i + 1], 0);
        PlayerHand* seat = SeatForUser(user);
        if (!seat) continue;
        // Goes back from the receiver by the step. With step 3 and receiver 2: (2 - 1 - 3 + 4) % 4
        // + 1 = 3, and three seats on from 3 is 2 again.
        const int giver = (seat->player_no - 1 - step + 4) % 4 + 1;
        CardManager* card = HandedOverCard(f[i], giver);
        if (!card) continue;
        // On its way to the receiver: no other gift may take it meanwhile.
        card->state = "given";
        // Set only for cards that the local hand gets from another seat.
        card->received = seat->player_no == 4 && giver != 4;
        card->node->rotation = 0;
        // Each seat starts a little after the one before it: seat 1 at once, seat 4 after 0.24
        // seconds.
        seat->TakeCardLater(card, (seat->player_no - 1) * 0.08);
        Log::w("Player id=" + std::to_string(user) + "  va prendre la carte " + f[i], 4);
    }
    // Runs well after the last take has started, so the new cards are arranged along with the old
    // ones.
    for (int i = 0; i < 4; ++i) ArrangeSeatLater(i, 2);
}

} // namespace kerno
