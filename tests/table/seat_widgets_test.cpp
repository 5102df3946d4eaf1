// The move timer, the signal figure's speeds and idle gestures, and the signal mini-game.
#include "table/ui_player_signals.h"
#include "table/ui_player_timer.h"
#include "table/ui_signals_minigame.h"
#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

TEST_F(TableTest, AMoveTimerStartedPartWayFiresOnceWhenTheRestRunsOut) {
    auto* timer = root.Add<UIPlayerTimer>("Timer");
    int fired = 0;
    // Four of the ten seconds are already used, so six are left. After 5.9 seconds Fill() is near
    // 0.1 / 10 = 0.01, because it gives the share of time left, not the share used.
    timer->Initialize(4, 10, [&fired] { ++fired; });
    Advance(5.9f);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(timer->Fill(), 0.1f / 10, 0.01f);
    Advance(0.3f);
    EXPECT_EQ(fired, 1);
    Advance(2);
    EXPECT_EQ(fired, 1);
    timer->Initialize(10, [&fired] { ++fired; });
    timer->PauseTimer();
    Advance(12);
    EXPECT_EQ(fired, 1) << "a paused timer does not run out";
    timer->StopTimer();
    timer->ResumeTimer();
    Advance(12);
    EXPECT_EQ(fired, 1) << "a stopped timer has no callback left";
}

TEST(SignalFigure, ASignalIsSlowForThePartnersWhenWellPerformed) {
    struct Case {
        SignalMinigameResult result;
        float partners, opponents;
    };
    // The better the performance, the slower the partners see the gesture (0.75) and the faster
    // the opponents do (2). A bad one turns this round, and None leaves both at normal speed.
    const Case cases[] = {{SignalMinigameResult::Excelent, 0.75f, 2}, {SignalMinigameResult::Good, 1, 1.5f}, {SignalMinigameResult::Bad, 1.5f, 1}, {SignalMinigameResult::None, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UIPlayerSignals::AnimationSpeed(c.result, true), c.partners);
        EXPECT_FLOAT_EQ(UIPlayerSignals::AnimationSpeed(c.result, false), c.opponents);
    }
}

// A signal is seen as the picture of its gesture for as long as the gesture lasts; the idle glance
// shows one too, and never cuts a signal short.
TEST_F(TableTest, AnIdleGestureNeverInterruptsASignal) {
    auto* figure = root.Add<UIPlayerSignals>("Signal");
    EXPECT_GE(figure->NextIdle(), UIPlayerSignals::IDLE_MIN);
    EXPECT_FALSE(figure->Figure()->visible);
    figure->PlaySignalAnimation(Signals::Hearts, SignalMinigameResult::Good, true);
    // -1 means no idle gesture is scheduled while the signal plays.
    EXPECT_EQ(figure->NextIdle(), -1);
    EXPECT_EQ(figure->LastTrigger(), "Hearts");
    EXPECT_TRUE(figure->Bubble()->visible);
    Advance(0.5f);
    EXPECT_EQ(figure->LastTrigger(), "Hearts");
    EXPECT_TRUE(figure->Figure()->visible);
    EXPECT_EQ(figure->Figure()->Picture(), "Signals/Hearts");
    EXPECT_GT(figure->Figure()->alpha, 0.9f);
    Advance(UIPlayerSignals::GESTURE_TIME);  // the gesture ended and restarted the schedule
    EXPECT_FALSE(figure->Figure()->visible);
    EXPECT_GE(figure->NextIdle(), UIPlayerSignals::GESTURE_TIME + UIPlayerSignals::IDLE_MIN - 0.05f);
    // Counted from the start of the signal, the waits add up to NextIdle() + 0.1 seconds: 0.5 and
    // GESTURE_TIME have passed already, so both are taken off. The extra 0.1 lands inside the
    // glance, before its picture goes away again.
    Advance(figure->NextIdle() - UIPlayerSignals::GESTURE_TIME - 0.5f + 0.1f);
    EXPECT_TRUE(figure->Figure()->visible) << "the idle glance is drawn";
    EXPECT_EQ(figure->Figure()->Picture(), "Signals/Idle");
}

TEST_F(TableTest, TheMiniGameTimesOutWithoutASignalOrScoresTheTap) {
    auto* game = root.Add<UISignalsMinigame>("Minigame");
    int results = 0;
    SignalsMinigame last;
    game->Initialize(Signals::Ace, [&](const SignalsMinigame& r) {
        ++results;
        last = r;
    });
    EXPECT_EQ(game->TimerLabel()->Text(), "0:10");
    Advance(10.2f);
    EXPECT_FALSE(game->visible);
    EXPECT_EQ(results, 0);
    // Both rounds count into the same `results`, so the final count of 1 also proves that the
    // timed-out round did not report late.
    game->Initialize(Signals::Two, [&](const SignalsMinigame& r) {
        ++results;
        last = r;
    });
    EXPECT_EQ(game->SignalPicture()->Picture(), "Signals/Two");
    Advance(0.3f);
    game->SetResult();
    EXPECT_EQ(last.result, SignalMinigameResult::None) << "the result goes out after a pause";
    Advance(0.5f);
    EXPECT_EQ(game->TapArea()->tint.a, 0) << "the result is shown over the table, not over a flat grey screen";
    // With the 0.5 above this makes 2.6 seconds since SetResult(), enough for the delayed
    // callback. The grade itself is left open; it only has to differ from None.
    Advance(2.1f);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(last.signal, Signals::Two);
    EXPECT_NE(last.result, SignalMinigameResult::None);
    // Halves go to the even second: 2.5 shows 2 but 3.5 shows 4. Rounding halves up would give
    // "0:03" for the first.
    EXPECT_EQ(UISignalsMinigame::TimerText(2.5f), "0:02");
    EXPECT_EQ(UISignalsMinigame::TimerText(3.5f), "0:04");
}

}  // namespace
}  // namespace ZQ::Table
