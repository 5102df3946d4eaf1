/*
 * Shows a signal as a figure that pops up, holds and fades, with idle glances in between. Step
 * advances a private clock and starts a glance when its time has come; a real signal switches that
 * schedule off, and the end of its fade draws a new time. The mini-game's result and the team flag
 * together set the pace, and the halo runs only for partners.
 */
#include "table/ui_player_signals.h"

#include "core/random.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
// Of a gesture: the figure pops up, holds the gesture, then fades away.
constexpr float POP = 0.2f, FADE = 0.17f;
// The partners' halo behind the gesture.
constexpr Platform::Color HALO = Platform::Color::Rgb(0xffffff);
}

UIPlayerSignals::UIPlayerSignals(std::string name) : UINode(std::move(name)) {
    size = {120, 120};
    _bubble = Add<UIImage>("Bubble");
    _bubble->size = {150, 150};
    _bubble->cornerRadius = 75;
    _bubble->visible = false;
    _animator = Add<UIImage>("Figure");
    _animator->size = {120, 120};
    _animator->visible = false;
    ResetIdleAnim();
}

// The halo is 1.25 times the figure and its corner radius half of that, which keeps it a circle:
// 120 gives 150 and 75, the sizes the constructor sets.
void UIPlayerSignals::SetFigureSize(float diameter) {
    size = {diameter, diameter};
    _animator->size = size;
    _bubble->size = {diameter * 1.25f, diameter * 1.25f};
    _bubble->cornerRadius = diameter * 0.625f;
}

std::string UIPlayerSignals::PicturePath(const std::string& trigger) { return "Signals/" + trigger; }

// The name is both the trigger and the last part of the picture's path. None falls through to
// Idle, so playing it counts as a glance and leaves the idle schedule alone.
const char* UIPlayerSignals::TriggerName(Signals signal) {
    switch (signal) {
        case Signals::Clubs: return "Clubs";
        case Signals::Hearts: return "Hearts";
        case Signals::Spades: return "Spades";
        case Signals::Diamonds: return "Diamonds";
        case Signals::Three: return "Three";
        case Signals::Two: return "Two";
        case Signals::Ace: return "Ace";
        case Signals::Positive: return "Positive";
        case Signals::Negative: return "Negative";
        case Signals::None: break;
    }
    return "Idle";
}

const char* UIPlayerSignals::TextKey(Signals signal) {
    switch (signal) {
        case Signals::Clubs: return "txt_game_signal_Clubs";
        case Signals::Hearts: return "txt_game_signal_Hearts";
        case Signals::Spades: return "txt_game_signal_Spades";
        case Signals::Diamonds: return "txt_game_signal_Diamonds";
        case Signals::Three: return "txt_game_signal_Three";
        case Signals::Two: return "txt_game_signal_Two";
        case Signals::Ace: return "txt_game_signal_Ace";
        case Signals::Positive: return "txt_game_signal_Positive";
        case Signals::Negative: return "txt_game_signal_Negative";
        case Signals::None: break;
    }
    return "";
}

// The two sides run in opposite directions: an excellent signal lasts 1.8 / 0.75 = 2.4 s for
// partners but 0.9 s for opponents, a bad one 1.2 s against 1.8 s.
float UIPlayerSignals::AnimationSpeed(SignalMinigameResult result, bool isLocalPlayerTeam) {
    switch (result) {
        case SignalMinigameResult::Excelent: return isLocalPlayerTeam ? 0.75f : 2.0f;
        case SignalMinigameResult::Good: return isLocalPlayerTeam ? 1.0f : 1.5f;
        case SignalMinigameResult::Bad: return isLocalPlayerTeam ? 1.5f : 1.0f;
        case SignalMinigameResult::None: break;
    }
    return 1;
}

void UIPlayerSignals::ResetIdleAnim() { _nextIdleAnim = static_cast<float>(_clock) + Core::Random::Range(IDLE_MIN, IDLE_MAX); }

void UIPlayerSignals::Step(float dt) {
    _clock += dt;
    // -1 means a signal is under way and no glance is due. A glance plays as Good for the other
    // team: speed 1.5, so 1.2 s, and no halo.
    if (_nextIdleAnim > -1 && _clock > _nextIdleAnim) {
        PlaySignalAnimation(std::string("Idle"), SignalMinigameResult::Good, false);
        _nextIdleAnim = static_cast<float>(_clock) + Core::Random::Range(IDLE_MIN, IDLE_MAX);
    }
}

void UIPlayerSignals::PlaySignalAnimation(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam) {
    PlaySignalAnimation(std::string(TriggerName(signal)), result, isLocalPlayerTeam);
}

void UIPlayerSignals::PlaySignalAnimation(const std::string& trigger, SignalMinigameResult result, bool isLocalPlayerTeam) {
    const bool idle = trigger == "Idle";
    if (!idle) _nextIdleAnim = -1;  // until the gesture ends and restarts the schedule
    _lastTrigger = trigger;
    _speed = AnimationSpeed(result, isLocalPlayerTeam);
    UIImage* figure = _animator;
    figure->Animations().KillAll();
    figure->SetPicture(PicturePath(trigger));
    figure->visible = true;
    figure->alpha = 1;
    figure->scale = {0.6f, 0.6f};
    const float time = GESTURE_TIME / _speed;
    figure->DoScale({1, 1}, POP * time).SetEase(Ease::OutBack);
    // Delay and fade add up to the whole gesture: at speed 1 it waits 1.494 s and fades for 0.306
    // s. A glance leaves the schedule alone here, as Step has already set the next one.
    figure->DoFade(0, FADE * time).SetDelay((1 - FADE) * time).OnComplete([this, figure, idle] {
        figure->visible = false;
        figure->alpha = 1;
        if (!idle) ResetIdleAnim();
    });
    if (isLocalPlayerTeam) AnimateBubble(result);
}

void UIPlayerSignals::AnimateBubble(SignalMinigameResult result) {
    _bubble->Animations().KillAll();
    _bubble->visible = true;
    _bubble->scale = {0, 0};
    _bubble->alpha = 1;
    _bubble->tint = HALO;
    if (result == SignalMinigameResult::Bad) return;  // nothing visible
    const float to = result == SignalMinigameResult::Good ? 0.75f : 1.0f;
    UIImage* bubble = _bubble;
    _bubble->DoScale({to, to}, 0.75f).OnComplete([bubble] {
        bubble->DoFade(0, 0.5f).SetDelay(0.25f).OnComplete([bubble] {
            bubble->visible = false;
            bubble->alpha = 1;
            bubble->tint = HALO;
        });
    });
}

}  // namespace ZQ::Table
