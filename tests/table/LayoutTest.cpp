// The layout check: whole games of every type, looked at many times at two window sizes and in three
// languages. Visible elements that must not overlap must not, and every visible text fits its box.
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "tests/table/LocalPlayerFixture.h"
#include "ui/Renderer.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace kerno {
namespace {

// The elements a player reads or presses, by the label the check reports.
const char* const Watched[] = {"MSG1",
                               "MSG2",
                               "MSG3",
                               "MSG4",
                               "Score1",
                               "Score2",
                               "Score3",
                               "Score4",
                               "InfoPanel",
                               "LastTrick",
                               "TopBar",
                               "BidPanel",
                               "LeekhaPanel",
                               "Buttons",
                               "TextMessagesBar",
                               "EmojMessagesBar",
                               "ChatPanel",
                               "StartGamePanel"};

// Pairs that may overlap, and why. Everything else that overlaps is a fault.
const std::set<std::pair<std::string, std::string>> Allowed = {
    // The modal panels are drawn over the table on purpose; what they hide is not needed meanwhile.
    {"BidPanel", "Hand4"},
    {"LeekhaPanel", "Hand4"},
    // The ranking comes when the hand is over; the next deal replaces what is left in the hand.
    {"ScoresPanel", "Hand4"},
    // A quick-message bar opens on demand over the table's centre, for a few seconds; the bubbles of
    // the side seats may pass under it meanwhile.
    {"MSG1", "TextMessagesBar"},
    {"MSG3", "TextMessagesBar"},
    {"MSG1", "EmojMessagesBar"},
    {"MSG3", "EmojMessagesBar"},
    // Opened over the ranking or the start panel on the player's own press, a bar leaves their buttons
    // (at the bottom) free and closes by itself.
    {"ScoresPanel", "TextMessagesBar"},
    {"ScoresPanel", "EmojMessagesBar"},
    {"StartGamePanel", "TextMessagesBar"},
    {"StartGamePanel", "EmojMessagesBar"},
};

struct Box {
    Rect r;
    bool any = false;
    void Add(const Rect& o) {
        if (!any) {
            r = o;
            any = true;
            return;
        }
        const float x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
        const float x1 = std::max(r.x + r.w, o.x + o.w), y1 = std::max(r.y + r.h, o.y + o.h);
        r = {x0, y0, x1 - x0, y1 - y0};
    }
};

// The element's rectangle in the view (design units), as drawn with its scale and turn.
Rect WorldRect(const Node& n) {
    const Rect l = n.LocalRect();
    const Affine m = n.LocalToWorld();
    Box b;
    for (Vec2 c : {Vec2{l.x, l.y}, Vec2{l.x + l.w, l.y}, Vec2{l.x, l.y + l.h}, Vec2{l.x + l.w, l.y + l.h}}) {
        const Vec2 p = m.Apply(c);
        b.Add({p.x, p.y, 0, 0});
    }
    return b.r;
}

bool Shown(const Node& n) {
    return n.IsActiveInTree() && n.WorldOpacity() > 0.05f;
}

// Overlap of more than a few units each way: touching edges and anti-aliased borders do not count.
bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 4 && h > 4;
}

using Case = std::tuple<int, std::string, int>; // game, language, window width (16:9)

class LayoutCheck : public LocalPlayerFixture, public ::testing::WithParamInterface<Case> {
protected:
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> canvas;
    std::set<std::string> faults;

    void SetUp() override {
        ASSERT_TRUE(fonts.Open());
        const int width = std::get<2>(GetParam());
        canvas = std::make_unique<SoftCanvas>(width, width * 9 / 16, fonts, "assets/images");
        ASSERT_TRUE(canvas->IsValid());
        Renderer::SetActive(&canvas->Draw());
        I18n::LoadLanguage(std::get<1>(GetParam()));
    }
    void TearDown() override {
        Renderer::SetActive(nullptr);
        I18n::LoadLanguage("EN");
        LocalPlayerFixture::TearDown();
    }

    std::map<std::string, Box> Elements() {
        std::map<std::string, Box> boxes;
        for (const char* name : Watched)
            if (Node* n = Find(name); n && Shown(*n)) boxes[name].Add(WorldRect(*n));
        for (int s = 1; s <= 4; ++s) {
            const std::string n = std::to_string(s);
            Node* seat = Find("PlayerHand" + n);
            if (!seat) continue;
            // A picture that shakes or wobbles (skipped, drawing cards) settles where it was.
            if (Node* a = seat->find_or_null("AvatarCircle" + n); a && Shown(*a) && !Tween::IsTweening(a))
                boxes["Avatar" + n].Add(WorldRect(*a));
            if (Node* c = seat->FindRecursiveOrNull("NbCard"); c && Shown(*c))
                boxes["NbCard" + n].Add(WorldRect(*c));
        }
        if (Node* ranking = Find("ScoresPanel"); ranking && Shown(*ranking))
            boxes["ScoresPanel"].Add(WorldRect(*ranking));
        if (Deck::Instance)
            for (CardManager* card : Deck::Instance->cardInfo) {
                // A card on its way is only passing by.
                if (!card->node || !Shown(*card->node) || Tween::IsTweening(card->node)) continue;
                if (card->state == "WinnedCard" && card->node->Parent())
                    boxes["Won" + card->node->Parent()->name].Add(WorldRect(*card->node));
                else if (card->state == "hand" && card->player_no == 4)
                    boxes["Hand4"].Add(WorldRect(*card->node));
            }
        return boxes;
    }

    void CheckOverlaps() {
        const auto boxes = Elements();
        for (auto a = boxes.begin(); a != boxes.end(); ++a)
            for (auto b = std::next(a); b != boxes.end(); ++b) {
                if (!Overlap(a->second.r, b->second.r)) continue;
                if (Allowed.contains({a->first, b->first}) || Allowed.contains({b->first, a->first}))
                    continue;
                faults.insert(a->first + " overlaps " + b->first);
            }
    }

    // The player opens each quick-message bar (during a bid, a gift or a trick) and closes it again.
    void LookAtTheMessageBars() {
        for (auto [button, bar] :
             {std::pair{"ButtonMsg", "TextMessagesBar"}, {"ButtonEmoj", "EmojMessagesBar"}}) {
            Click(Find(button));
            Step(int(1.2 / Frame));
            CheckOverlaps();
            CheckTexts(scene->Root());
            Click(Find(bar)->find_or_null("Back"));
        }
    }

    void CheckTexts(const Node& n) {
        if (!Shown(n)) return;
        if (n.text && !n.text->text.empty()) {
            const Text& t = *n.text;
            const bool spills =
                t.wrap ? t.PreferredHeight(n.size.x) > n.size.y + 2
                       : t.PreferredWidth() > n.size.x + 2 || t.PreferredHeight(1e6f) > n.size.y + 2;
            if (spills) faults.insert("text does not fit: " + n.GetObjectPath() + " \"" + t.text + "\"");
        }
        for (const auto& c : n.Children()) CheckTexts(*c);
    }
};

TEST_P(LayoutCheck, NothingCoversWhatAPlayerNeedsAndEveryTextFits) {
    Open(std::get<0>(GetParam()));
    const int maxFrames = int(4 * 3600 / Frame), every = int(1.5 / Frame);
    for (int f = 0; f < maxFrames && !table->isGameOver; ++f) {
        PlayLocalSeat();
        Step();
        if (f % every == 0) {
            CheckOverlaps();
            CheckTexts(scene->Root());
        }
        if (f % (40 * every) == 0) LookAtTheMessageBars();
    }
    for (int f = 0; f < int(6 / Frame); f += every) { // the ranking and the end of the game
        Step(every);
        CheckOverlaps();
        CheckTexts(scene->Root());
    }
    EXPECT_TRUE(table->isGameOver);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(EveryGame, LayoutCheck,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values("EN", "AR", "DE"),
                                            ::testing::Values(1280, 1920)),
                         [](const auto& info) {
                             return "Game" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param) + "_" + std::to_string(std::get<2>(info.param));
                         });

} // namespace
} // namespace kerno
