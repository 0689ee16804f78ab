/*
 * Links the scene's nodes to the table and gives the message handlers their common tools: seat
 * lookup, the turn display, hand arranging, sending and the last-trick display. Bind has to come
 * first, as it fills the node pointers, the seats and the image catalogue that the rest reads.
 * DataManager::isLastEvent then decides the pace: when it is on, changes are animated or delayed;
 * when it is off, the end state is set directly or the effect is left out.
 */
#include "table/TablePlay.h"

#include "base/Log.h"
#include "net/Network.h"
#include "protocol/DataManager.h"
#include "table/Bid.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/PlayerHand.h"
#include "table/Ref.h"
#include "table/TableHost.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Scene.h"
#include "ui/Tween.h"

#include <algorithm>

namespace kerno {

namespace {

// The flag is read once, so both waits follow the same choice even if it changes while the
// sequence sleeps. The seat is used again after each wait and must still exist then.
Sequence ArrangeTwice(PlayerHand* seat, double delay) {
    const bool animate = DataManager::isLastEvent;
    if (animate) co_await wait(delay);
    seat->HandArrange();
    if (animate) co_await wait(0.2);
    seat->HandArrange();
}

} // namespace

TablePlay::TablePlay(TableHost& host) : host(host) {
    Instance = this;
}

TablePlay::~TablePlay() {
    // If another table has registered itself since, its entry is left alone.
    if (Instance == this) Instance = nullptr;
}

void TablePlay::Bind(Scene& s) {
    scene = &s;
    Node& root = s.Root();
    auto find = [&root](const std::string& name) { return root.FindObjectRecursively(name); };
    for (int i = 0; i < 5; ++i) GO_TableCards[i] = find("TableCard" + std::to_string(i + 1));
    for (int i = 0; i < 4; ++i) {
        GO_WinnedCards[i] = find("WinnedCard" + std::to_string(i + 1));
        GO_LastPlayedCards[i] = find("LastPlayedCard" + std::to_string(i + 1));
    }
    GO_ROTATION_SENS = find("RotationSens");
    GO_LeekhaPanel = find("LeekhaPanel");
    GO_TarneebG = find("TarneebG");
    GO_Deck = find("Deck");
    ref = std::make_unique<Ref>(DataManager::typeGame);
    for (int n = 1; n <= 4; ++n) {
        Node* seatNode = find("PlayerHand" + std::to_string(n));
        if (!seatNode) continue;
        // A seat component already on the node is kept, so a second Bind does not add another.
        PlayerHand* seat = seatNode->Get<PlayerHand>();
        if (!seat) seat = seatNode->Add<PlayerHand>();
        seat->Bind();
    }
    // Comes after the seat loop because it compares the anchors with the nodes of the bound seats.
    RaiseAnchorsAboveSeats();
    if (GO_Deck) GO_Deck->onPointerDown = [this](const PointerEvent&) { OnDeckPressed(); };
    if (Node* ok = GO_LeekhaPanel ? GO_LeekhaPanel->FindObjectRecursively("LeekhaOK") : nullptr) {
        TableHost::OnClick(ok, [this] { LeekhaSelected(); });
    }
}

// Played cards lie on the hands, whatever the order of the scene file.
void TablePlay::RaiseAnchorsAboveSeats() {
    for (Node* anchor : GO_TableCards) {
        Node* parent = anchor ? anchor->Parent() : nullptr;
        if (!parent) continue;
        // Stays -1 when no seat shares the anchor's parent; the anchor then keeps its place.
        int top = -1;
        for (PlayerHand* seat : PlayerHand::Instance) {
            // Climbs to the seat's ancestor directly under the anchor's parent, since sibling
            // indices only compare among children of one parent.
            Node* n = seat ? seat->node : nullptr;
            while (n && n->Parent() != parent) n = n->Parent();
            if (n) top = std::max(top, n->SiblingIndex());
        }
        if (top > anchor->SiblingIndex()) anchor->SetSiblingIndex(top);
    }
}

void TablePlay::SetSprite(Node* n, const std::string& sprite) {
    if (!n) return;
    if (!n->image) n->image = std::make_unique<Image>();
    n->image->sprite = sprite;
}

void TablePlay::Start(Sequence s) {
    if (scene) scene->sequences.Start(std::move(s));
}

// Empty pieces are dropped: "2C::10P:" gives two codes, so a position in the result is not a
// position in the text.
std::vector<std::string> TablePlay::SplitCodes(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The fallback seat can itself be null when the scene lacks it, which is why callers still test
// the result.
PlayerHand* TablePlay::SeatForUser(int userId) const {
    PlayerHand* seat = PlayerHand::ForUserId(userId);
    return seat ? seat : PlayerHand::Instance[3];
}

CardManager* TablePlay::getEntityById(const std::string& id) const {
    return Deck::Instance ? Deck::Instance->getEntityById(id) : nullptr;
}

// The trick number sent is the one last stored by an event handler, not one given by the caller.
void TablePlay::Send(const std::string& code, int sender, int target, int i1, const std::string& s1) {
    MessageStruct m;
    m.Dest = "S";
    m.CodeMsg = code;
    m.RoomId = host.RoomId();
    m.trickNo = trickNo;
    m.PlayerSender = sender;
    m.PlayerTarget = target;
    m.i1 = i1;
    m.s1 = s1;
    Network::SendMsg(m);
}

// One seat shows the turn: its highlight, spinner, timer and enlarged score label, and no other.
void TablePlay::SetActivePlayerHand(PlayerHand* seat) {
    // The old seat is zoomed back before the pointer to it is overwritten below.
    if (ActivePlayerHand && ActivePlayerHand != seat) ActivePlayerHand->ActiveZoom(false);
    ShowWaitSpin(false, 0);
    for (PlayerHand* other : PlayerHand::Instance)
        if (other && other != seat) other->ActiveTimer(false, 0);
    ActivePlayerHand = seat;
    if (seat) {
        if (!seat->zoomActiveted) seat->ActiveZoom(true);
        ShowWaitSpin(true, seat->player_no);
    }
    if (!DataManager::isLastEvent) return;
    for (int i = 0; i < 4; ++i) {
        // Labels are numbered 0–3 and seats 1–4, hence the i + 1 in the comparison.
        Node* label = host.ScoreLabel(i);
        if (!label) continue;
        // Enough to be seen, not so much that the label leaves its box or the screen.
        Vec2 to = seat && i + 1 == seat->player_no ? Vec2{1.15f, 1.15f} : Vec2{1, 1};
        Tween::Scale(label, to, 0.3).SetEase(Ease::OutQuad);
    }
}

void TablePlay::ShowWaitSpin(bool on, int seatNumber) {
    for (PlayerHand* seat : PlayerHand::Instance)
        if (seat && seat->GO_Spin) seat->GO_Spin->SetActive(on && seat->player_no == seatNumber);
}

// The delay counts only when isLastEvent is on; otherwise each seat is arranged once before this
// returns.
void TablePlay::HandsArrange(double delay) {
    for (int i = 0; i < 4; ++i) {
        if (!PlayerHand::Instance[i]) continue;
        if (DataManager::isLastEvent) {
            ArrangeSeatLater(i, delay);
        } else {
            PlayerHand::Instance[i]->HandArrange();
        }
    }
    if (Deck::Instance) Deck::Instance->Arrange();
}

void TablePlay::ArrangeSeatLater(int seatIndex, double delay) {
    if (seatIndex < 0 || seatIndex > 3 || !PlayerHand::Instance[seatIndex]) return;
    PlayerHand* seat = PlayerHand::Instance[seatIndex];
    if (scene) scene->sequences.Start(ArrangeTwice(seat, delay), seat->node);
}

void TablePlay::TestZoom() {
    if (PlayerHand* seat = PlayerHand::Instance[3]) seat->ActiveZoom(!seat->zoomActiveted);
}

void TablePlay::initShowLastCards() {
    for (Node* image : GO_LastPlayedCards) {
        if (!image) continue;
        SetSprite(image, ref ? ref->GetCardVide() : "");
        if (Node* mark = image->Child("PlayOrderBG")) mark->SetActive(false);
    }
    LastCardsAnimation();
}

// Each seat's own card at its own place; the leader's place is marked.
void TablePlay::ShowLastCards() {
    Log::w("****** ShowLastCards firstPlayer=" + std::to_string(firstPlayer), 4);
    for (int roomSeat = 1; roomSeat <= 4; ++roomSeat) {
        // Room seat to table seat, both 1–4. With an offset of -2, room seat 1 gives (0 - 2) % 4 =
        // -2, then 2 after adding 4, so table seat 3. The + 4 is needed because the C++ remainder
        // keeps the minus sign.
        int seat = ((roomSeat - 1 + roomSeatOffset) % 4 + 4) % 4 + 1;
        Node* image = GO_LastPlayedCards[seat - 1];
        if (!image) continue;
        SetSprite(image, ref ? ref->GetCardImageByCode(playedCards[roomSeat - 1]) : "");
        if (Node* mark = image->Child("PlayOrderBG")) mark->SetActive(seat == firstPlayer);
    }
    LastCardsAnimation();
}

void TablePlay::LastCardsAnimation() {
    if (!DataManager::isLastEvent) return;
    for (Node* image : GO_LastPlayedCards) {
        if (!image) continue;
        // Starting from 0 makes the full turn end upright even if an earlier one was cut short.
        image->rotation = 0;
        Tween::RotateBy(image, 360, 0.7).SetEase(Ease::OutQuad);
    }
}

void TablePlay::RotationAnimation(int mode) {
    if (!GO_ROTATION_SENS) return;
    Tween::Cancel(GO_ROTATION_SENS); // a new turn replaces the one running
    GO_ROTATION_SENS->mirror = rotation_sens == 1;
    GO_ROTATION_SENS->rotation = 0;
    // Mode 2 is one and a half turns in 6 seconds, any other mode a quarter turn in 0.7. The sign
    // comes from rotation_sens: -1 in mode 1 gives -90.
    const float turn = static_cast<float>(rotation_sens) * (mode == 2 ? 540.f : 90.f);
    if (DataManager::isLastEvent) {
        Tween::RotateBy(GO_ROTATION_SENS, turn, mode == 2 ? 6 : 0.7);
    } else {
        GO_ROTATION_SENS->rotation = turn;
    }
}

Vec3 TablePlay::DeckPoint() const {
    return GO_Deck ? GO_Deck->WorldPosition() : Vec3{};
}

Vec3 TablePlay::ScoreLabelPoint(int seatIndex) const {
    Node* label = host.ScoreLabel(seatIndex);
    return label ? label->WorldPosition() : Vec3{};
}

} // namespace kerno
