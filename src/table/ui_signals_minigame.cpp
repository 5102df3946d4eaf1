/*
 * Runs one round of a timing game: Initialize arms it, Update moves its clock, and a tap freezes
 * the spot and judges its scale. A tapped round shows its result for two seconds and then hands
 * the record to the callback; a round that runs out is cancelled and its callback dropped unheard.
 * Both deadlines are times on a clock that advances only in Update, and _executeTimer tells
 * whether a tap still counts.
 */
#include "table/ui_signals_minigame.h"

#include <cmath>
#include <cstdio>

#include "core/log.h"
#include "table/table_texts.h"
#include "table/ui_player_signals.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
const char* ResultName(SignalMinigameResult r) {
    switch (r) {
        case SignalMinigameResult::Excelent: return "excelent";
        case SignalMinigameResult::Good: return "good";
        case SignalMinigameResult::Bad: return "bad";
        case SignalMinigameResult::None: break;
    }
    return "none";
}

// At scale 1 the colour is 229, 57, 53; at 0.3, where the shrinking ends, t is 0.7 and it is about
// 115, 129, 65. The clamp keeps each channel within a byte.
Color SpotColor(float scale) {
    // Green when the spot is small (a good stop), red when it is still large.
    const float t = std::clamp(1 - scale, 0.0f, 1.0f);
    return {static_cast<std::uint8_t>(229 - 162 * t), static_cast<std::uint8_t>(57 + 103 * t), static_cast<std::uint8_t>(53 + 18 * t), 255};
}
}  // namespace

// Over the table, which stays in sight under a light shade: the gesture to make (its picture and
// its name), the shrinking spot to stop, the seconds left, and the result once tapped.
UISignalsMinigame::UISignalsMinigame(std::string name) : UINode(std::move(name)) {
    Stretch();
    auto* dim = Add<UIImage>("Dim");
    dim->Stretch();
    dim->tint = Color::Rgb(0x000000, 110);
    _timerText = Add<UIText>("Timer");
    _timerText->size = {300, 80};
    _timerText->position = {0, -600};
    _timerText->fontSize = 56;
    _timerText->bold = true;
    _signalIcon = Add<UIImage>("Icon");
    _signalIcon->size = {260, 260};
    _signalIcon->position = {0, -410};
    _signalName = Add<UIText>("Name");
    _signalName->size = {700, 80};
    _signalName->position = {0, -235};
    _signalName->fontSize = 52;
    _signalName->bold = true;
    _signalName->wrap = false;
    _sweetspot = Add<UIImage>("Sweetspot");
    _sweetspot->size = {420, 420};
    _sweetspot->position = {0, 40};
    _sweetspot->cornerRadius = 210;
    auto* plate = Add<UIImage>("ResultPlate");
    plate->size = {760, 120};
    plate->position = {0, 360};
    plate->cornerRadius = 60;
    plate->tint = Color::Rgb(0x0b1f14, 225);
    plate->visible = false;
    // The text is the plate's child: other methods show and hide the plate through Parent().
    _resultText = plate->Add<UIText>("Result");
    _resultText->Stretch(10);
    _resultText->fontSize = 64;
    _resultText->bold = true;
    _tapArea = Add<UIButton>("Tap", "");
    _tapArea->Stretch();
    // Only a place to tap: it draws nothing, before the tap or after it.
    _tapArea->normalColor = _tapArea->pressedColor = _tapArea->disabledColor = Color::Rgb(0, 0);
    _tapArea->OnClick.Add([this] { SetResult(); });
    visible = false;
}

// Time below zero counts as zero, and a half goes to the even second: 2.5 gives 0:02 and 3.5 gives
// 0:04. Nothing carries into minutes, so 75 gives 0:75.
std::string UISignalsMinigame::TimerText(float secondsLeft) {
    const int whole = static_cast<int>(std::nearbyint(std::max(0.0f, secondsLeft)));  // halves to even
    char buf[16];
    std::snprintf(buf, sizeof buf, "0:%02d", whole);
    return buf;
}

// Each finished shrink starts the next from full size, so the spot jumps from 0.3 back to 1 until
// the tween is killed. The kill at the top keeps a second Initialize from leaving two tweens on
// the spot.
void UISignalsMinigame::StartShrink() {
    _shrink.Kill();
    _sweetspot->scale = {1, 1};
    _shrink = _sweetspot->DoScale({0.3f, 0.3f}, _tweenDuration).SetEase(Ease::InOutSine).OnComplete([this] { StartShrink(); });
}

void UISignalsMinigame::Initialize(Signals signal, std::function<void(const SignalsMinigame&)> callbackResult) {
    visible = true;
    MinigameCompletedCallback = std::move(callbackResult);
    _signalsMinigame = SignalsMinigame(signal, SignalMinigameResult::None);
    _signalIcon->SetPicture(UIPlayerSignals::PicturePath(UIPlayerSignals::TriggerName(signal)));
    _signalName->SetText(Txt(UIPlayerSignals::TextKey(signal)));
    StartShrink();
    _resultText->Parent()->visible = false;
    _timerText->SetText(TimerText(static_cast<float>(_totalTimeAvailable)));
    _endTimer = _clock + _totalTimeAvailable;
    _executeTimer = true;
    // Drops a finish still pending from an earlier round, which would otherwise hide this one and
    // report it early.
    _finishAt = -1;
    _tapArea->interactable = true;
}

void UISignalsMinigame::StopMinigame() {
    _executeTimer = false;
    _shrink.Kill();
}

void UISignalsMinigame::CancelMinigame() {
    StopMinigame();
    visible = false;
    MinigameCompletedCallback = nullptr;
}

void UISignalsMinigame::SetResult() {
    if (!_executeTimer) return;
    StopMinigame();
    _tapArea->interactable = false;
    _resultText->Parent()->visible = true;
    // Read after the tween is killed, so the judged size is the one the spot stopped at.
    _signalsMinigame.result = SignalsMinigame::CalculateResult(SweetspotScale());
    _resultText->SetText(Txt(std::string("txt_minigame_signals_result_") + ResultName(_signalsMinigame.result)));
    _resultText->color = _sweetspot->tint;
    _resultText->alpha = 0;
    _resultText->DoFade(1, 1);
    _finishAt = _clock + 2;
}

void UISignalsMinigame::FinishMinigame() {
    Core::Log::Info("Finished");
    visible = false;
    // The callback is moved out and cleared before the call, so it can start a new round with
    // Initialize without that round's callback being wiped. It gets a reference to the member,
    // which such a call would overwrite.
    auto done = std::move(MinigameCompletedCallback);
    MinigameCompletedCallback = nullptr;
    if (done) done(_signalsMinigame);
}

void UISignalsMinigame::Update(float dt) {
    _clock += dt;
    if (_executeTimer) {
        if (_clock >= _endTimer) CancelMinigame();
        else _timerText->SetText(TimerText(static_cast<float>(_endTimer - _clock)));
    }
    if (_finishAt >= 0 && _clock >= _finishAt) {
        _finishAt = -1;
        FinishMinigame();
    }
    _sweetspot->tint = SpotColor(SweetspotScale());
}

}  // namespace ZQ::Table
