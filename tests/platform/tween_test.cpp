/*
 * Drives tweens and routines by hand instead of waiting on a clock. The tween tests build a Tweens
 * owner or a UINode, start animations on it, and advance the shared TweenManager with Tick, so the
 * values checked depend on chosen steps. Callbacks write into locals of the test, which is how
 * progress, completion and silence after a kill are seen. The easing test calls Evaluate directly,
 * and the routine test runs the shared Scheduler until nothing is left.
 */
#include <gtest/gtest.h>

#include "core/routines.h"
#include "platform/tween.h"
#include "platform/ui_node.h"

using namespace ZQ::Platform;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so a tween left by one test would otherwise be
    // ticked and counted in the next.
    void SetUp() override { TweenManager::Main().Reset(); }
    void TearDown() override { TweenManager::Main().Reset(); }
    static void Run(float seconds, float step = 1.0f / 60) {
        // The small margin absorbs a rounding shortfall in t, which could otherwise add a tick
        // after the requested time.
        for (float t = 0; t < seconds - 1e-6f; t += step) TweenManager::Main().Tick(step);
    }
};

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
                   Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << int(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << int(e);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-5) << "progress past the end is clamped";
    }
    // Inner points tell apart curves that share both ends: 0.5 squared is 0.25, and the sine of 45
    // degrees is 0.70711.
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-5);
    EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), 0.70711f, 1e-4);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "out-back overshoots before settling";
}

TEST_F(TweenTest, ValueReachesItsEndExactlyAtTheDurationAndCompletesOnce) {
    Tweens owner;
    float value = -1;
    int completions = 0;
    owner.Value(10, 20, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Half of the 0.5 s duration on a linear curve: 10 + (20 - 10) * 0.5 = 15.
    TweenManager::Main().Tick(0.25f);
    EXPECT_NEAR(value, 15, 1e-4);
    EXPECT_EQ(completions, 0);
    TweenManager::Main().Tick(0.3f);  // overshooting the duration still lands on the end
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_EQ(completions, 1);
    // A further second of ticks shows that completion does not fire again and the finished tween
    // has left the manager.
    Run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenManager::Main().ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndItsLeftoverCounts) {
    Tweens owner;
    float value = 0;
    int steps = 0;
    owner.Value(0, 1, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++steps; });
    // Still inside the 0.5 s delay, so neither the setter nor OnUpdate may run.
    TweenManager::Main().Tick(0.4f);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(steps, 0);
    TweenManager::Main().Tick(0.2f);  // 0.1 s past the delay
    EXPECT_NEAR(value, 0.1f, 1e-4);
    EXPECT_EQ(steps, 1);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    Tweens owner;
    float a = 0, b = 0;
    bool aDone = false, bDone = false;
    Tween ta = owner.Value(0, 8, 1, [&](float v) { a = v; }).OnComplete([&] { aDone = true; });
    Tween tb = owner.Value(0, 8, 1, [&](float v) { b = v; }).OnComplete([&] { bDone = true; });
    TweenManager::Main().Tick(0.1f);
    // Taken after one tick, so a later change can only come from the killed tween still running.
    float aBefore = a;
    ta.Kill(false);
    tb.Kill(true);
    Run(2);
    EXPECT_EQ(a, aBefore);
    EXPECT_FALSE(aDone);
    EXPECT_FLOAT_EQ(b, 8);
    EXPECT_TRUE(bDone);
    EXPECT_FALSE(ta.IsActive());
}

TEST_F(TweenTest, DisposedOwnerStopsItsTweensAndLeavesOthers) {
    float kept = 0, dropped = 0;
    Tweens survivor;
    survivor.Value(0, 1, 1, [&](float v) { kept = v; });
    {
        Tweens doomed;
        doomed.Value(0, 1, 1, [&](float v) { dropped = v; });
        TweenManager::Main().Tick(0.1f);
    }
    // The variable outlives its owner, so a stray write after disposal would show here.
    float atDisposal = dropped;
    Run(2);
    EXPECT_EQ(dropped, atDisposal);
    EXPECT_FLOAT_EQ(kept, 1);
}

TEST_F(TweenTest, NodeAnimationsDieWithTheNode) {
    auto node = std::make_unique<UINode>("Card");
    node->DoMove({100, 0}, 1);
    node->DoFade(0, 1);
    EXPECT_EQ(TweenManager::Main().ActiveCount(), 2u);
    node.reset();
    Run(1);  // would write into freed memory if the tweens outlived the node
    EXPECT_EQ(TweenManager::Main().ActiveCount(), 0u);
}

TEST_F(TweenTest, ShakeIsRepeatableAndReturnsToRest) {
    // Each call shakes a new node from the same rest position. Forty ticks of 1/60 s last about
    // 0.67 s, past the 0.5 s shake, so the last sample is taken after it ended.
    auto sample = [](std::vector<ZQ::Platform::Vec2>& out) {
        UINode node("N");
        node.position = {50, 60};
        node.DoShake(0.5f, 20, 10);
        for (int i = 0; i < 40; ++i) {
            TweenManager::Main().Tick(1.0f / 60);
            out.push_back(node.position);
        }
    };
    std::vector<Vec2> first, second;
    sample(first);
    sample(second);
    ASSERT_EQ(first.size(), second.size());
    float furthest = 0;
    for (std::size_t i = 0; i < first.size(); ++i) furthest = std::max(furthest, (first[i] - Vec2{50, 60}).Length());
    EXPECT_GT(furthest, 5.0f) << "it did shake";
    EXPECT_LE(furthest, 20.01f) << "never beyond the strength";
    EXPECT_EQ(first.back(), (Vec2{50, 60})) << "ends at rest";
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "frame " << i;
}

// Routines stop with their owner: a disposed owner's pause never calls back.
TEST(RoutineOwnerTest, DisposedOwnerNeverCallsBack) {
    ZQ::Core::Scheduler::Main().Reset();
    bool called = false, otherCalled = false;
    ZQ::Core::Routines other;
    other.Delay(0.5f, [&] { otherCalled = true; });
    {
        ZQ::Core::Routines owner;
        owner.Delay(0.5f, [&] { called = true; });
    }
    // The other owner's equal delay proves that 0.5 s did pass, so the silence of the first is not
    // just a wait still pending.
    ZQ::Core::Scheduler::Main().RunUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(otherCalled);
}

}  // namespace
