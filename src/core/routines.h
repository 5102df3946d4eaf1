// Timed routines: the waits of the game flow (animations, pauses, bot thinking, countdowns) written
// as C++20 coroutines that `co_await` a wait. A Routines object owns the routines it starts and can
// stop them all; the frame loop advances every routine through Scheduler::Tick(dt). Tests and the
// simulator drive the scheduler on virtual time, jumping straight to the next wake-up, so a whole
// match of pauses takes no real time and is repeatable.
//
// Write a routine as a member or free function returning Routine, taking what it needs by value.
// Never make a capturing lambda a coroutine: its captures die with the lambda object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZQ::Core {

class Scheduler;
struct RoutineTask;

// What a routine may wait for.
struct WaitSeconds { float seconds; };        // game time (follows the time scale)
struct WaitRealSeconds { float seconds; };    // real time (ignores the time scale)
struct WaitFrame {};                          // until the next tick
struct WaitUntil { std::function<bool()> condition; };  // checked once per tick

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a per-thread pool: a match starts hundreds of short routines.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);

        struct Awaiter {
            int kind;
            double amount;
            std::function<bool()> condition;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h);
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w) { return {0, w.seconds, {}}; }
        Awaiter await_transform(WaitRealSeconds w) { return {1, w.seconds, {}}; }
        Awaiter await_transform(WaitFrame) { return {2, 0, {}}; }
        Awaiter await_transform(WaitUntil w) { return {3, 0, std::move(w.condition)}; }
    };

    using Handle = std::coroutine_handle<promise_type>;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle;
};

using RoutineId = std::uint64_t;

// The clock and the list of waiting routines. One per thread (Main()); the client's frame loop, a
// test or the simulator advances it.
class Scheduler {
public:
    static Scheduler& Main();
    Scheduler() = default;
    // Routines still waiting are dropped with it, unrun (a thread that ends with some waiting).
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Advances game time by dt × TimeScale and real time by realDt (dt when negative), then resumes
    // every routine whose wait is over.
    void Tick(float dt, float realDt = -1.0f);
    // Virtual time: jumps to the next moment something can happen (one frame step while any routine
    // waits a frame or a condition) and runs it. False when nothing is waiting.
    bool AdvanceToNext(float frameStep = 1.0f / 60.0f);
    // Advances on virtual time until no routine waits, or maxSteps steps. Returns the steps taken.
    int RunUntilIdle(int maxSteps = 1000000, float frameStep = 1.0f / 60.0f);
    // Advances on virtual time by exactly `seconds`, in steps no longer than frameStep.
    void Advance(float seconds, float frameStep = 1.0f / 60.0f);

    double Time() const { return _time; }
    double RealTime() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    std::size_t ActiveCount() const;
    std::uint64_t FrameCount() const { return _frames; }
    // How many times a routine has run a step: the frame loop redraws when a tick ran any.
    std::uint64_t ResumeCount() const { return _resumes; }

    // Drops every routine (between tests).
    void Reset();

private:
    friend class Routines;
    friend struct Routine::promise_type;
    RoutineId Start(std::uint64_t owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwner(std::uint64_t owner);
    bool IsRunning(RoutineId id) const;
    void Resume(RoutineTask* task);
    bool IsDue(const RoutineTask& task) const;
    void Finish(RoutineTask* task);
    void Cancel(RoutineTask* task);
    void Cleanup();

    // Tasks live behind pointers so a routine started while others run never moves them; finished
    // tasks are dropped only when no tick is walking the list.
    std::vector<std::unique_ptr<RoutineTask>> _tasks;
    std::vector<std::unique_ptr<RoutineTask>> _spare;  // finished tasks kept for reuse
    int _ticking = 0;
    int _finishedWaiting = 0;  // finished tasks not yet dropped
    double _time = 0;
    double _realTime = 0;
    float _timeScale = 1.0f;
    std::uint64_t _frames = 0;
    std::uint64_t _resumes = 0;
    RoutineId _nextId = 0;
    // Owners hold it weakly: a thread's scheduler goes at the thread's end, before the owners that
    // live in static storage (the main thread's at exit), which must not reach for it then.
    std::shared_ptr<bool> _lifetime = std::make_shared<bool>(true);
};

// The owner of a group of routines. Dispose (or destruction) stops every one of them. Once its
// thread's scheduler is gone (the thread ended, the program is exiting) it stops nothing and
// reports nothing running.
class Routines {
public:
    Routines();
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineId Start(Routine routine);
    // Calls fn after `seconds` of game time.
    RoutineId Delay(float seconds, std::function<void()> fn);
    // Calls fn on the next tick.
    RoutineId NextFrame(std::function<void()> fn);
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;

private:
    bool SchedulerGone() const { return _schedulerLifetime.expired(); }

    std::uint64_t _ownerId;
    Scheduler* _scheduler;
    std::weak_ptr<bool> _schedulerLifetime;
};

}  // namespace ZQ::Core
