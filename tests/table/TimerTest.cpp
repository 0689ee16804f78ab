/*
 * Steps a scene through fixed amounts of time to check the turn timer's bar and the fading of
 * panels. The timer tests follow colour, width and pulse as the time runs down, then the restart
 * and the zero-length case. The panel tests follow opacity and the active flag, including a show
 * that interrupts a hide.
 */
#include "table/Timer.h"

#include "table/PanelAnimator.h"
#include "tests/table/SceneFixture.h"

namespace kerno {
namespace {

class TimerTest : public SceneFixture {
protected:
    Node* seat = canvas->CreateChild("Timer");
    Node* bar = seat->CreateChild("TimerLevel");
    Timer* timer = seat->Add<Timer>();

    // A seat 200 units wide makes the expected bar widths easy to read: a full bar is 200 and half
    // the time left is 100.
    TimerTest() { seat->size = {200, 20}; }
};

TEST_F(TimerTest, BarTurnsYellowThenRedAndPulsesOnce) {
    timer->SetTimerOn(10);
    struct Step {
        double elapsed;
        Color color;
        bool pulsing;
    };
    // The rows sit on both sides of each change: still green at 5 of 10 seconds and yellow at 5.5,
    // still yellow at 7 and red at 7.5.
    const std::vector<Step> steps{
        {5, Timer::Green, false}, {5.5, Timer::Yellow, false}, {7, Timer::Yellow, false},
        {7.5, Timer::Red, true},  {9.5, Timer::Red, true},
    };
    double at = 0;
    for (const Step& s : steps) {
        // Elapsed times count from the start, so only the difference to the previous row is run.
        Run(s.elapsed - at, 0.5);
        at = s.elapsed;
        EXPECT_EQ(bar->color, s.color) << "at " << s.elapsed;
        EXPECT_EQ(timer->isAnimateRunning, s.pulsing) << "at " << s.elapsed;
        // The width follows the time left: at 7.5 of 10 seconds it is 200 * 2.5 / 10 = 50.
        EXPECT_NEAR(bar->size.x, 200 * (10 - s.elapsed) / 10, 1e-3);
    }
    EXPECT_EQ(scene.tweens.Count(), 1u) << "one pulse, however many red frames";
    EXPECT_GT(seat->scale.x, 1);
}

TEST_F(TimerTest, RestartShowsAFullGreenBarThatEmptiesAndRunsOut) {
    timer->SetTimerOn(10);
    Run(8, 0.5); // red
    // Restarting while the bar is red must also end the pulse, not just refill the bar.
    timer->SetTimerOn(4);
    EXPECT_EQ(bar->color, Timer::Green);
    EXPECT_FLOAT_EQ(bar->size.x, 200);
    EXPECT_FALSE(timer->isAnimateRunning);
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(bar->size.x, 100);
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(bar->size.x, 0);
    // At exactly four seconds the bar is empty but the timer still runs; it takes one further
    // update to stop and trigger it.
    EXPECT_TRUE(timer->isRunning);
    EXPECT_FALSE(timer->isTriggered);
    scene.Update(0.25);
    EXPECT_FALSE(timer->isRunning);
    EXPECT_TRUE(timer->isTriggered);

    timer->ResetTimer();
    EXPECT_FALSE(timer->isRunning);
    EXPECT_FLOAT_EQ(bar->size.x, 200);
}

TEST_F(TimerTest, TimerOfNoLengthShowsAnEmptyBar) {
    // With a length of zero the share of time left cannot be found by dividing, yet the width must
    // still be a plain 0.
    timer->SetTimerOn(0);
    scene.Update(0.1);
    scene.Update(0.1);
    EXPECT_FLOAT_EQ(bar->size.x, 0);
    EXPECT_FALSE(timer->isAnimateRunning);
    EXPECT_TRUE(timer->isTriggered);
}

class PanelTest : public SceneFixture {
protected:
    Node* panel = canvas->CreateChild("BidPanel");
};

TEST_F(PanelTest, ShowFadesInWithEitherStyleAndEndsAtFullSize) {
    // Several seeds vary the random choice of style; the checks hold whichever one is picked.
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
        EffectRandom::Seed(seed);
        panel->SetActive(false);
        PanelAnimator::ShowPanel(panel, true);
        EXPECT_TRUE(panel->active);
        EXPECT_FLOAT_EQ(panel->opacity, 0);
        Run(0.375, 0.125);
        EXPECT_GT(panel->opacity, 0);
        EXPECT_LT(panel->opacity, 1);
        Run(0.375, 0.125);
        EXPECT_FLOAT_EQ(panel->opacity, 1);
        EXPECT_EQ(panel->scale, (Vec2{1, 1}));
    }
}

TEST_F(PanelTest, HideDeactivatesOnlyAfterItsFadeAndShowingAgainWins) {
    PanelAnimator::ShowPanel(panel, true);
    Run(0.75, 0.125);
    PanelAnimator::ShowPanel(panel, false);
    // A hide is still under way after 0.25 seconds and finished after 0.375, so the panel stays
    // active while it fades.
    Run(0.25, 0.125);
    EXPECT_TRUE(panel->active);
    Run(0.125, 0.125);
    EXPECT_FALSE(panel->active);

    PanelAnimator::ShowPanel(panel, true);
    Run(0.5, 0.125);
    PanelAnimator::ShowPanel(panel, true); // again: the fade restarts
    EXPECT_FLOAT_EQ(panel->opacity, 0);
    PanelAnimator::ShowPanel(panel, false);
    Run(0.125, 0.125);
    PanelAnimator::ShowPanel(panel, true); // shown again before the hide ends
    // One second is well past the point where the interrupted hide would have ended, so a leftover
    // deactivation would show up here.
    Run(1, 0.125);
    EXPECT_TRUE(panel->active);
    EXPECT_FLOAT_EQ(panel->opacity, 1);
}

} // namespace
} // namespace kerno
