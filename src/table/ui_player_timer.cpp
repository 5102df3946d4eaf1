/*
 * Counts elapsed time against a total and shows the remaining fraction as the scale and colour of
 * a round image. Initialize arms the countdown and stores the callback, and Step moves it on. The
 * first Step that finds the total already exceeded disarms the timer and fires the callback.
 * PauseTimer keeps the callback for a later resume, while StopTimer and Hide drop it uncalled.
 */
#include "table/ui_player_timer.h"

#include <algorithm>

#include "core/log.h"
#include "core/redraw.h"
#include "core/routines.h"

namespace ZQ::Table {

using namespace Platform;

UIPlayerTimer::UIPlayerTimer(std::string name) : UINode(std::move(name)) {
    size = {170, 170};
    _filledImage = Add<UIImage>("Fill");
    _filledImage->Stretch();
    _filledImage->cornerRadius = 85;
    visible = false;
}

// Two linear blends meet at yellow: 0.25 is halfway from red to yellow, (241, 136, 53).
Color UIPlayerTimer::GradientAt(float fill) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    auto mix = [](std::uint8_t a, std::uint8_t b, float t) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    const Color red = Color::Rgb(0xe53935), yellow = Color::Rgb(0xfdd835), green = Color::Rgb(0x43a047);
    if (fill < 0.5f) return {mix(red.r, yellow.r, fill * 2), mix(red.g, yellow.g, fill * 2), mix(red.b, yellow.b, fill * 2), 255};
    const float t = (fill - 0.5f) * 2;
    return {mix(yellow.r, green.r, t), mix(yellow.g, green.g, t), mix(yellow.b, green.b, t), 255};
}

void UIPlayerTimer::SetRing(float outer, float inner) {
    size = {outer, outer};
    _filledImage->cornerRadius = outer / 2;
    _emptyScale = outer > 0 ? std::clamp(inner / outer, 0.0f, 1.0f) : 0.3f;
}

void UIPlayerTimer::Initialize(float totalMoveTime, std::function<void()> callbackEndTime) {
    Initialize(0, totalMoveTime, std::move(callbackEndTime));
}

void UIPlayerTimer::Initialize(float elapsedTime, float totalMoveTime, std::function<void()> callbackEndTime) {
    visible = true;
    // The ring starts full even when elapsedTime is above zero; the first Step puts in the real
    // fraction.
    _fill = 1;
    _filledImage->tint = GradientAt(1);
    _filledImage->scale = {1, 1};
    onTimeReached = std::move(callbackEndTime);
    _elapsedTime = elapsedTime;
    _totalTime = totalMoveTime;
    _runTimer = true;
}

void UIPlayerTimer::Step(float dt) {
    // A total of zero or less never fires the callback, and the division below never sees it.
    if (!_runTimer || _totalTime <= 0) return;
    if (_totalTime >= _elapsedTime) {
        _elapsedTime += dt;
        _fill = std::max(0.0f, (_totalTime - _elapsedTime) / _totalTime);
        _filledImage->tint = GradientAt(_fill);
        // With _emptyScale 0.3 and half the time left, the scale is 0.3 + 0.7 * 0.5 = 0.65.
        const float ring = _emptyScale + (1 - _emptyScale) * _fill;
        _filledImage->scale = {ring, ring};
        Core::Redraw::Request();
        return;
    }
    _fill = 0;
    Core::Log::Info("Call Timeout Method");
    // The callback is moved out before it runs, so it can call Initialize again without its new
    // callback being cleared here.
    auto once = std::move(onTimeReached);
    onTimeReached = nullptr;
    _runTimer = false;
    if (once) once();
}

void UIPlayerTimer::Update(float dt) { Step(dt * Core::Scheduler::Main().TimeScale()); }

void UIPlayerTimer::StopTimer() {
    onTimeReached = nullptr;
    _runTimer = false;
}

void UIPlayerTimer::Hide() {
    StopTimer();
    visible = false;
}

}  // namespace ZQ::Table
