/*
 * Runs coroutines as timed routines on a scheduler that belongs to one thread. Start runs a
 * routine at once up to its first wait; the awaiter notes in the RoutineTask what it waits for,
 * and a later Tick moves the clocks and resumes the tasks that are due. Stopping a routine
 * destroys its frame, or marks it for destruction if it is running at that moment. Finished tasks
 * stay in the list until no loop is walking it, then Cleanup compacts it. Routines ties a group of
 * routines to one owner, so they end together.
 */
#include "core/routines.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "core/log.h"

namespace ZQ::Core {

// The numbers matter: await_suspend casts the awaiter's kind straight to this type.
enum class WaitKind { Ready = -1, Seconds = 0, RealSeconds = 1, Frame = 2, Until = 3 };

struct RoutineTask {
    RoutineId id = 0;
    std::uint64_t owner = 0;
    Routine::Handle handle;
    WaitKind wait = WaitKind::Ready;
    // Measured on the scaled clock for Seconds and on the real clock for RealSeconds.
    double wakeTime = 0;
    std::uint64_t frameQueued = 0;
    std::function<bool()> condition;
    // True while the coroutine is executing, when its frame must not be destroyed.
    bool running = false;
    // A stop was asked for; a running routine is finished only once it suspends or returns.
    bool cancelled = false;
    // The frame is gone and the task only waits for Cleanup.
    bool finished = false;
};

namespace {
// The scheduler now resuming a routine on this thread, or null outside Resume.
thread_local Scheduler* tCurrentScheduler = nullptr;
}

namespace {

constexpr std::size_t FRAME_GRAIN = 64;
constexpr std::size_t FRAME_CLASSES = 16;  // pooled frames up to 1 KiB

// Set once this thread's pool is gone: a scheduler that ends after it (they end in the reverse of
// the order they were first used) frees its routines' frames straight to the heap.
thread_local bool tPoolGone = false;

// Free frames by size class; they are kept for reuse until the thread ends.
struct FramePool {
    std::vector<void*> free[FRAME_CLASSES];
    ~FramePool() {
        tPoolGone = true;
        for (auto& list : free) {
            for (void* p : list) ::operator delete(p);
        }
    }
};

FramePool& Pool() {
    static thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole grains: a 100-byte frame gives (100 + 63) / 64 = class 2, a 128-byte
    // block. Delete computes the same class from the same size, so a reused block is always large
    // enough.
    const std::size_t cls = (size + FRAME_GRAIN - 1) / FRAME_GRAIN;
    // The flag is tested before Pool() is called, since the pool must not be touched after its
    // destructor has run.
    if (cls >= FRAME_CLASSES || tPoolGone) return ::operator new(size);
    auto& list = Pool().free[cls];
    if (list.empty()) return ::operator new(cls * FRAME_GRAIN);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t cls = (size + FRAME_GRAIN - 1) / FRAME_GRAIN;
    if (cls >= FRAME_CLASSES || tPoolGone) return ::operator delete(frame);
    Pool().free[cls].push_back(frame);
}

// Swallowing the exception lets the coroutine reach its end, so Resume finishes it like any other
// and the remaining routines carry on.
void Routine::promise_type::unhandled_exception() {
    Log::Error("A timed routine stopped on an exception");
}

// Records the wait and leaves the coroutine suspended, which hands control back to Resume. The
// clocks read are those of the scheduler running the routine, with this thread's Main() as the
// fallback.
void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<promise_type> h) {
    RoutineTask* task = h.promise().task;
    Scheduler& s = tCurrentScheduler ? *tCurrentScheduler : Scheduler::Main();
    task->wait = static_cast<WaitKind>(kind);
    task->frameQueued = s.FrameCount();
    if (task->wait == WaitKind::Seconds) task->wakeTime = s.Time() + amount;
    if (task->wait == WaitKind::RealSeconds) task->wakeTime = s.RealTime() + amount;
    task->condition = std::move(condition);
}

Scheduler& Scheduler::Main() {
    static thread_local Scheduler scheduler;
    return scheduler;
}

std::size_t Scheduler::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_tasks.begin(), _tasks.end(),
                                                  [](auto& t) { return !t->cancelled && !t->finished; }));
}

RoutineId Scheduler::Start(std::uint64_t owner, Routine routine) {
    std::unique_ptr<RoutineTask> task;
    if (_spare.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        // Reuses a finished task; it is reset to defaults so that no old flag or condition carries
        // over.
        task = std::move(_spare.back());
        _spare.pop_back();
        *task = RoutineTask{};
    }
    task->id = ++_nextId;
    task->owner = owner;
    // From here the task owns the coroutine frame, and Finish or the scheduler's destructor
    // destroys it.
    task->handle = routine.Release();
    // Must be set before Resume, because await_suspend finds its task through the promise.
    task->handle.promise().task = task.get();
    RoutineTask* raw = task.get();
    _tasks.push_back(std::move(task));
    Resume(raw);
    return raw->id;
}

void Scheduler::Finish(RoutineTask* task) {
    if (task->finished) return;
    // Set before the frame is destroyed: destructors of the routine's locals may call back into
    // the scheduler, and a second Finish must do nothing.
    task->finished = true;
    ++_finishedWaiting;
    if (task->handle) {
        task->handle.destroy();
        task->handle = nullptr;
    }
    Cleanup();
}

// Does nothing while any loop or routine is active, since those rely on positions in _tasks.
// Otherwise it closes the gaps and keeps the start order: A, finished B, C becomes A, C. Up to 64
// finished tasks are kept for reuse.
void Scheduler::Cleanup() {
    if (_ticking > 0 || _finishedWaiting == 0) return;
    _finishedWaiting = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        if (_tasks[i]->finished && !_tasks[i]->running) {
            if (_spare.size() < 64) _spare.push_back(std::move(_tasks[i]));
        } else {
            if (kept != i) _tasks[kept] = std::move(_tasks[i]);
            ++kept;
        }
    }
    _tasks.resize(kept);
}

void Scheduler::Resume(RoutineTask* task) {
    // Restored afterwards, because a routine may start another one and so nest Resume calls.
    Scheduler* previous = tCurrentScheduler;
    tCurrentScheduler = this;
    task->running = true;
    task->wait = WaitKind::Ready;
    ++_resumes;
    ++_ticking;  // the task stays put while its routine runs, whatever the routine stops or starts
    task->handle.resume();
    --_ticking;
    task->running = false;
    tCurrentScheduler = previous;
    // Covers a routine that stopped itself or its owner while running: Cancel only set the flag,
    // and the frame can be destroyed now that it is suspended.
    if (task->cancelled || task->handle.done()) Finish(task);
}

void Scheduler::Cancel(RoutineTask* task) {
    task->cancelled = true;
    if (!task->running) Finish(task);
}

void Scheduler::Stop(RoutineId id) {
    // Holds back Cleanup while the loop runs, so destroying one task does not shift the others
    // under the index.
    ++_ticking;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        if (_tasks[i]->id == id && !_tasks[i]->finished) Cancel(_tasks[i].get());
    }
    --_ticking;
    Cleanup();
}

void Scheduler::StopOwner(std::uint64_t owner) {
    ++_ticking;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        if (_tasks[i]->owner == owner && !_tasks[i]->finished) Cancel(_tasks[i].get());
    }
    --_ticking;
    Cleanup();
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(_tasks.begin(), _tasks.end(),
                       [&](auto& t) { return t->id == id && !t->cancelled && !t->finished; });
}

// The small slack absorbs rounding in the summed clocks. A frame wait queued at frame 5 is due at
// frame 6, and an Until wait with no condition is due at once.
bool Scheduler::IsDue(const RoutineTask& task) const {
    switch (task.wait) {
        case WaitKind::Ready: return true;
        case WaitKind::Seconds: return _time >= task.wakeTime - 1e-9;
        case WaitKind::RealSeconds: return _realTime >= task.wakeTime - 1e-9;
        case WaitKind::Frame: return _frames > task.frameQueued;
        case WaitKind::Until: return !task.condition || task.condition();
    }
    return true;
}

// The time scale slows or speeds only the scaled clock. A negative realDt means that real time
// moved by dt.
void Scheduler::Tick(float dt, float realDt) {
    if (dt < 0) dt = 0;
    _time += static_cast<double>(dt) * _timeScale;
    _realTime += realDt < 0 ? dt : realDt;
    ++_frames;
    ++_ticking;
    // Routines started during this tick sit past `n` and wait for the next one.
    const std::size_t n = _tasks.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask* task = _tasks[i].get();
        // An earlier routine in this same pass may have stopped this one, so the flags are checked
        // just before it is resumed.
        if (task->cancelled || task->finished || task->running) continue;
        if (IsDue(*task)) Resume(task);
    }
    --_ticking;
    Cleanup();
}

// Ticks by the shortest time after which some routine may be due, and returns false when none is
// left. Frame and condition waits have no known time, so they count as one frameStep.
bool Scheduler::AdvanceToNext(float frameStep) {
    double step = std::numeric_limits<double>::infinity();
    bool any = false;
    for (auto& t : _tasks) {
        if (t->cancelled || t->finished) continue;
        any = true;
        switch (t->wait) {
            case WaitKind::Seconds:
                // Converts scaled time left into unscaled time: 2 seconds left at scale 0.5 needs
                // a step of 4. At scale 0 the wait cannot come nearer, so a plain frame step is
                // used.
                step = std::min(step, _timeScale > 0 ? (t->wakeTime - _time) / _timeScale : double(frameStep));
                break;
            case WaitKind::RealSeconds: step = std::min(step, t->wakeTime - _realTime); break;
            default: step = std::min(step, double(frameStep)); break;
        }
    }
    if (!any) return false;
    if (step < 0) step = 0;
    Tick(static_cast<float>(step));
    return true;
}

// Returns the steps taken; maxSteps bounds routines that never end.
int Scheduler::RunUntilIdle(int maxSteps, float frameStep) {
    int steps = 0;
    while (steps < maxSteps && AdvanceToNext(frameStep)) ++steps;
    return steps;
}

void Scheduler::Advance(float seconds, float frameStep) {
    double end = _time + seconds;
    while (_time < end - 1e-9) {
        // The last step is cut to land on the end: at scale 1, 1.0 second in steps of 0.3 ticks
        // 0.3, 0.3, 0.3 and 0.1.
        double step = std::min<double>(frameStep, end - _time);
        Tick(static_cast<float>(step));
    }
}

Scheduler::~Scheduler() {
    _lifetime.reset();  // owners see it gone from here on
    for (auto& task : _tasks) {
        if (task->handle) task->handle.destroy();
        task->handle = nullptr;
    }
}

// Stops every routine, but the clocks, frame count and id counter carry on.
void Scheduler::Reset() {
    ++_ticking;
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        if (!_tasks[i]->finished) Cancel(_tasks[i].get());
    }
    --_ticking;
    Cleanup();
}

namespace {
// Atomic because each thread has its own scheduler and may create owners at the same time. The
// first owner gets 1.
std::atomic<std::uint64_t> gNextOwner{0};

// The arguments are taken by value so that they live in the coroutine frame; a reference could
// dangle by the time the wait ends.
Routine DelayRoutine(float seconds, std::function<void()> fn) {
    co_await WaitSeconds{seconds};
    fn();
}

Routine NextFrameRoutine(std::function<void()> fn) {
    co_await WaitFrame{};
    fn();
}
}  // namespace

// Binds to the scheduler of the constructing thread, so the object should be used on that thread.
// The lifetime handle lets it outlive that scheduler.
Routines::Routines() : _ownerId(++gNextOwner), _scheduler(&Scheduler::Main()), _schedulerLifetime(_scheduler->_lifetime) {}
Routines::~Routines() { StopAll(); }

RoutineId Routines::Start(Routine routine) {
    if (SchedulerGone()) return 0;
    return _scheduler->Start(_ownerId, std::move(routine));
}
RoutineId Routines::Delay(float seconds, std::function<void()> fn) { return Start(DelayRoutine(seconds, std::move(fn))); }
RoutineId Routines::NextFrame(std::function<void()> fn) { return Start(NextFrameRoutine(std::move(fn))); }
void Routines::Stop(RoutineId id) {
    if (!SchedulerGone()) _scheduler->Stop(id);
}
void Routines::StopAll() {
    if (!SchedulerGone()) _scheduler->StopOwner(_ownerId);
}
bool Routines::IsRunning(RoutineId id) const { return !SchedulerGone() && _scheduler->IsRunning(id); }

}  // namespace ZQ::Core
