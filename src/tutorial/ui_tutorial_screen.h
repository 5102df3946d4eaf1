// One of the fifteen explanation screens of the tutorial: a panel with a title and a message, the
// skip control and, on the screens that wait for the player to read them, a continue control.
// The panel stands where it leaves the control it talks about in view.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "tutorial/tutorial_texts.h"

namespace ZQ::Tutorial {

class UITutorialScreen : public Platform::UINode {
public:
    static constexpr Platform::Vec2 PANEL_SIZE{960, 530};

    // `panelY` is the panel's centre on the 1920-high board.
    UITutorialScreen(int index, const StepText& text, GameMode form, bool hasContinue, float panelY);

    int Index() const { return _index; }
    Platform::UIButton* Continue() const { return _continue; }
    Platform::UIButton* Skip() const { return _skip; }
    Platform::UIText* Title() const { return _title; }
    Platform::UIText* Message() const { return _message; }
    // The message completed with the values of its {0}.
    void FormatMessage(const std::vector<std::string>& args);

private:
    int _index;
    std::string _messageKey;
    Platform::UIText* _title;
    Platform::UIText* _message;
    Platform::UIButton* _continue = nullptr;
    Platform::UIButton* _skip;
};

}  // namespace ZQ::Tutorial
