#include "core/routines.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "core/log.h"

namespace ZQ::Core {

enum class WaitKind { Ready = -1, Seconds = 0, RealSeconds = 1, Frame = 2, Until = 3 };

struct RoutineTask {
    RoutineId id = 0;
    std::uint64_t owner = 0;
    Routine::Handle handle;
    WaitKind wait = WaitKind::Ready;
    double wakeTime = 0;
    std::uint64_t frameQueued = 0;
    std::function<bool()> condition;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

namespace {
thread_local Scheduler* tCurrentScheduler = nullptr;
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("A timed routine stopped on an exception");
}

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
    auto task = std::make_shared<RoutineTask>();
    task->id = ++_nextId;
    task->owner = owner;
    task->handle = routine.Release();
    task->handle.promise().task = task.get();
    _tasks.push_back(task);
    Resume(task);
    return task->id;
}

void Scheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
    if (task->finished) return;
    task->finished = true;
    if (task->handle) {
        task->handle.destroy();
        task->handle = nullptr;
    }
    auto it = std::find(_tasks.begin(), _tasks.end(), task);
    if (it != _tasks.end()) _tasks.erase(it);
}

void Scheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    Scheduler* previous = tCurrentScheduler;
    tCurrentScheduler = this;
    task->running = true;
    task->wait = WaitKind::Ready;
    task->handle.resume();
    task->running = false;
    tCurrentScheduler = previous;
    if (task->cancelled || task->handle.done()) Finish(task);
}

void Scheduler::Stop(RoutineId id) {
    for (auto& t : std::vector(_tasks)) {
        if (t->id != id) continue;
        t->cancelled = true;
        if (!t->running) Finish(t);
    }
}

void Scheduler::StopOwner(std::uint64_t owner) {
    for (auto& t : std::vector(_tasks)) {
        if (t->owner != owner) continue;
        t->cancelled = true;
        if (!t->running) Finish(t);
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(_tasks.begin(), _tasks.end(),
                       [&](auto& t) { return t->id == id && !t->cancelled && !t->finished; });
}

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

void Scheduler::Tick(float dt, float realDt) {
    if (dt < 0) dt = 0;
    _time += static_cast<double>(dt) * _timeScale;
    _realTime += realDt < 0 ? dt : realDt;
    ++_frames;
    for (auto& task : std::vector(_tasks)) {
        if (task->cancelled || task->finished || task->running) continue;
        if (IsDue(*task)) Resume(task);
    }
}

bool Scheduler::AdvanceToNext(float frameStep) {
    double step = std::numeric_limits<double>::infinity();
    bool any = false;
    for (auto& t : _tasks) {
        if (t->cancelled || t->finished) continue;
        any = true;
        switch (t->wait) {
            case WaitKind::Seconds:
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

int Scheduler::RunUntilIdle(int maxSteps, float frameStep) {
    int steps = 0;
    while (steps < maxSteps && AdvanceToNext(frameStep)) ++steps;
    return steps;
}

void Scheduler::Advance(float seconds, float frameStep) {
    double end = _time + seconds;
    while (_time < end - 1e-9) {
        double step = std::min<double>(frameStep, end - _time);
        Tick(static_cast<float>(step));
    }
}

void Scheduler::Reset() {
    for (auto& t : std::vector(_tasks)) {
        t->cancelled = true;
        if (!t->running) Finish(t);
    }
}

namespace {
std::atomic<std::uint64_t> gNextOwner{0};

Routine DelayRoutine(float seconds, std::function<void()> fn) {
    co_await WaitSeconds{seconds};
    fn();
}

Routine NextFrameRoutine(std::function<void()> fn) {
    co_await WaitFrame{};
    fn();
}
}  // namespace

Routines::Routines() : _ownerId(++gNextOwner), _scheduler(&Scheduler::Main()) {}
Routines::~Routines() { StopAll(); }

RoutineId Routines::Start(Routine routine) { return _scheduler->Start(_ownerId, std::move(routine)); }
RoutineId Routines::Delay(float seconds, std::function<void()> fn) { return Start(DelayRoutine(seconds, std::move(fn))); }
RoutineId Routines::NextFrame(std::function<void()> fn) { return Start(NextFrameRoutine(std::move(fn))); }
void Routines::Stop(RoutineId id) { _scheduler->Stop(id); }
void Routines::StopAll() { _scheduler->StopOwner(_ownerId); }
bool Routines::IsRunning(RoutineId id) const { return _scheduler->IsRunning(id); }

}  // namespace ZQ::Core
