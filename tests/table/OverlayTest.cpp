/*
 * Follows the texts, pictures and particles that appear over the table from their request to their
 * removal. Overlay::Show and Overlay::Error put entries in a static list that scene updates work
 * off, while the Flotting calls and AnimateParticles go to the overlay directly. Either way the
 * result is copies under the canvas, which the tests find by name. Time advances in steps of 1/8
 * or 1/64 s, which binary floating point holds exactly, so several times can be compared without
 * tolerance.
 */
#include "table/Overlay.h"

#include "base/SoundManager.h"
#include "tests/table/SceneFixture.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

namespace kerno {
namespace {

class OverlayTest : public SceneFixture {
protected:
    // The base fixture is constructed before this initialiser runs, so the scene already exists
    // when the component is added to its root.
    Overlay* overlay = scene.Root().Add<Overlay>();

    // Live copies with the given name. A destroyed node can still be among the children, so it is
    // filtered out here.
    std::vector<Node*> Shown(const std::string& name) const {
        std::vector<Node*> out;
        for (auto& c : canvas->Children())
            if (c->name == name && !c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
    static std::string TextOf(Node* n) { return n->Child("Text")->text->text; }
};

TEST_F(OverlayTest, AnnouncementsAppearOneByOneAtLeastAQuarterSecondApart) {
    Overlay::Show("A", 1, 1, 2, 40, 3, 220, true, 0, 0);
    Overlay::Show("B", 1, 1, 2, 40, 3, 220, true, 0, 0);
    Overlay::Show("C", 1, 1, 2, 40, 3, 220, true, 0, 0);
    std::vector<std::pair<std::string, double>> appeared;
    std::vector<Node*> seen;
    for (int frame = 0; frame < 64; ++frame) {
        scene.Update(1.0 / 64);
        // A copy is noted in the first frame it is seen. Each lives 3 s and the loop covers one
        // second, so no copy goes away meanwhile and no address can be reused for another.
        for (Node* n : Shown("OverlayText1"))
            if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                seen.push_back(n);
                appeared.push_back({TextOf(n), scene.Time()});
            }
    }
    ASSERT_EQ(appeared.size(), 3u);
    EXPECT_EQ(appeared[0].first, "A");
    EXPECT_EQ(appeared[1].first, "B");
    EXPECT_EQ(appeared[2].first, "C");
    EXPECT_DOUBLE_EQ(appeared[0].second, 1.0 / 64) << "the first waits for nothing";
    // A quarter second is 16 frames of 1/64 s, and the next text comes one frame after that:
    // frames 1, 18 and 35.
    for (int i = 1; i < 3; ++i) EXPECT_DOUBLE_EQ(appeared[i].second - appeared[i - 1].second, 17.0 / 64);
}

// The text appears at 0.125 s and is due to go 3 s later. It is part of the way up at 1.625 s,
// above 200 at 3 s and removed by the update that reaches 3.125 s, after which the item pointer
// must not be used.
TEST_F(OverlayTest, RiseGoesToTheJumpHeightOverItsLifeThenTheCopyIsRemoved) {
    Overlay::Show("+ 27", 3, 1, 2, 40, 3, 220, true, 0, 0);
    scene.Update(0.125);
    ASSERT_EQ(Shown("OverlayText1").size(), 1u);
    Node* item = Shown("OverlayText1")[0];
    EXPECT_FLOAT_EQ(item->position.y, 120) << "relative to the template's own place";
    Run(1.5, 0.125);
    EXPECT_GT(item->position.y, 120);
    EXPECT_LT(item->position.y, 220);
    Run(1.375, 0.125);
    EXPECT_GT(item->position.y, 200);
    scene.Update(0.125); // the life time ends
    EXPECT_TRUE(Shown("OverlayText1").empty());
}

TEST_F(OverlayTest, JumpOfOneSecondIsTwoInstantMovesAndOtherKindsShowNothing) {
    Overlay::Show("skip", 1, 2, 2, 40, 3, 220, true, 0, 0); // kind 2: taken out, nothing shown
    Overlay::Show("Jump", 1, 1, 1, 40, 1, 300, false, 50, 10);
    scene.Update(0.125);
    // The first update spends its turn on the skipped entry, so the second is still in the list
    // and has to wait before it shows.
    EXPECT_TRUE(Shown("OverlayText1").empty());
    EXPECT_EQ(Overlay::OverlayList.size(), 1u);
    Run(0.375, 0.125);
    ASSERT_EQ(Shown("OverlayText1").size(), 1u);
    Node* item = Shown("OverlayText1")[0];
    EXPECT_FLOAT_EQ(item->position.x, 50) << "not relative: where it was asked";
    // A single frame is enough to reach the end at y = -300; there is no gradual rise to sample as
    // in the test above.
    scene.Update(0.125);
    EXPECT_FLOAT_EQ(item->position.y, -300);
}

TEST_F(OverlayTest, CatchingUpSilencesShowButNotError) {
    // A false isLastEvent means that later events are still waiting. Show and FlottingText then
    // drop their request, which leaves the error as the only entry in the list.
    DataManager::isLastEvent = false;
    Overlay::Show("late", 1, 1, 2, 40, 3, 220, true, 0, 0);
    overlay->FlottingText("late", 1, {0, 0, 0}, {100, 100, 0}, 40, 3);
    Overlay::Error("Connexion perdue");
    ASSERT_EQ(Overlay::OverlayList.size(), 1u);
    EXPECT_EQ(Overlay::OverlayList.front().Message, "Connexion perdue");
    EXPECT_EQ(Overlay::OverlayList.front().TextColor, 5);
    EXPECT_FLOAT_EQ(Overlay::OverlayList.front().JumpHeight, 1000);
    scene.Update(0.125);
    EXPECT_TRUE(Shown("OverlayCircle").empty());
    EXPECT_EQ(Shown("OverlayText1").size(), 1u);
}

TEST_F(OverlayTest, WhileTheTableWorksThroughItsQueueItemsLiveOneSecond) {
    DataManager::isDoingEvent = true;
    // The requests ask for 5 and 6 seconds, yet both copies must be gone after 1.125 s.
    Overlay::Show("fast", 1, 1, 2, 40, 5, 220, true, 0, 0);
    overlay->FlottingText("+10", 3, {0, 0, 0}, {400, 200, 0}, 40, 6);
    scene.Update(0.125);
    Run(1, 0.125);
    EXPECT_TRUE(Shown("OverlayText1").empty());
    EXPECT_TRUE(Shown("OverlayCircle").empty());
}

TEST_F(OverlayTest, FloatingTextGrowsFliesToItsEndInItsColourAndGoes) {
    overlay->FlottingText("+10", 3, {-200, 0, 0}, {400, 200, 0}, 44, 2);
    // An update of zero length lets the copy appear without using up any of its flight time.
    scene.Update(0);
    auto items = Shown("OverlayCircle");
    ASSERT_EQ(items.size(), 1u);
    Node* item = items[0];
    EXPECT_EQ(item->Child("Text")->color, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(item->Child("Text")->text->fontSize, 44);
    EXPECT_EQ(item->WorldPosition(), (Vec3{-200, 0, 0}));
    // 1.875 of 2 s is 15/16. In-sine gives 1 - cos(15/16 * 90 degrees) = 0.902, so x = -200 + 600
    // * 0.902 = 341.2 and y = 200 * 0.902 = 180.4. Out-quad gives 1 - (1/16)^2 = 0.996, which fits
    // a growth from 1 to 1.5: 1 + 0.5 * 0.996 = 1.498.
    Run(1.875, 0.125); // in-sine move and out-quad growth, 15/16 of the way in time
    EXPECT_NEAR(item->WorldPosition().x, 341.19f, 0.05);
    EXPECT_NEAR(item->WorldPosition().y, 180.40f, 0.05);
    EXPECT_NEAR(item->scale.x, 1.498f, 1e-3);
    scene.Update(0.125);
    EXPECT_TRUE(Shown("OverlayCircle").empty());
}

TEST_F(OverlayTest, FlyingObjectBurstsIntoParticlesOnArrival) {
    Node templ("Emoji");
    Node sparks("Sparks");
    overlay->FlottingGO(&templ, &sparks, 33, {0, 0, 0}, {300, -100, 0}, 3);
    scene.Update(0);
    ASSERT_EQ(Shown("Emoji").size(), 1u);
    // The flight time is random, so the test steps until the sparks show up. The limit of 10 s
    // keeps a burst that never comes from hanging the loop.
    double t = 0;
    while (Shown("Sparks").empty() && t < 10) {
        scene.Update(0.125);
        t += 0.125;
    }
    EXPECT_GE(t, 2 - 0.125) << "t is drawn between Delay - 1 and Delay + 2";
    EXPECT_LE(t, 5 + 0.125);
    EXPECT_EQ(Shown("Sparks")[0]->WorldPosition(), (Vec3{300, -100, 0}));
    EXPECT_EQ(Shown("Emoji")[0]->scale, (Vec2{2, 2}));
    Run(0.25, 0.125);
    EXPECT_TRUE(Shown("Emoji").empty()) << "gone 0.2 s after arrival";
    // 2.75 s after arrival the sparks are still there; the next half second takes them past their
    // 3 s.
    Run(2.5, 0.125);
    EXPECT_EQ(Shown("Sparks").size(), 1u);
    Run(0.5, 0.125);
    EXPECT_TRUE(Shown("Sparks").empty()) << "particles live 3 s";
}

// Records the clips played on it.
class FakePlayer : public AudioPlayer {
public:
    std::vector<std::string> played;
    bool Play(const std::string& clip, bool) override {
        played.push_back(clip);
        return true;
    }
    void Stop() override {}
    void SetVolume(float) override {}
    bool IsPlaying() const override { return false; }
    float ClipLength(const std::string&) override { return 1; }
};

TEST_F(OverlayTest, FlyingPictureChimesAndBurstsOnArrival) {
    FakePlayer fx;
    SoundManager sound(nullptr, &fx, nullptr, nullptr);
    // The list must be long enough for index 16, the clip expected on arrival.
    sound.clip.assign(40, "");
    sound.clip[16] = "fx/16.wav";
    // The sound manager lives on this test's stack, so the global pointer is set back to null at
    // the end.
    SoundManager::Instance = &sound;
    Node stars("Stars");
    overlay->FlottingImage("emoji/Heart", 3, &stars, {0, -300, 0}, {0, 300, 0});
    scene.Update(0);
    ASSERT_EQ(Shown("OverlayImage1").size(), 1u);
    EXPECT_EQ(Shown("OverlayImage1")[0]->image->sprite, "emoji/Heart");
    double arrived = 0;
    while (Shown("Stars").empty() && scene.Time() < 6) scene.Update(0.125);
    arrived = scene.Time();
    const int t = int(arrived);
    EXPECT_DOUBLE_EQ(arrived, t) << "a whole number of seconds";
    EXPECT_GE(t, 2);
    EXPECT_LE(t, 4);
    EXPECT_EQ(fx.played, (std::vector<std::string>{"fx/16.wav"}));
    EXPECT_TRUE(Shown("OverlayImage1").empty()) << "the picture goes as it arrives";
    // Integer division: a flight of 2 or 3 s gives a burst of 1 s, one of 4 s a burst of 2 s. The
    // run stops one step short of that, and the next step ends it.
    Run(t / 2 - 0.125, 0.125);
    EXPECT_EQ(Shown("Stars").size(), 1u);
    scene.Update(0.125);
    EXPECT_TRUE(Shown("Stars").empty()) << "the burst lasts t/2 whole seconds";
    SoundManager::Instance = nullptr;
}

TEST_F(OverlayTest, ParticleCopiesLandNearThePointAndLiveDelayOrOneLess) {
    Node spark("Spark");
    overlay->AnimateParticles(canvas, &spark, {100, 50, 0}, 3, 12);
    Run(1, 0.125);
    auto copies = Shown("Spark");
    ASSERT_EQ(copies.size(), 12u);
    // Offsets run from -10 to 9 on each axis, so around (100, 50) x lies in 90 to 109 and y in 40
    // to 59.
    for (Node* c : copies) {
        EXPECT_GE(c->position.x, 90);
        EXPECT_LE(c->position.x, 109 + 1e-3);
        EXPECT_GE(c->position.y, 40);
        EXPECT_LE(c->position.y, 59 + 1e-3);
        EXPECT_EQ(c->position.x, std::floor(c->position.x)) << "whole offsets";
    }
    // With a delay of 3 the copies live 2 or 3 s. At 2 s the short-lived ones are gone and the
    // others remain, so the check needs both lives among the twelve.
    Run(1, 0.125);
    size_t afterTwo = Shown("Spark").size();
    EXPECT_LT(afterTwo, 12u);
    EXPECT_GT(afterTwo, 0u);
    Run(1.125, 0.125);
    EXPECT_TRUE(Shown("Spark").empty());
}

} // namespace
} // namespace kerno
