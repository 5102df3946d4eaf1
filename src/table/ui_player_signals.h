// A seat's partner-signal widget: a figure over the seat's avatar that performs a signal (a suit, a
// card, yes or no) as the picture of its gesture, in a halo for the signaller's partners; slow and clear for
// the partners when it was well performed and fast for the opponents; and an idle glance every 10
// to 30 seconds that never interrupts a signal.
#pragma once

#include <string>

#include "engine/player_action.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UIPlayerSignals : public Platform::UINode {
public:
    static constexpr float IDLE_MIN = 10, IDLE_MAX = 30;
    // A gesture at speed 1, from the figure popping up to its fading away.
    static constexpr float GESTURE_TIME = 1.8f;

    explicit UIPlayerSignals(std::string name);

    void PlaySignalAnimation(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam);
    void PlaySignalAnimation(const std::string& trigger, SignalMinigameResult result, bool isLocalPlayerTeam);
    static float AnimationSpeed(SignalMinigameResult result, bool isLocalPlayerTeam);
    void ResetIdleAnim();
    // The figure's diameter (the avatar's it stands over); the partners' halo is a little larger.
    void SetFigureSize(float diameter);
    void Step(float dt);
    void Update(float dt) override { Step(dt); }

    static const char* TriggerName(Signals signal);
    // The picture of a trigger's gesture ("Signals/Hearts", "Signals/Idle").
    static std::string PicturePath(const std::string& trigger);
    // The localisation key of the signal's word (empty for no signal).
    static const char* TextKey(Signals signal);
    float NextIdle() const { return _nextIdleAnim; }
    const std::string& LastTrigger() const { return _lastTrigger; }
    float Speed() const { return _speed; }
    Platform::UIImage* Bubble() const { return _bubble; }
    Platform::UIImage* Figure() const { return _animator; }

private:
    void AnimateBubble(SignalMinigameResult result);

    Platform::UIImage* _animator;
    Platform::UIImage* _bubble;
    double _clock = 0;
    float _nextIdleAnim = -1;
    std::string _lastTrigger;
    float _speed = 1;
};

}  // namespace ZQ::Table
