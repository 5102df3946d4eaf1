// A seat's move timer (online seats): a ring that empties as the seat's time runs out, green to
// red, and calls its one-shot callback once when the time is up.
#pragma once

#include <functional>

#include "platform/ui_image.h"

namespace ZQ::Table {

class UIPlayerTimer : public Platform::UINode {
public:
    explicit UIPlayerTimer(std::string name);

    // The ring's outer size and the size of what it surrounds: it thins from the outer edge to the
    // inner one as the time runs out.
    void SetRing(float outer, float inner);
    void Initialize(float totalMoveTime, std::function<void()> callbackEndTime);
    void Initialize(float elapsedTime, float totalMoveTime, std::function<void()> callbackEndTime);
    void PauseTimer() { _runTimer = false; }
    void ResumeTimer() { _runTimer = true; }
    void StopTimer();
    void Hide();
    // One frame of the countdown (the tree calls it while the timer is shown).
    void Step(float dt);
    // On the game's clock, as the seat's own countdown is (faster when the game runs faster).
    void Update(float dt) override;

    float ElapsedTime() const { return _elapsedTime; }
    float Fill() const { return _fill; }
    bool Running() const { return _runTimer; }
    // The ring's colour at a remaining fraction: green when full, through yellow, red when empty.
    static Platform::Color GradientAt(float fill);

private:
    Platform::UIImage* _filledImage;
    bool _runTimer = false;
    float _elapsedTime = 0, _totalTime = 0, _fill = 1;
    float _emptyScale = 0.3f;
    std::function<void()> onTimeReached;
};

}  // namespace ZQ::Table
