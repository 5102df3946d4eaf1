// The local player's action buttons as the seat's controller and the game controller use them: the
// move buttons (truco or the next step, and fold), the answers to a challenge, the hand-of-eleven
// answers, and hiding them (with an animation on screen; the callback runs at once when none show).
#pragma once

#include <functional>

namespace ZQ {

enum class ShownButtons { None, Move, TrucoAnswer, HandOf11Answer };

class IActionButtons {
public:
    virtual ~IActionButtons() = default;
    virtual void ShowMoveButtons(bool canAskTruco, int trucoPointIndex) = 0;
    virtual void ShowTrucoAnswerButtons(bool canRaise, int trucoPointIndex) = 0;
    virtual void ShowHandOf11Buttons() = 0;
    virtual void HideButtons(std::function<void()> onHidden) = 0;
    virtual ShownButtons Shown() const = 0;
};

// Remembers what a screen would show, so a test or a scripted player can see what is being asked.
class HeadlessActionButtons : public IActionButtons {
public:
    void ShowMoveButtons(bool canAskTruco, int index) override { Show(ShownButtons::Move, canAskTruco, index); }
    void ShowTrucoAnswerButtons(bool canRaise, int index) override { Show(ShownButtons::TrucoAnswer, canRaise, index); }
    void ShowHandOf11Buttons() override { Show(ShownButtons::HandOf11Answer, false, 0); }
    void HideButtons(std::function<void()> onHidden) override {
        _shown = ShownButtons::None;
        if (onHidden) onHidden();
    }
    ShownButtons Shown() const override { return _shown; }
    // Truco offered with the move buttons, or raise offered with the answers.
    bool Option() const { return _option; }
    int TrucoPointIndex() const { return _index; }

private:
    void Show(ShownButtons what, bool option, int index) {
        _shown = what;
        _option = option;
        _index = index;
    }
    ShownButtons _shown = ShownButtons::None;
    bool _option = false;
    int _index = 0;
};

}  // namespace ZQ
