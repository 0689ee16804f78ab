/*
 * Keeps the cards of one seat, lays them out, marks them and animates the seat's tag and
 * highlight. Bind must run first: it enters the seat in the static Instance table, through which
 * Seat and ForUserId find it. A card's player_no names its holder, so taking a card removes it
 * from the former hand before that number changes. The marking methods set flags on the cards and
 * then refresh their images. While DataManager::isLastEvent is false, animations are skipped and
 * delays shortened.
 */
#include "table/PlayerHand.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace kerno {

namespace {

constexpr int kLocalSeat = 4;

// Without an owner or a scene the sequence is dropped and never runs.
void StartSequence(Node* owner, Sequence s) {
    if (Scene* scene = owner ? owner->GetScene() : nullptr) scene->sequences.Start(std::move(s), owner);
}

bool GiftTime() {
    return TablePlay::Instance && TablePlay::Instance->isLeekhaGiftTime;
}

bool SameLetters(const std::string& a, const std::string& b) {
    // The four-iterator form also compares lengths, so two empty strings match. The casts are
    // needed because toupper is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// A card is held by one seat only: a gift taken before it was laid down leaves the giver's hand.
void LeaveOtherSeat(CardManager* card, const PlayerHand* taker) {
    PlayerHand* holder = PlayerHand::Seat(card->player_no);
    if (!holder || holder == taker) return;
    auto& h = holder->hand;
    h.erase(std::remove(h.begin(), h.end(), card), h.end());
}

// Parameters are taken by value because the coroutine outlives the call that started it. After the
// delay it checks the deck every 0.5 s until the deck is ready.
Sequence TakeWhenReady(PlayerHand* seat, NodeRef seatNode, NodeRef cardNode, CardManager* card,
                       double delay) {
    co_await wait(delay);
    while (!Deck::Instance || !Deck::Instance->isDeckReady) co_await wait(0.5);
    // The seat or the card may have been destroyed during the waits, so the raw pointers are used
    // only after both refs pass.
    if (!seatNode || !cardNode) co_return;
    TableHost::Sound(20);
    LeaveOtherSeat(card, seat);
    card->player_no = seat->player_no;
    card->ChangeParent(seat->node, "hand", 0);
    seat->hand.push_back(card);
}

Sequence ArrangeAfter(PlayerHand* seat, double seconds) {
    if (seconds > 0) co_await wait(seconds);
    seat->HandArrange();
}

} // namespace

void PlayerHand::Bind() {
    const std::string& name = node->name;
    // The seat number is the last character of the node's name: '3' gives 3, while a final 'r'
    // gives 66 and is rejected. A rejected seat keeps number 0 and stays out of Instance.
    player_no = name.empty() ? 0 : name.back() - '0';
    if (player_no < 1 || player_no > 4) {
        Log::w("PlayerHand: seat element without a seat number: " + name, 5);
        player_no = 0;
        return;
    }
    Instance[player_no - 1] = this;
    playerName = "Player " + std::to_string(player_no);
    const std::string tag = "AvatarCircle" + std::to_string(player_no);
    PlayerTag = node->FindObjectInChildren(tag);
    PlayerTagTimer = node->FindObjectInChildren(tag + "/Timer");
    PlayerHandImage = node->FindObjectInChildren("PlayerHandImage");
    GO_Spin = node->FindObjectInChildren("Spin");
    GO_Background = node->find_or_null("Background");
    PlayerNbCard = node->FindObjectInChildren("NbCard");
    if (PlayerNbCard && PlayerNbCard->text) PlayerNbCard->text->text = "0";
    width = node->size.x;
    // The layout works from these stored sizes, so a later change of the node's size does not
    // shift the cards.
    originalWidth = static_cast<int>(node->size.x);
    originalHeight = static_cast<int>(node->size.y);
    offset = width / 10;
}

PlayerHand::~PlayerHand() {
    // Clears only slots that still point here; a seat bound later under the same number keeps its
    // slot.
    for (auto& seat : Instance)
        if (seat == this) seat = nullptr;
}

// Null for a number outside 1 to 4, which includes the 0 of a seat that failed to bind, and for an
// empty slot.
PlayerHand* PlayerHand::Seat(int seatNumber) {
    return seatNumber >= 1 && seatNumber <= 4 ? Instance[seatNumber - 1] : nullptr;
}

PlayerHand* PlayerHand::ForUserId(int id) {
    for (PlayerHand* seat : Instance)
        if (seat && seat->userId == id) return seat;
    return nullptr;
}

// Returns 0, which is no valid seat, when the user is not at the table.
int PlayerHand::SeatOf(int id) {
    PlayerHand* seat = ForUserId(id);
    return seat ? seat->player_no : 0;
}

void PlayerHand::SetPlayerTag(int seat, const std::string& nickname, int id, const std::string& avatarName) {
    isConnected = id > 0;
    player = seat;
    isMaster = id == DataManager::Masterplayer_id;
    AvatarName = avatarName;
    userId = id;
    playerName = nickname;
    // Switches off a timer that may still be running for the seat's previous user.
    ActiveTimer(false, 0);
}

void PlayerHand::reset() {
    // Only the pointers are forgotten; the card nodes are not destroyed here and keep their
    // player_no.
    hand.clear();
    ActiveZoom(false);
}

void PlayerHand::TakeCard(CardManager* card, double delay, int soundId) {
    if (!card || !node) return;
    TableHost::Sound(soundId);
    // Must come before player_no is overwritten, because the former holder is found through it.
    LeaveOtherSeat(card, this);
    card->player_no = player_no;
    card->ChangeParent(node, "hand", delay);
    hand.push_back(card);
}

void PlayerHand::TakeCardLater(CardManager* card, double delay) {
    if (!card) return;
    StartSequence(node, TakeWhenReady(this, node->Ref(), card->node->Ref(), card, delay));
}

void PlayerHand::removeFromHand(const std::string& cardId, int specialAction) {
    auto it = std::find_if(hand.begin(), hand.end(), [&](CardManager* c) { return c->entityId == cardId; });
    // An unknown id ends here, without a sound or a new layout.
    if (it == hand.end()) return;
    CardManager* card = *it;
    card->SetSize(card->originalWidth, card->originalHeight);
    int sound = 4;
    // During gift time the sound is 4 whatever the action; otherwise action 1 gives 6, action 2
    // gives 5 and the rest 4.
    if (!GiftTime()) sound = specialAction == 1 ? 6 : specialAction == 2 ? 5 : 4;
    TableHost::Sound(sound);
    hand.erase(it);
    ArrangeLater();
    ArrangeLater();
}

void PlayerHand::ArrangeLater() {
    // Waits half a second in live play and arranges without waiting while catching up.
    StartSequence(node, ArrangeAfter(this, DataManager::isLastEvent ? 0.5 : 0));
}

void PlayerHand::HandArrange() {
    const bool local = player_no == kLocalSeat;
    const bool full = hand.size() == 13;
    // A stable sort keeps cards of equal order in their present sequence, so they don't swap
    // places at each layout.
    std::stable_sort(hand.begin(), hand.end(),
                     [](CardManager* a, CardManager* b) { return a->order < b->order; });
    const int n = static_cast<int>(hand.size());
    const float W = static_cast<float>(originalWidth);
    const float a = local ? 1.3f : 1.0f;
    const Ease E = full ? Ease::InBack : Ease::OutQuad;
    offset = a * W / 10;
    // From 8 cards on the spacing shrinks with the count. With W = 1000 and a = 1, five cards are
    // 100 apart and ten are 1000 / 10 / 1.25 = 80 apart.
    if (n >= 8) offset = a * W / n / 1.25f;
    for (int i = 0; i < n; ++i) {
        CardManager* card = hand[i];
        // Moving each card to the end in turn makes the sibling order match the sorted hand, so a
        // later card lies over the one before it.
        card->node->SetAsLastSibling();
        card->NbCardInHand = n;
        card->SetCardScaleInHand();
        card->node->rotation = 0;
        const float c = card->originalWidth;
        // Centres the row by halving the space left over. With W = 1000, a = 1, five cards 100
        // wide and offset 100, the row takes 500, so the first card gets 250 and the last 650.
        const float b = offset * i + (a * W - (offset * (n - 1) + a * c)) * 0.5f;
        float x, y;
        if (local) {
            // A hand of 13 is spread by a further 1.2 here, so a spacing of 80 becomes 96.
            x = (b - 200) * (n == 13 ? 1.2f : 1.0f);
            y = -9;
        } else {
            x = b - 160;
            y = player_no == 2 ? -15 : -25;
        }
        card->SetHandPosition(x, y, 0, E);
    }
    if (PlayerNbCard && PlayerNbCard->text) PlayerNbCard->text->text = std::to_string(n);
}

void PlayerHand::markValid(const std::string& leadType) {
    if (userId < 0) return;
    for (CardManager* card : hand) {
        if (DataManager::CurrentGame().isUno()) {
            const std::string& code = card->cardCod;
            // The first character and the rest are compared separately. With lead "R5", "r9"
            // passes on the first, "B5" on the rest, and "B9" fails. The size tests matter because
            // substr(1) throws on an empty string.
            std::string Lf = leadType.substr(0, 1), Lr = leadType.size() > 1 ? leadType.substr(1) : "";
            std::string Cf = code.substr(0, 1), Cr = code.size() > 1 ? code.substr(1) : "";
            card->isValidCard = SameLetters(Cf, Lf) || SameLetters(Cr, Lr) || Cf == "W";
        } else {
            card->isValidCard = verifyValid(card->cardCod, leadType);
        }
        card->updateCardImage();
    }
}

bool PlayerHand::verifyValid(const std::string& code, const std::string& leadType) const {
    // A card is playable with no lead, when it follows the lead, during gift time, or when the
    // hand holds nothing of the lead type. With lead "H" and a hand of "7H" and "KS", "KS" is
    // refused until "7H" is gone.
    return leadType.empty() || getType(code) == leadType || GiftTime() || getTypeCardCount(leadType) == 0;
}

// Reports the flag stored on the card and does not work it out again, so markValid must have run
// for the current lead. A code not in the hand gives false.
bool PlayerHand::isValidCard(const std::string& code) const {
    for (CardManager* card : hand)
        if (card->cardCod == code) return card->isValidCard;
    return false;
}

void PlayerHand::markBestCard(const std::string& idOrCode) {
    for (CardManager* card : hand) {
        // Assigned for each card, so an earlier best mark disappears. Cards sharing a code are all
        // marked when a code is passed.
        card->isBestCard = card->entityId == idOrCode || card->cardCod == idOrCode;
        card->updateCardImage();
    }
}

void PlayerHand::markSelectedCard(const std::string& idOrCode) {
    auto matches = [&](CardManager* c) { return c->entityId == idOrCode || c->cardCod == idOrCode; };
    if (GiftTime()) {
        for (CardManager* card : hand) {
            if (!matches(card)) continue;
            if (card->isSelectedCard) {
                card->isSelectedCard = false;
            } else {
                card->isValidCard = true;
                // Counted before the new card is added, so two selected cards still allow a third,
                // and a fourth is ignored until one is deselected.
                if (getNbSelectedCard() <= 2) card->isSelectedCard = true;
            }
        }
    } else {
        for (CardManager* card : hand) {
            if (matches(card)) {
                // Outside gift time one choice replaces another, and choosing the same card again
                // clears it.
                card->isSelectedCard = !card->isSelectedCard;
                card->SetCardScaleInHand();
            } else {
                card->isSelectedCard = false;
            }
        }
    }
    // Images are refreshed once all flags are final, including those of cards that lost their
    // selection.
    for (CardManager* card : hand) card->updateCardImage();
}

int PlayerHand::getNbSelectedCard() const {
    return static_cast<int>(
        std::count_if(hand.begin(), hand.end(), [](CardManager* c) { return c->isSelectedCard; }));
}

std::vector<CardManager*> PlayerHand::SelectedCards() const {
    std::vector<CardManager*> out;
    for (CardManager* card : hand)
        if (card->isSelectedCard) out.push_back(card);
    return out;
}

void PlayerHand::unmark(const std::string& keepCode) {
    if (userId < 0) return;
    for (CardManager* card : hand) {
        card->ShowCardGlow(false);
        // Cards with keepCode retain their selection and best mark, but their glow is switched off
        // like the others.
        if (card->cardCod != keepCode) card->isSelectedCard = card->isBestCard = false;
        card->updateCardImage();
    }
}

void PlayerHand::deSelectAll() {
    if (userId < 0) return;
    for (CardManager* card : hand) {
        card->ShowCardGlow(false);
        card->isSelectedCard = card->isBestCard = false;
        card->updateCardImage();
    }
}

std::string PlayerHand::getType(const std::string& code) {
    // The type is the last character, so "10H" gives "H"; a code shorter than two characters has
    // no type and gives an empty string.
    return code.size() < 2 ? "" : code.substr(code.size() - 1);
}

int PlayerHand::getTypeCardCount(const std::string& type) const {
    return static_cast<int>(
        std::count_if(hand.begin(), hand.end(), [&](CardManager* c) { return getType(c->cardCod) == type; }));
}

// While catching up a timer is only switched off, so that none stays on a seat whose turn is over.
// A turn without a time limit (no seconds) shows no timer.
void PlayerHand::ActiveTimer(bool on, double seconds) {
    on = on && seconds > 0;
    if (!PlayerTagTimer || (on && !DataManager::isLastEvent)) return;
    PlayerTagTimer->SetActive(on);
    // Zero seconds is passed when switching off, so the host's timer is reset together with the
    // hidden element.
    if (TablePlay::Instance) TablePlay::Instance->host.SetTimer(PlayerTagTimer, on ? seconds : 0);
}

// While catching up the highlight is only switched off, at once, so that none stays on a former seat.
void PlayerHand::ActiveZoom(bool on) {
    if (!DataManager::isLastEvent) {
        if (on || !zoomActiveted) return;
        zoomActiveted = false;
        if (PlayerHandImage) PlayerHandImage->scale = {0, 0};
        Node* panel = GO_Background ? GO_Background : node;
        // A tween still running would overwrite the colour and scale set below.
        Tween::Cancel(panel);
        panel->color = {1, 1, 1, 0};
        panel->scale = {1, 1};
        return;
    }
    zoomActiveted = on;
    if (on && PlayerHandImage) {
        PlayerHandImage->SetActive(true);
        Tween::Scale(PlayerHandImage, {1, 1}, 1);
    } else if (!on) {
        PlayerHandImageAnimation(std::numeric_limits<int>::min()); // no seat: every marker shrinks
    }
    Node* panel = GO_Background ? GO_Background : node;
    if (on) {
        panel->color = {1, 0.92156863f, 0.015686275f, 0.33f};
        // Seat 4 grows more in height and takes 1 s; the other seats grow evenly in 0.3 s.
        Vec2 grow = player_no == kLocalSeat ? Vec2{1.2f, 1.3f} : Vec2{1.2f, 1.2f};
        Tween::Scale(panel, grow, player_no == kLocalSeat ? 1 : 0.3).SetEase(Ease::OutQuad);
    } else {
        panel->color = {1, 1, 1, 0};
        Tween::Scale(panel, {1, 1}, 0.3).SetEase(Ease::OutQuad);
    }
}

void PlayerHand::PlayerHandImageAnimation(int id) {
    if (!DataManager::isLastEvent || !PlayerHandImage) return;
    Node* marker = PlayerHandImage;
    // A seat whose user is not the given one shrinks its marker; the matching seat shows it for
    // half a second of growing and half a second of shrinking, then deactivates it.
    if (userId != id) {
        Tween::Scale(marker, {0, 0}, 0.4);
        return;
    }
    marker->SetActive(true);
    marker->scale = {0, 0};
    Tween::Scale(marker, {1, 1}, 0.5).SetOnComplete([marker] {
        Tween::Scale(marker, {0, 0}, 0.5).SetOnComplete([marker] { marker->SetActive(false); });
    });
}

void PlayerHand::SkipAnimation(double seconds, float distance) {
    if (!DataManager::isLastEvent || !PlayerTag) return;
    Node* lock = PlayerTag->Child("Lock");
    if (lock) lock->SetActive(true);
    // Copied, because the callback runs later, when the seat may carry another name.
    std::string name = playerName;
    Tween::MoveX(PlayerTag, PlayerTag->position.x + distance, seconds)
        .SetEase(Ease::Shake)
        .SetLoopPingPong(3)
        .SetOnComplete([lock, name] {
            if (lock) lock->SetActive(false);
            Log::w("Player SkipAnimation: " + name, 4);
        });
}

void PlayerHand::PickCardsAnimation() {
    if (!DataManager::isLastEvent || !PlayerTag) return;
    Node* tag = PlayerTag;
    Tween::Scale(tag, {1.5f, 1.5f}, 2).SetEase(Ease::OutBounce).SetLoopPingPong(2).SetOnComplete([tag] {
        Tween::Scale(tag, {1, 1}, 1); // back to its size, clear of the card count beside it
    });
    // The three turns add up to zero (20 - 40 + 20), so the tag ends at its starting angle after
    // 1.5 + 2 + 1.5 = 5 s. Each turn starts from the completion of the one before, which keeps
    // them from overlapping.
    Tween::RotateBy(tag, 20, 1.5).SetEase(Ease::OutBounce).SetOnComplete([tag] {
        Tween::RotateBy(tag, -40, 2).SetEase(Ease::OutBounce).SetOnComplete([tag] {
            Tween::RotateBy(tag, 20, 1.5).SetEase(Ease::OutBounce);
        });
    });
}

} // namespace kerno
