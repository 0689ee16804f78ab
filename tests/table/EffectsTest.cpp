/*
 * Drives the table's visual effects one at a time on a bare canvas and checks what they leave on
 * their nodes: sprite, text, position, scale, rotation or child count. A test adds a component,
 * sets its fields, and in most cases calls scene.Update(0) to start it without moving the clock
 * before advancing time. Time goes in steps of 0.125 s, a binary fraction, so sums such as 55 s
 * are exact and a limit can be checked one frame before and on the frame it falls. Static state
 * such as the game type and the preferences store outlives a test, so the tests that change it set
 * it again at the end.
 */
#include "table/AnimateCards.h"
#include "table/AnimateObject.h"
#include "table/Backgrounds.h"
#include "table/DataManager2.h"
#include "table/FloatingText.h"
#include "table/ParticleEmitter.h"
#include "table/Particles.h"
#include "table/PrefsStore.h"
#include "table/SafeAreaAdjuster.h"
#include "table/SpriteAnimate.h"
#include "table/TextScroller.h"
#include "tests/table/MemoryStore.h"
#include "tests/table/SceneFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace kerno {
namespace {

using EffectsTest = SceneFixture;

TEST_F(EffectsTest, FrameAnimationShowsTheNextPictureEachIntervalWhileActive) {
    Node* n = canvas->CreateChild("Fire");
    auto* anim = n->Add<SpriteAnimate>();
    anim->frames = {"fx/f0", "fx/f1", "fx/f2"};
    anim->updateInterval = 0.25;
    std::vector<std::string> seen;
    // The first update shows f0; the picture then changes when the clock reaches 0.25, 0.5, 0.75
    // and 1 s, so the later pictures are seen on two updates each and f2 is followed by f0.
    for (int i = 0; i < 8; ++i) {
        scene.Update(0.125);
        seen.push_back(n->image->sprite);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"fx/f0", "fx/f1", "fx/f1", "fx/f2", "fx/f2", "fx/f0", "fx/f0",
                                              "fx/f1"}));
    // One second is four intervals: an animation still running would go from f1 to f2, so finding
    // f1 shows that the inactive node stood still.
    n->SetActive(false);
    Run(1, 0.125);
    EXPECT_EQ(n->image->sprite, "fx/f1");
}

TEST_F(EffectsTest, TickerRestartsLeftOfItsElementOncePastItsOwnWidth) {
    Node* n = canvas->CreateChild("News");
    // The element is much wider than its text, which tells the two limits apart: the text's
    // estimated width decides when to restart, the element's width decides where.
    n->size = {800, 40};
    auto* ticker = n->Add<TextScroller>();
    ticker->message = "Bienvenue"; // 9 letters at size 30: 148.5 units estimated
    scene.Update(0);
    EXPECT_EQ(n->text->text, "Bienvenue");
    Run(2.5, 0.125); // 125 units
    EXPECT_FLOAT_EQ(n->position.x, 125);
    Run(0.5, 0.125); // past 148.5 at 150
    EXPECT_FLOAT_EQ(n->position.x, -800);
    // The speed is 50 units a second, so one frame adds 6.25 to -800.
    scene.Update(0.125);
    EXPECT_FLOAT_EQ(n->position.x, -793.75f);
}

TEST_F(EffectsTest, ParticlesPlayForFiftyFiveSecondsAndEachLivesItsLifetime) {
    Node* effect = canvas->CreateChild("Hearts");
    auto* emitter = effect->CreateChild("Emitter")->Add<ParticleEmitter>();
    // At eight a second one particle is due in each 0.125 s frame, which makes the counts below
    // exact: 8 × 1.5 s = 12 alive once old ones go as fast as new ones come.
    emitter->rate = 8;
    emitter->lifetime = 1.5;
    effect->Add<Particles>();
    scene.Update(0);
    Run(1, 0.125);
    EXPECT_EQ(emitter->ParticleCount(), 8) << "eight a second, none old enough to go";
    Run(2, 0.125);
    EXPECT_EQ(emitter->ParticleCount(), 12) << "a steady 1.5 s worth";
    EXPECT_EQ(emitter->node->Children().size(), 12u);
    // 1 + 2 + 51.875 = 54.875 s, the last frame before the limit; the next step lands on 55 s.
    Run(51.875, 0.125);
    EXPECT_TRUE(emitter->IsEmitting());
    Run(0.125, 0.125);
    EXPECT_FALSE(emitter->IsEmitting()) << "stopped 55 s after the start";
    // Stopping ends only the supply: particles already out live their 1.5 s, after which their
    // nodes must be gone too.
    Run(1.5, 0.125);
    EXPECT_EQ(emitter->ParticleCount(), 0);
    EXPECT_TRUE(emitter->node->Children().empty());
}

TEST_F(EffectsTest, RunningLettersWalkThroughTheText) {
    Node* title = canvas->CreateChild("Title");
    title->text = std::make_unique<Text>();
    title->text->text = "Kerno";
    Node* label = canvas->CreateChild("Label");
    label->text = std::make_unique<Text>();
    label->text->text = "Go";
    auto* rich = canvas->CreateChild("A")->Add<AnimateObject>();
    rich->RichText = title;
    auto* plain = canvas->CreateChild("B")->Add<AnimateObject>();
    plain->TextToAnimate = label;
    // The colour is written into the tag as hex bytes: 0.82 × 255 is 209, or D1, and 0.35 × 255 is
    // 89, or 59, giving FFD159FF.
    plain->TextColor = {1, 0.82f, 0.35f, 1};
    scene.Update(0);
    EXPECT_EQ(title->text->text, "<color=red>K</color>erno");
    // The plain text is padded with a space each side; the tag's own space comes before the letter.
    EXPECT_EQ(label->text->text, "<color=#FFD159FF>  </color>Go ");
    Run(0.625, 0.125);
    EXPECT_EQ(title->text->text, "K<color=red>e</color>rno") << "one letter every 0.6 s";
    EXPECT_EQ(label->text->text, " Go<color=#FFD159FF>  </color>") << "every 0.1 s: the last one by 0.3 s";
    // The rest varies in length, so the loop steps until the label leaves its last letter and
    // notes that time. If it never does, restEnd stays 0 and the lower bound fails. The upper
    // bound allows one extra frame because a change shows only on a frame.
    double restEnd = 0;
    for (double t = 0.625; t < 4 && restEnd == 0; t += 0.125) {
        scene.Update(0.125);
        if (label->text->text != " Go<color=#FFD159FF>  </color>") restEnd = scene.Time();
    }
    EXPECT_GE(restEnd, 2.3) << "a rest of 2 or 3 s after each round";
    EXPECT_LE(restEnd, 3.3 + 0.125);
    EXPECT_EQ(label->text->text, "<color=#FFD159FF>  </color>Go ");
    // Five letters at 0.6 s take 3 s, so 3.125 s falls just inside the second pass. The time
    // already spent in the loop above is subtracted.
    Run(3.125 - scene.Time(), 0.125);
    EXPECT_EQ(title->text->text, "<color=red>K</color>erno") << "wraps to the first letter after five";
}

TEST_F(EffectsTest, PulseLoopsAndPressedButtonJumpsBackToItsPlace) {
    Node* b = canvas->CreateChild("Play");
    b->position = {0, -100, 0};
    b->button = std::make_unique<Button>();
    int clicks = 0;
    // The button has its own action before the component starts, so the single onClick call below
    // has to reach both this counter and the jump.
    b->button->onClick = [&] { ++clicks; };
    auto* anim = b->Add<AnimateObject>();
    anim->NB_Loop = 2;
    anim->JumpOnClick = anim->RotateOnClick = true;
    scene.Update(0);
    // Each pulse takes 4 s here: the widest scale comes at 2 s and the original scale is back at 4
    // s.
    Run(2, 0.125);
    EXPECT_EQ(b->scale, (Vec2{1.3f, 1.1f}));
    Run(2, 0.125);
    EXPECT_EQ(b->scale, (Vec2{1, 1}));
    b->button->onClick();
    EXPECT_EQ(clicks, 1) << "the button's own action still runs";
    // Counted from the click, the button is still in the air at 0.75 s, back at its own y by 1.125
    // s, and has made its full turn by 2 s.
    Run(0.75, 0.125);
    EXPECT_GT(b->position.y, -100);
    Run(0.375, 0.125);
    EXPECT_FLOAT_EQ(b->position.y, -100);
    Run(0.875, 0.125);
    EXPECT_FLOAT_EQ(b->rotation, 360);
}

TEST_F(EffectsTest, CardFanSpreadsTurnsAndRepeats) {
    // A static that the component's result depends on; the last line sets it to 6 so that 0 does
    // not carry over into later tests.
    DataManager::typeGame = 0;
    Node* fan = canvas->CreateChild("Fan");
    for (int i = 0; i < 13; ++i) fan->CreateChild("Card" + std::to_string(i))->size = {100, 150};
    auto* cards = fan->Add<AnimateCards>();
    scene.Update(0);
    EXPECT_EQ(cards->OffesetX, 0);
    EXPECT_EQ(cards->width, 100);
    Run(1.375, 0.125); // gathered, 0.3 s wait, 1 s fan
    // 13 cards: s = (500 / 13) / 1.25, c = 1.2; card 0 at -6 s × c, turned by 1.2 × (20/13 − 20) × −1.4.
    Node* first = fan->Children()[0].get();
    // In numbers: s is about 30.77, so x is about -221.5, and the turn is about 31 degrees. Card 6
    // has six cards on either side and so stays at 0.
    EXPECT_NEAR(first->position.x, -6 * (500.f / 13 / 1.25f) * 1.2f, 1e-3);
    EXPECT_FLOAT_EQ(first->position.y, -9);
    EXPECT_FLOAT_EQ(first->position.z, 50);
    EXPECT_NEAR(first->rotation, 1.2f * (20.f / 13 - 20) * -1.4f, 1e-3);
    EXPECT_NEAR(fan->Children()[6]->position.x, 0, 1e-4) << "the middle card";
    // The same angle after another round shows that turns are set afresh and do not add up from
    // round to round.
    Run(7, 0.125); // the next round gathers the cards and fans them to the same angles
    EXPECT_NEAR(first->rotation, 1.2f * (20.f / 13 - 20) * -1.4f, 1e-3);

    cards->AnimateScore();
    // An assertion rather than an expectation, because the lines below index the list.
    ASSERT_EQ(Overlay::OverlayList.size(), 3u);
    EXPECT_EQ(Overlay::OverlayList[0].Message, "+ 27");
    EXPECT_EQ(Overlay::OverlayList[2].Message, "+ 10");
    EXPECT_FLOAT_EQ(Overlay::OverlayList[1].JumpHeight, 220);
    DataManager::typeGame = 6;
}

TEST_F(EffectsTest, FloatingTextsFollowOneAnotherAtSteadySpeed) {
    auto* floating = canvas->Add<FloatingText>();
    floating->displayTime = 2;
    floating->Show("Bravo", {0, 0, 0}, {400, 0, 0});
    // Queued while the first text is still due: only one text may be on the canvas at a time, so
    // this one waits for the first to end and for the gap.
    floating->Show("Encore", {-100, -300, 0}, {0, 0, 0});
    // Destroyed nodes may still be among the children, so they are left out of the count.
    auto texts = [&] {
        std::vector<Node*> out;
        for (auto& c : canvas->Children())
            if (c->name == "FloatingText" && !c->IsDestroyed()) out.push_back(c.get());
        return out;
    };
    scene.Update(0);
    ASSERT_EQ(texts().size(), 1u);
    Node* first = texts()[0];
    EXPECT_EQ(first->Child("Text")->text->text, "Bravo");
    Run(1, 0.125);
    EXPECT_FLOAT_EQ(first->WorldPosition().x, 200) << "half way at half time";
    Run(1, 0.125);
    EXPECT_TRUE(texts().empty());
    Run(0.375, 0.125);
    EXPECT_TRUE(texts().empty()) << "a gap of 0.5 s";
    Run(0.125, 0.125);
    ASSERT_EQ(texts().size(), 1u);
    Node* second = texts()[0];
    Run(1, 0.125);
    EXPECT_FLOAT_EQ(second->WorldPosition().x, -100) << "an end at the origin: straight up";
    EXPECT_GT(second->WorldPosition().y, -300);
    // 1 + 1.5 s covers the 2 s display and the 0.5 s gap, after which the queue is empty and the
    // flag drops.
    Run(1.5, 0.125);
    EXPECT_FALSE(floating->isShowingMessage);
}

TEST_F(EffectsTest, NextBackgroundCyclesThroughThePictures) {
    MemoryStore store;
    DataManager2::SetStore(store);
    Node* bg = canvas->CreateChild("Background");
    auto* backgrounds = bg->Add<Backgrounds>();
    backgrounds->BackGroundSprites = {"backgrounds/Background1", "backgrounds/Background2",
                                      "backgrounds/Background3"};
    // Stored before the first update, because the component takes its starting picture from it.
    // Ids count from 1, so 2 is the second entry.
    store.SetInt("Background-Id", 2);
    scene.Update(0);
    EXPECT_EQ(bg->image->sprite, "backgrounds/Background2");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        backgrounds->NextBackground();
        seen.push_back(bg->image->sprite);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"backgrounds/Background3", "backgrounds/Background1",
                                              "backgrounds/Background2"}));
    EXPECT_EQ(store.GetInt("Background-Id", 0), 2);
    // An id beyond the list, as when fewer pictures are left than when it was saved, has to lead
    // back to the first picture and not index past the end.
    DataManager2::SetBackgroundId(7); // more than there are now
    backgrounds->NextBackground();
    EXPECT_EQ(bg->image->sprite, "backgrounds/Background1");
    // The store is static in DataManager2 while the one set above ends with this test, so the
    // shared one is put back.
    DataManager2::SetStore(PrefsStore::Shared());
}

TEST_F(EffectsTest, PanelFitsTheSafeArea) {
    scene.SetSafeArea({96, 40, 1728, 1040}); // 5 % off each side, 40 pixels off the top
    Node* panel = canvas->CreateChild("SafePanel");
    // A size far from the expected one, so that the result can only come from the adjuster.
    panel->size = {1, 1};
    panel->Add<SafeAreaAdjuster>();
    scene.Update(0);
    EXPECT_NEAR(panel->size.x, 1728, 1e-2);
    EXPECT_NEAR(panel->size.y, 1040, 1e-2);
    EXPECT_NEAR(panel->WorldPosition().x, 0, 1e-3);
    // The area runs from 40 to 1080 downwards, so its middle is at 560, 20 below the screen's
    // middle at 540; y points up on the canvas, hence -20.
    EXPECT_NEAR(panel->WorldPosition().y, -20, 1e-3);
}

} // namespace
} // namespace kerno
