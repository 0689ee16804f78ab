/*
 * Checks tweens on nodes of a live scene: easing, timing, delays, loops, chaining, and what ends
 * them early. A test starts tweens, which register with the scene that holds the node, then steps
 * the clock with Update or Run and compares the node's fields with values worked out by hand.
 * Nothing moves until the scene is updated, so fields may be changed between steps to see when a
 * tween reads them.
 */
#include "ui/Tween.h"

#include "ui/Scene.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

class TweenTest : public ::testing::Test {
protected:
    Scene scene{"Test"};
    // Uses scene in its initialiser, so it has to be declared after it.
    Node* box = scene.Root().CreateChild("Box");

    void Run(double seconds, double step) {
        // The small tolerance avoids an extra frame when the steps add up to a hair less than the
        // total: ten steps of 0.1 sum to 0.9999999999999999.
        for (double t = 0; t < seconds - 1e-9; t += step) scene.Update(step);
    }
};

TEST_F(TweenTest, EachEasingPassesItsMidpointAndEndsOnTargetOnTime) {
    struct Case {
        Ease ease;
        double at;      // seconds into a 1 s move from x 0 to 100
        float expected; // x there
    };
    // Expected values are 100 times the eased fraction: InQuad at 0.5 gives 0.5 * 0.5, so 25;
    // InSine gives 1 - cos(45 degrees), so 29.29. In and Out forms mirror each other, so their
    // midpoints add up to 100, as -8.77 and 108.77 do.
    const std::vector<Case> cases{
        {Ease::Linear, 0.5, 50},        {Ease::InQuad, 0.5, 25},         {Ease::OutQuad, 0.5, 75},
        {Ease::InOutQuad, 0.25, 12.5f}, {Ease::InOutQuad, 0.75, 87.5f},  {Ease::InBack, 0.5, -8.77f},
        {Ease::OutBack, 0.5, 108.77f},  {Ease::InBounce, 0.5, 23.44f},   {Ease::OutBounce, 0.5, 76.56f},
        {Ease::InSine, 0.5, 29.29f},    {Ease::Shake, 1.0 / 12, 91.67f}, {Ease::InOutQuad, 0.5, 50},
        {Ease::OutSine, 0.5, 70.71f},   {Ease::Shake, 0.5, 0},
    };
    for (const auto& c : cases) {
        Scene s("Ease");
        Node* n = s.Root().CreateChild("N");
        int done = 0;
        s.tweens.Start(n, TweenProperty::PositionX, {100, 0, 0}, 1).SetEase(c.ease).SetOnComplete([&] {
            ++done;
        });
        s.Update(c.at);
        EXPECT_NEAR(n->position.x, c.expected, 0.05) << static_cast<int>(c.ease) << " at " << c.at;
        // Goes on in steps of 0.05 until the callback fires, 20 steps at most so that a tween that
        // never ends cannot hang the test. The end may be overshot by up to one step, hence the
        // tolerance on the time below.
        for (int i = 0; i < 20 && done == 0; ++i) s.Update(0.05);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(s.Time(), 1.0, 0.05 + 1e-9);
        EXPECT_FLOAT_EQ(n->position.x, c.ease == Ease::Shake ? 0 : 100) << "shake swings about its start";
    }
}

TEST_F(TweenTest, CompletesOnTheFrameThatReachesItsEndAndNotBefore) {
    int done = 0;
    Tween::Move(box, {10, 20, 30}, 0.3).SetOnComplete([&] { ++done; });
    Run(0.2, 0.1);
    EXPECT_EQ(done, 0);
    EXPECT_LT(box->position.x, 10);
    scene.Update(0.1); // the clock sums to 0.30000000000000004 or a hair below: either way this frame ends it
    EXPECT_EQ(done, 1);
    EXPECT_EQ(box->position, (Vec3{10, 20, 30}));
    // One more frame shows that the callback does not fire a second time.
    scene.Update(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(scene.tweens.Count(), 0u);
}

TEST_F(TweenTest, DelayedTweenTakesItsStartValueWhenItBegins) {
    box->scale = {1, 1};
    Tween::Scale(box, {2, 2}, 1).SetDelay(0.5);
    scene.Update(0.25);
    box->scale = {3, 3}; // changed during the delay: the tween starts from here
    scene.Update(0.25);
    EXPECT_FLOAT_EQ(box->scale.x, 3);
    scene.Update(0.5);
    // Halfway from 3 to 2. A start value taken when Scale was called would give 1.5 here.
    EXPECT_FLOAT_EQ(box->scale.x, 2.5f);
    scene.Update(0.5);
    EXPECT_FLOAT_EQ(box->scale.x, 2);
}

TEST_F(TweenTest, PingPongGoesThereAndBackEachCycleAndEndsAtItsStart) {
    int done = 0;
    // One cycle is there and back, 2 s, so two cycles fill the eight half-second frames below. The
    // callback comes once, at the very end, not once per cycle.
    Tween::MoveY(box, 100, 1).SetLoopPingPong(2).SetOnComplete([&] { ++done; });
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        scene.Update(0.5);
        seen.push_back(box->position.y);
    }
    EXPECT_EQ(seen, (std::vector<float>{50, 100, 50, 0, 50, 100, 50, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EndlessPingPongKeepsGoing) {
    // A count of 0 means no end. After 100.5 s, 50 cycles of 2 s are over and the next is half a
    // second in, halfway from 1 to 0.
    Tween::Fade(box, 0, 1).SetLoopPingPong(0);
    Run(100.5, 0.5);
    EXPECT_FLOAT_EQ(box->opacity, 0.5f);
    EXPECT_EQ(scene.tweens.Count(), 1u);
}

TEST_F(TweenTest, ChainedTweenKeepsTheTimeTheFrameWentPast) {
    Tween::MoveX(box, 100, 1).SetOnComplete([this] { Tween::MoveX(box, 200, 1); });
    scene.Update(0.75);
    scene.Update(0.75); // 0.5 s past the first tween's end
    // The second move starts at 1.0 and the frame ends at 1.5, so it is half done: 100 + 50.
    // Started from the frame's end, it would still be at 100.
    EXPECT_FLOAT_EQ(box->position.x, 150);
}

TEST_F(TweenTest, RotateTurnsFromTheOrientationAtItsStart) {
    box->rotation = 30;
    Tween::RotateBy(box, 90, 1);
    // Begins at the moment the first turn ends and must read its start after that turn has landed:
    // 120 + 360 = 480, where a start read at the call would give 390. The angle is not wrapped at
    // 360.
    Tween::RotateBy(box, 360, 2).SetDelay(1);
    Run(1, 0.5);
    EXPECT_FLOAT_EQ(box->rotation, 120);
    Run(2, 0.5);
    EXPECT_FLOAT_EQ(box->rotation, 480);
}

TEST_F(TweenTest, ValueAndCallAndSize) {
    float fill = -1;
    bool called = false;
    Tween::Value(box, 1, 0, 2, [&](float v) { fill = v; });
    // Due at 1.5, between the two frames: not yet called at 1, called at 2.
    Tween::Call(box, 1.5, [&] { called = true; });
    Tween::Size(box, {300, 50}, 1);
    scene.Update(1);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    EXPECT_FALSE(called);
    EXPECT_EQ(box->size, (Vec2{300, 50}));
    scene.Update(1);
    EXPECT_FLOAT_EQ(fill, 0);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, ZeroSecondsLandsOnTheNextFrame) {
    int done = 0;
    Tween::Move(box, {5, 5, 0}, 0).SetOnComplete([&] { ++done; });
    // Length and step are both 0, so progress cannot come from dividing elapsed time by length;
    // the tween must still land and call back.
    scene.Update(0);
    EXPECT_EQ(box->position, (Vec3{5, 5, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DiesWithItsNodeWithoutCallingBack) {
    Node* child = box->CreateChild("Child");
    int done = 0;
    Tween::Move(child, {1, 1, 0}, 1).SetOnComplete([&] { ++done; });
    Tween::Call(box, 0.5, [&] { ++done; });
    scene.Update(0.25);
    box->Destroy(); // takes its child along
    // Runs well past both due times, so a surviving tween would raise done.
    Run(2, 0.25);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(scene.tweens.Count(), 0u);
}

TEST_F(TweenTest, CancelStopsOnlyThatNodesTweens) {
    Node* other = scene.Root().CreateChild("Other");
    Tween::MoveX(box, 100, 1);
    Tween::MoveX(other, 100, 1);
    scene.Update(0.5);
    Tween::Cancel(box);
    EXPECT_FALSE(Tween::IsTweening(box));
    scene.Update(0.5);
    // Cancelling leaves the node where it was, without a jump to the target or back to the start.
    EXPECT_FLOAT_EQ(box->position.x, 50);
    EXPECT_FLOAT_EQ(other->position.x, 100);
}

TEST_F(TweenTest, WorldMoveEndsAtTheWorldPointUnderATurnedParent) {
    // With the parent turned and shifted, the card's local target differs from the world point, so
    // a move that skipped the conversion would miss. The tolerance below allows for rounding in
    // the rotation.
    box->rotation = 90;
    box->position = {100, 0, 0};
    Node* card = box->CreateChild("Card");
    Tween::MoveWorld(card, {-50, 40, 0}, 0.5);
    Run(0.5, 0.25);
    Vec3 w = card->WorldPosition();
    EXPECT_NEAR(w.x, -50, 1e-3);
    EXPECT_NEAR(w.y, 40, 1e-3);
}

TEST_F(TweenTest, TwoThousandFiveHundredAtOnceAllFinish) {
    std::vector<Node*> nodes;
    int done = 0;
    for (int i = 0; i < 2500; ++i) {
        Node* n = scene.Root().CreateChild("N" + std::to_string(i));
        // Lengths run from 0.5 to 0.9 s, so the tweens end on different frames, all within the 1 s
        // run. Node 1234 takes 0.9 s.
        Tween::Move(n, {float(i), 1, 0}, 0.5 + (i % 5) * 0.1).SetOnComplete([&] { ++done; });
        nodes.push_back(n);
    }
    Run(1, 1.0 / 60);
    EXPECT_EQ(done, 2500);
    EXPECT_EQ(nodes[1234]->position, (Vec3{1234, 1, 0}));
}

} // namespace
} // namespace kerno
