// The local player's signal mini-game, over the table: the signal's gesture with a shrinking sweet
// spot; a tap stops it and the smaller the spot, the better the signal is performed. Left alone for the whole time it
// closes without sending anything.
#pragma once

#include <functional>

#include "engine/player_action.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Table {

class UISignalsMinigame : public Platform::UINode {
public:
    explicit UISignalsMinigame(std::string name);

    void Initialize(Signals signal, std::function<void(const SignalsMinigame&)> callbackResult);
    void SetResult();
    void CancelMinigame();
    void StopMinigame();
    void FinishMinigame();
    void Update(float dt) override;

    // "0:" and the seconds with two digits.
    static std::string TimerText(float secondsLeft);
    float SweetspotScale() const { return _sweetspot->scale.x; }
    const SignalsMinigame& Record() const { return _signalsMinigame; }
    Platform::UIText* ResultText() const { return _resultText; }
    Platform::UIText* TimerLabel() const { return _timerText; }
    Platform::UIButton* TapArea() const { return _tapArea; }
    Platform::UIImage* SignalPicture() const { return _signalIcon; }

    float _tweenDuration = 1;
    int _totalTimeAvailable = 10;

private:
    void StartShrink();

    Platform::UIImage* _signalIcon;
    Platform::UIText* _signalName;
    Platform::UIImage* _sweetspot;
    Platform::UIText* _resultText;
    Platform::UIText* _timerText;
    Platform::UIButton* _tapArea;
    double _clock = 0, _endTimer = 0, _finishAt = -1;
    bool _executeTimer = false;
    Platform::Tween _shrink;
    SignalsMinigame _signalsMinigame;
    std::function<void(const SignalsMinigame&)> MinigameCompletedCallback;
};

}  // namespace ZQ::Table
