/*
 * Tween handles and the manager's list share TweenState objects, so a handle stays valid after its
 * tween has ended and left the list. Tick spends the delay, adds the rest of the step to the
 * elapsed time, and passes the eased progress to apply, then runs the update and completion
 * callbacks. Tweens wraps setters into such apply functions and tags them with its id, which
 * KillOwner uses to find them. Callbacks may start or kill tweens, so the loops work on copies of
 * the list.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

namespace ZQ::Platform {

struct TweenState {
    std::uint64_t owner = 0;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    bool active = true;
    bool ambient = false;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // A duration of zero or less counts as complete, so the first tick past the delay applies the
    // end value.
    float Raw() const { return duration <= 0 ? 1.0f : std::min(1.0f, elapsed / duration); }
    void Finish() {
        // Cleared before the callback, so a Kill from inside it returns at once and the completion
        // cannot run twice.
        active = false;
        if (onComplete) {
            // Moved to a local, so the function being run stays alive even if it sets a new
            // OnComplete on its own tween.
            auto done = std::move(onComplete);
            done();
        }
    }
};

Tween& Tween::SetEase(Ease ease) {
    if (_state) _state->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (_state) _state->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetAmbient() {
    if (_state) _state->ambient = true;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (_state) _state->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (_state) _state->onComplete = std::move(fn);
    return *this;
}
void Tween::Kill(bool complete) {
    if (!_state || !_state->active) return;
    if (!complete) {
        _state->active = false;
        return;
    }
    // Makes Progress report 1 to whatever the callbacks ask; onUpdate is not called on this path.
    _state->elapsed = _state->duration;
    if (_state->apply) _state->apply(Evaluate(_state->ease, 1.0f));
    _state->Finish();
}
bool Tween::IsActive() const { return _state && _state->active; }
float Tween::Progress() const { return _state ? _state->Raw() : 0.0f; }

TweenManager& TweenManager::Main() {
    static TweenManager manager;
    return manager;
}

Tween TweenManager::Start(std::uint64_t owner, float duration, std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->owner = owner;
    s->duration = duration;
    s->apply = std::move(apply);
    _tweens.push_back(s);
    return Tween(s);
}

void TweenManager::Tick(float dt) {
    // Scaled once here, so delays shorten along with durations.
    dt *= _timeScale;
    // The copy also keeps the states alive and the iteration valid when a callback makes KillOwner
    // erase from _tweens.
    auto snapshot = _tweens;  // tweens started by a callback wait for the next tick
    for (auto& s : snapshot) {
        if (!s->active) continue;
        float step = dt;
        if (s->delay > 0) {
            s->delay -= step;
            if (s->delay > 0) continue;
            // Time beyond the delay is not lost: a delay of 0.1 with a step of 0.25 leaves 0.15
            // for the movement.
            step = -s->delay;
            s->delay = 0;
        }
        s->elapsed += step;
        float raw = s->Raw();
        if (s->apply) s->apply(Evaluate(s->ease, raw));
        // apply may have killed this tween, so active is tested again here and before Finish;
        // otherwise a killed tween would still report completion.
        if (s->onUpdate && s->active) s->onUpdate();
        if (raw >= 1.0f && s->active) s->Finish();
    }
    std::erase_if(_tweens, [](const auto& s) { return !s->active; });
}

void TweenManager::KillOwner(std::uint64_t owner, bool complete) {
    // Tweens that a completion starts for the same owner are not in this copy, so they survive the
    // call.
    auto snapshot = _tweens;
    for (auto& s : snapshot)
        if (s->owner == owner) Tween(s).Kill(complete);
    std::erase_if(_tweens, [](const auto& s) { return !s->active; });
}

std::size_t TweenManager::ActiveCount() const {
    return std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) { return s->active; });
}

std::size_t TweenManager::MovingCount() const {
    return std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) { return s->active && !s->ambient && s->delay <= 0; });
}

std::size_t TweenManager::AmbientCount() const {
    return std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) { return s->active && s->ambient; });
}

// Drops the tweens without applying end values or running completions.
void TweenManager::Reset() {
    _tweens.clear();
    _timeScale = 1;
}

namespace {
// Ids start at 1, so none equals the default owner 0 of a TweenState.
std::uint64_t NextOwnerId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Tweens::Tweens() : _id(NextOwnerId()) {}
// Ends without completions, so no callback runs into an object that is being torn down.
Tweens::~Tweens() { KillAll(false); }

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    // From 10 to 30, an eased progress of 0.25 sets 15. The setter is first called by a tick, not
    // here.
    return TweenManager::Main().Start(_id, duration, [=, setter = std::move(setter)](float t) { setter(from + (to - from) * t); });
}

Tween Tweens::Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    return TweenManager::Main().Start(_id, duration,
                                      [=, setter = std::move(setter)](float t) { setter(from + (to - from) * t); });
}

Tween Tweens::Shake(float duration, float strength, int vibrato, std::function<void(Vec2)> setter) {
    // A vibrato of 10 over 0.5 s gives 5 swings: four offsets between two zero points. A single
    // swing has no offsets and stays at zero.
    int swings = std::max(1, int(std::lround(vibrato * std::max(duration, 0.0f))));
    std::vector<Vec2> points{{0, 0}};
    std::uint32_t seed = 0x9e3779b9u;  // fixed: the same shake on every run and in every test
    float angle = 0;
    for (int k = 1; k < swings; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // The remainder is 0 to 180, so the turn lies between -90 and 90 degrees.
        float turn = ((seed >> 8) % 181u) - 90.0f;
        // In radians for the sine and cosine, and turned back into degrees below for the next
        // round: after 30 degrees, a turn of 20 points to 230.
        angle = (k == 1 ? turn : angle + 180.0f + turn) * 3.14159265f / 180.0f;
        // With strength 10 and 5 swings the offsets have lengths 8, 6, 4 and 2.
        float fade = strength * (1.0f - float(k) / swings);
        points.push_back({std::cos(angle) * fade, std::sin(angle) * fade});
        angle = angle * 180.0f / 3.14159265f;
    }
    points.push_back({0, 0});
    auto t = TweenManager::Main().Start(_id, duration, [points, setter = std::move(setter)](float p) {
        float pos = p * (points.size() - 1);
        // At progress 1 the position is the last point, which has no successor; the cap selects
        // the last segment with f = 1, so it ends on zero.
        std::size_t i = std::min(points.size() - 2, std::size_t(pos));
        float f = pos - i;
        setter(points[i] + (points[i + 1] - points[i]) * f);
    });
    // Gives each swing the same time; the default OutQuad would rush the first ones.
    t.SetEase(Ease::Linear);
    return t;
}

void Tweens::KillAll(bool complete) { TweenManager::Main().KillOwner(_id, complete); }

}  // namespace ZQ::Platform
