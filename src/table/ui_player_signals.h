// A seat's partner-signal widget: a small figure that performs a signal (a suit, a card, yes or
// no) with a bubble, slow and clear for the signaller's partners when it was well performed and fast
// for the opponents, and an idle gesture every 10 to 30 seconds that never interrupts a signal.
#pragma once

#include <string>

#include "engine/player_action.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Table {

class UIPlayerSignals : public Platform::UINode {
public:
    static constexpr float IDLE_MIN = 10, IDLE_MAX = 30;

    explicit UIPlayerSignals(std::string name);

    void PlaySignalAnimation(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam);
    void PlaySignalAnimation(const std::string& trigger, SignalMinigameResult result, bool isLocalPlayerTeam);
    static float AnimationSpeed(SignalMinigameResult result, bool isLocalPlayerTeam);
    void ResetIdleAnim();
    void Step(float dt);
    void Update(float dt) override { Step(dt); }

    static const char* TriggerName(Signals signal);
    // The localisation key of the signal's word (empty for no signal).
    static const char* TextKey(Signals signal);
    float NextIdle() const { return _nextIdleAnim; }
    const std::string& LastTrigger() const { return _lastTrigger; }
    float Speed() const { return _speed; }
    Platform::UIImage* Bubble() const { return _bubble; }

private:
    void AnimateBubble(SignalMinigameResult result);

    Platform::UIText* _animator;
    Platform::UIImage* _bubble;
    double _clock = 0;
    float _nextIdleAnim = -1;
    std::string _lastTrigger;
    float _speed = 1;
};

}  // namespace ZQ::Table
