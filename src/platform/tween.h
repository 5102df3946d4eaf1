// The animation of values: a tween moves a value from a start to an end over a duration with an
// easing curve, after an optional delay, calling per-step and completion callbacks. Tweens advance
// only through TweenManager::Tick(dt), which the frame loop calls with the frame's delta, so tests
// drive them on virtual time and get the same values every run. A Tweens object owns the tweens it
// starts: disposing it (or destroying it) stops them, so nothing animates a dead object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/easing.h"
#include "platform/geometry.h"

namespace ZQ::Platform {

struct TweenState;

// A handle on a running tween; empty handles are harmless.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // A slow decoration (a pulse): the frame loop may draw it at a lower rate than a movement.
    Tween& SetAmbient();
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Stops the tween. With complete, the value jumps to its end and the completion runs first.
    void Kill(bool complete = false);
    bool IsActive() const;
    // Raw progress 0..1 (before easing).
    float Progress() const;

private:
    std::shared_ptr<TweenState> _state;
};

class TweenManager {
public:
    static TweenManager& Main();

    // A tween of progress: apply(eased) is called each step with the eased 0..1 value.
    Tween Start(std::uint64_t owner, float duration, std::function<void(float)> apply);
    void Tick(float dt);
    void KillOwner(std::uint64_t owner, bool complete);
    std::size_t ActiveCount() const;
    // Active tweens that change something this frame and are not ambient (none still waiting out
    // its delay), and the ambient ones.
    std::size_t MovingCount() const;
    std::size_t AmbientCount() const;
    // Every tween runs this many times faster (1 normally; the offline table's fast play).
    void SetTimeScale(float scale) { _timeScale = scale > 0 ? scale : 1; }
    float TimeScale() const { return _timeScale; }
    void Reset();

private:
    std::vector<std::shared_ptr<TweenState>> _tweens;
    float _timeScale = 1;
};

class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    Tween Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    // Shakes an offset round zero: `vibrato` swings per second of the given strength, fading out,
    // each swing turned by up to 90 degrees from the opposite of the last; ends at exactly zero.
    Tween Shake(float duration, float strength, int vibrato, std::function<void(Vec2)> setter);
    void KillAll(bool complete = false);
    std::uint64_t Id() const { return _id; }

private:
    std::uint64_t _id;
};

}  // namespace ZQ::Platform
