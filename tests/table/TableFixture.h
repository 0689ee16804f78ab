/*
 * Builds a complete card table in memory, so tests can drive the play handlers without a window or
 * a server. Build() sets the shared game state, creates the node tree by name, and then binds the
 * deck, bid panel and play logic to it. What the play logic asks of its controller lands in
 * RecordingHost, and messages for the room land in `sent`. Tests call Build() first, deal with
 * Give(), act through the pointer helpers or the handlers, and move time on with Run(). TearDown()
 * detaches the room callback, which points into the fixture.
 */
#pragma once

#include "net/Network.h"
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/Bid.h"
#include "table/CardManager.h"
#include "table/CardSelect.h"
#include "table/Deck.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Scene.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {

// What the play handlers ask of the controller, recorded.
struct RecordingHost : TableHost {
    std::vector<std::string> floating; // texts of floating points, "text@colour"
    std::vector<std::string> bubbles;  // "seatIndex:text"
    std::vector<std::string> scores;   // scores texts received
    std::vector<std::string> hints;    // hints above the local hand ("" hides it)
    std::array<Node*, 4> labels{};
    // A bid of -1 is the starting value for all four seats, which keeps it distinct from a bid of
    // 0. Tests write these arrays directly to set up a score.
    std::array<int, 4> tricks{}, bids{-1, -1, -1, -1};

    void FlottingText(const std::string& text, int color, Vec3, Vec3, int, int) override {
        floating.push_back(text + "@" + std::to_string(color));
    }
    void ShowPlayerMsg(int seat, const std::string& text, double) override {
        bubbles.push_back(std::to_string(seat) + ":" + text);
    }
    void ShowScoresText(const std::string& x) override { scores.push_back(x); }
    void ShowHint(const std::string& text) override { hints.push_back(text); }
    // Returns null until a test puts a node into `labels`.
    Node* ScoreLabel(int i) override { return labels[i]; }
    // Despite its name this answers from `tricks`; the bid itself comes from BidOf().
    int ScoreBid(int i) override { return tricks[i]; }
    int BidOf(int i) override { return bids[i]; }
};

// A small table: four seats (seat 4 is the local player, id 10; robots -1, -2, -3 at seats 1–3), the
// table anchors, the deck, the bid panel, the gift panel and the last-trick images, in live play.
class TableFixture : public ::testing::Test {
protected:
    Scene scene{"Table"};
    // Initialised from `scene`, so it must stay declared after it. Members are destroyed in
    // reverse order, which means play, bid and deck go before the host and the scene they were
    // bound to.
    Node* canvas = scene.Root().CreateChild("Canvas");
    RecordingHost host;
    std::unique_ptr<Deck> deck;
    std::unique_ptr<Bid> bid;
    std::unique_ptr<TablePlay> play;
    // Build() does not empty this list or the host's records, so a test that builds twice sees the
    // entries of both tables unless it clears them.
    std::vector<MessageStruct> sent; // messages for the room
    static constexpr int kLocalId = 10;

    // Every test builds its table first, for its game type.
    void Build(int game) {
        // The old canvas goes with all its children, so the names created below exist only once
        // under the root.
        if (!canvas->Children().empty()) { // a second table in the same test
            canvas->Destroy();
            canvas = scene.Root().CreateChild("Canvas");
        }
        DataManager::typeGame = game;
        DataManager::isSingleMode = true;
        DataManager::isLastEvent = true;
        DataManager::isDebugMode = false;
        DataManager::markBestCard = false;
        DataManager::Localplayer_id = DataManager::Masterplayer_id = kLocalId;
        // A fixed seed makes the table's random choices repeat from run to run.
        TableHost::SeedRandom(3);
        // The callback captures this fixture, so it must be removed before the fixture is
        // destroyed; TearDown() does that.
        Network::SetLocalRoom([this](const MessageStruct& m) { sent.push_back(m); });
        canvas->size = scene.ViewSize();
        for (int n = 1; n <= 4; ++n) {
            // Names end in the seat number, from 1 to 4. The tree has to be complete before the
            // Bind() calls below.
            Node* seat = canvas->CreateChild("PlayerHand" + std::to_string(n));
            // The local player's seat is wider than the other three: 600 units against 360.
            seat->size = {n == 4 ? 600.f : 360.f, 200};
            seat->CreateChild("Background");
            seat->CreateChild("PlayerHandImage");
            seat->CreateChild("Spin");
            seat->CreateChild("NbCard")->text = std::make_unique<Text>();
            Node* tag = seat->CreateChild("AvatarCircle" + std::to_string(n));
            tag->CreateChild("Timer");
            tag->CreateChild("Lock");
            canvas->CreateChild("TableCard" + std::to_string(n));
            canvas->CreateChild("WinnedCard" + std::to_string(n));
            canvas->CreateChild("LastPlayedCard" + std::to_string(n))->CreateChild("PlayOrderBG");
        }
        canvas->CreateChild("TableCard5");
        canvas->CreateChild("RotationSens");
        canvas->CreateChild("TarneebG");
        Node* gift = canvas->CreateChild("LeekhaPanel");
        gift->CreateChild("Sens");
        gift->CreateChild("GiftTo")->text = std::make_unique<Text>();
        gift->CreateChild("LeekhaOK");
        Node* panel = canvas->CreateChild("BidPanel");
        for (const char* name : {"PassButton", "OKButton", "PlusButton", "MoinsButton"})
            panel->CreateChild(name);
        panel->CreateChild("BidText")->text = std::make_unique<Text>();
        panel->CreateChild("BidInfo")->text = std::make_unique<Text>();
        Node* trumps = panel->CreateChild("Tarneeb");
        for (const char* letter : {"C", "P", "K", "T"}) trumps->CreateChild(letter)->CreateChild("Checked");
        Node* deckAnchor = canvas->CreateChild("Deck");
        deckAnchor->size = {150, 200};

        deck = std::make_unique<Deck>();
        // The template is handed over before CreateDeck() runs at the end of Build().
        deck->cardTemplate = CardTemplate();
        deck->Bind(deckAnchor);
        bid = std::make_unique<Bid>();
        bid->Bind(canvas);
        // Keeps working with the fixture's own host, which is how its requests end up in the
        // recorded lists.
        play = std::make_unique<TablePlay>(host);
        play->Bind(scene);
        // Seat 4 gets the local id 10 and the others their negated number, so seat 2 becomes "P2"
        // with id -2.
        for (int n = 1; n <= 4; ++n)
            Seat(n)->SetPlayerTag(n, "P" + std::to_string(n), n == 4 ? kLocalId : -n, "");
        deck->CreateDeck();
    }

    void TearDown() override {
        // The lambda set in Build() would otherwise outlive the fixture it points to.
        Network::SetLocalRoom(nullptr);
        // These flags are static and carry over between tests. Only this one is put back here; the
        // others keep Build()'s values until something sets them again.
        DataManager::isLastEvent = false;
    }

    // Builds the smallest card tree the tests need: a glow, a face with its overlays and button,
    // and a hidden side. The caller owns the returned node.
    static std::unique_ptr<Node> CardTemplate() {
        auto card = std::make_unique<Node>("Card");
        card->size = {150, 200};
        card->CreateChild("Glow")->image = std::make_unique<Image>();
        Node* face = card->CreateChild("Image");
        face->size = {150, 200};
        face->CreateChild("Dark");
        face->CreateChild("Received");
        face->CreateChild("Button");
        card->CreateChild("Hidden")->image = std::make_unique<Image>();
        return card;
    }

    // Takes a seat number from 1 to 4 and shifts it to the zero-based array; another number would
    // index outside the four seats.
    static PlayerHand* Seat(int n) { return PlayerHand::Instance[n - 1]; }
    CardManager* Card(const std::string& code) const { return deck->getEntityById(code); }

    // Gives the seat these cards at once and arranges its hand.
    void Give(int seat, const std::vector<std::string>& codes) {
        // The whole set is taken first and arranged once afterwards, so the layout is worked out
        // for the full hand.
        for (const auto& code : codes) Seat(seat)->TakeCard(Card(code), 0, 20);
        Seat(seat)->HandArrange();
    }

    void Run(double seconds, double step = 1.0 / 60) {
        // The small tolerance stops rounding in the running sum from adding one more frame. A step
        // that does not divide the time overshoots: Run(1, 0.3) makes four updates, 1.2 seconds in
        // all. The step must be positive, or the loop does not end.
        for (double t = 0; t < seconds - 1e-9; t += step) scene.Update(step);
    }

    // Pointer events on a card's face, at a scene time.
    void Press(const std::string& code, double at) {
        PointerEvent e;
        e.time = at;
        // Calls the face's handler directly, so no hit test decides whether the card can be
        // reached.
        Card(code)->GO_Image->onPointerDown(e);
    }
    // Drags in steps to a point `moved` view units right and up of where the press began.
    void Drag(const std::string& code, Vec2 moved, int steps = 3) {
        PointerEvent e;
        e.pressScreen = {500, 500};
        for (int i = 1; i <= steps; ++i) {
            // Screen y grows downwards, so moving up subtracts. With moved = {30, 60} and three
            // steps the pointer passes (510, 480), (520, 460) and (530, 440).
            e.screen = {500 + moved.x * i / steps, 500 - moved.y * i / steps};
            Card(code)->GO_Image->onDrag(e);
        }
    }
    void Release(const std::string& code) { Card(code)->GO_Image->onPointerUp({}); }

    // Reduces the sent messages to their codes, in sending order, for short comparisons.
    std::vector<std::string> SentCodes() const {
        std::vector<std::string> out;
        for (auto& m : sent) out.push_back(m.CodeMsg);
        return out;
    }

    static MessageStruct Msg(const std::string& code) {
        MessageStruct m;
        m.CodeMsg = code;
        return m;
    }
};

} // namespace kerno
