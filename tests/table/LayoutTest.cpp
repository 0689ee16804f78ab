// The layout check: whole games of every type, looked at many times at two window sizes and in three
// languages. Visible elements that must not overlap must not, and every visible text fits its box.
#include "tests/table/LayoutProbe.h"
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
                               "StartGamePanel",
                               "CardHint"};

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
    {"RankingTitle", "TextMessagesBar"},
    {"RankingTitle", "EmojMessagesBar"},
    {"Announcement", "TextMessagesBar"},
    {"Announcement", "EmojMessagesBar"},
    // The ranking's title is a part of it.
    {"RankingTitle", "ScoresPanel"},
    // A seat's name label hangs from the bottom of its own picture.
    {"Avatar1", "Name1"},
    {"Avatar2", "Name2"},
    {"Avatar3", "Name3"},
    {"Avatar4", "Name4"},
};

using namespace layout;

using Case = std::tuple<int, std::string, int>; // game, language, window width (16:9)

class LayoutCheck : public LocalPlayerFixture, public ::testing::WithParamInterface<Case> {
protected:
    SoftScreen screen;
    std::set<std::string> faults;

    void SetUp() override {
        ASSERT_TRUE(screen.Open(std::get<2>(GetParam())));
        I18n::LoadLanguage(std::get<1>(GetParam()));
    }
    void TearDown() override {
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
            if (Node* a = seat->find_or_null("AvatarCircle" + n); a && Shown(*a) && !Tween::IsTweening(a)) {
                boxes["Avatar" + n].Add(WorldRect(*a));
                if (Node* name = a->find_or_null("NameBG"); name && Shown(*name))
                    boxes["Name" + n].Add(WorldRect(*name));
            }
            if (Node* c = seat->FindRecursiveOrNull("NbCard"); c && Shown(*c))
                boxes["NbCard" + n].Add(WorldRect(*c));
        }
        if (Node* ranking = Find("ScoresPanel"); ranking && Shown(*ranking)) {
            boxes["ScoresPanel"].Add(WorldRect(*ranking));
            if (Node* title = ranking->find_or_null("Title"); title && Shown(*title))
                boxes["RankingTitle"].Add(WorldRect(*title));
        }
        // Announcements float over the table; the size of what they say, not their wide box, counts.
        for (const auto& item : Find("Canvas")->Children())
            if (Node* t = item->name == "OverlayText1" ? item->find_or_null("Text") : nullptr;
                t && Shown(*t) && t->text && !t->text->text.empty())
                boxes["Announcement"].Add(InkRect(*t));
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
        if (Spills(n)) faults.insert("text does not fit: " + n.GetObjectPath() + " \"" + n.text->text + "\"");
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
