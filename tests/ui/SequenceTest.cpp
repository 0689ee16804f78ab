/*
 * Checks coroutine sequences driven by a scene: when they resume, what time they read then, and
 * what stops them. The tests start them on scene.sequences and move the clock only through Update,
 * so every moment can be worked out by hand. Where a sequence is cut short, a Guard inside its
 * frame counts the destruction.
 */
#include "ui/Sequence.h"

#include "ui/Scene.h"
#include "ui/Tween.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {
namespace {

// Notes when it is destroyed, to show a stopped sequence's frame is gone.
struct Guard {
    // Points outside the coroutine frame, so the count can still be read after the frame is gone.
    int* count;
    ~Guard() { ++*count; }
};

// The frame holds both references across its waits, so the scene and the vector must outlive the
// sequence. Time() is read after each resume and gives the moment the wait ended, not the end of
// the frame.
Sequence Steps(Scene& s, std::vector<double>& at, int n, double gap) {
    for (int i = 0; i < n; ++i) {
        co_await wait(gap);
        at.push_back(s.Time());
    }
}

TEST(SequenceTest, WaitsResumeOnTheFrameThatReachesThemAndKeepExactTime) {
    Scene scene("Test");
    std::vector<double> at;
    scene.sequences.Start(Steps(scene, at, 3, 0.1));
    scene.Update(0.05);
    EXPECT_TRUE(at.empty());
    scene.Update(0.05);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 0.1, 1e-9);
    scene.Update(0.35); // one long frame passes two waits; each resumes at its own moment
    // The clock went from 0.1 to 0.45, past the wait ends at 0.2 and 0.3.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[1], 0.2, 1e-9);
    EXPECT_NEAR(at[2], 0.3, 1e-9);
    EXPECT_EQ(scene.sequences.Count(), 0u);
}

TEST(SequenceTest, RunsAtOnceUpToItsFirstWaitAndZeroWaitIsTheNextFrame) {
    Scene scene("Test");
    std::vector<std::string> log;
    // The captures live in the lambda object, not in the coroutine frame, so the lambda needs a
    // name and must last as long as the sequence runs.
    auto seq = [&]() -> Sequence {
        log.push_back("start");
        co_await wait(0);
        log.push_back("next frame");
    };
    scene.sequences.Start(seq());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    scene.Update(0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next frame"}));
}

TEST(SequenceTest, UntilIsCheckedOncePerFrame) {
    Scene scene("Test");
    bool ready = false;
    int checks = 0;
    double resumedAt = -1;
    auto seq = [&]() -> Sequence {
        co_await until([&] {
            ++checks;
            return ready;
        });
        resumedAt = scene.Time();
    };
    scene.sequences.Start(seq());
    scene.Update(0.1);
    scene.Update(0.1);
    EXPECT_EQ(resumedAt, -1);
    ready = true;
    scene.Update(0.1);
    EXPECT_NEAR(resumedAt, 0.3, 1e-9);
    EXPECT_EQ(checks, 4); // once when awaited, then once per frame
}

TEST(SequenceTest, AwaitingAnotherSequenceRunsItInside) {
    Scene scene("Test");
    std::vector<double> inner;
    double after = -1;
    auto outer = [&]() -> Sequence {
        co_await Steps(scene, inner, 2, 0.5);
        co_await wait(0.25);
        after = scene.Time();
    };
    scene.sequences.Start(outer());
    for (int i = 0; i < 5; ++i) scene.Update(0.25);
    // Quarters and halves are exact in binary, so these times can be compared with ==. The inner
    // sequence ends at 1.0 and the outer wait of 0.25 at 1.25, the fifth update.
    EXPECT_EQ(inner, (std::vector<double>{0.5, 1.0}));
    EXPECT_DOUBLE_EQ(after, 1.25);
}

TEST(SequenceTest, StoppedWithTheirSceneWhereTheyWait) {
    int destroyed = 0;
    bool ranOn = false;
    auto seq = [&](Scene& s) -> Sequence {
        Guard g{&destroyed};
        co_await wait(1);
        ranOn = true;
        (void)s;
    };
    {
        Scene scene("Test");
        scene.sequences.Start(seq(scene));
        // Stops halfway through the wait, so it is the scene's destruction at the brace that ends
        // the sequence.
        scene.Update(0.5);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ranOn);

    Scene scene("Test");
    scene.sequences.Start(seq(scene));
    scene.End();
    // Steps past the 1 s wait, which would set ranOn if End had left the sequence running. The
    // count goes on from the 1 of the block above.
    scene.Update(2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(ranOn);
}

TEST(SequenceTest, StopByIdByItselfOrByItsOwnerNode) {
    Scene scene("Test");
    int destroyed = 0, rounds = 0;
    int selfId = 0;
    auto forever = [&]() -> Sequence {
        Guard g{&destroyed};
        for (;;) {
            co_await wait(0.1);
            ++rounds;
        }
    };
    auto stopsItself = [&]() -> Sequence {
        Guard g{&destroyed};
        co_await wait(0.1);
        // The wait before this line is needed: Start runs the body up to its first wait, and only
        // after Start returns does selfId hold the id.
        scene.sequences.Stop(selfId);
        co_await wait(0.1); // never resumes
        rounds += 100;
    };
    int a = scene.sequences.Start(forever());
    selfId = scene.sequences.Start(stopsItself());
    Node* owner = scene.Root().CreateChild("Owner");
    scene.sequences.Start(forever(), owner);
    scene.Update(0.1);
    EXPECT_EQ(destroyed, 1); // the one that stopped itself
    scene.sequences.Stop(a);
    owner->Destroy();
    scene.Update(0.1);
    EXPECT_EQ(destroyed, 3);
    // Both endless sequences passed one wait in the first update, and neither got a second round.
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(scene.sequences.Count(), 0u);
}

TEST(SequenceTest, TweenStartedAfterAWaitCountsFromTheWaitsEnd) {
    Scene scene("Test");
    Node* box = scene.Root().CreateChild("Box");
    auto seq = [&]() -> Sequence {
        co_await wait(0.5);
        Tween::MoveX(box, 100, 1);
    };
    scene.sequences.Start(seq());
    scene.Update(1); // the wait ended at 0.5: the move is half done
    // A move counted from the end of the frame would still be at 0.
    EXPECT_FLOAT_EQ(box->position.x, 50);
}

} // namespace
} // namespace kerno
