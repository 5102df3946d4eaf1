// The signal side menu of the online table: a button opens a menu of signals sliding in from the
// right over a blocker; choosing one starts the signal mini-game, whose result the game controller
// sends to the other players.
#pragma once

#include <functional>

#include "engine/player_action.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UISignalsMinigame;

class UIGameEmoji : public Platform::UINode {
public:
    UIGameEmoji(std::string name, UISignalsMinigame* minigame);

    void ClickEmoji() { ShowMenu(); }
    void ShowMenu();
    void HideMenu();
    void SignalClicked(Signals signal);
    void OnSignalResult(const SignalsMinigame& result);
    bool MenuOpen() const { return _uiBloker->visible; }

    float _sideMenuTweenTime = 0.25f;

private:
    Platform::UIImage* _sideMenu;
    Platform::UIButton* _uiBloker;
    UISignalsMinigame* _minigame;
    Platform::Tween _slide;
    float _rectStartPosition = 0;
};

}  // namespace ZQ::Table
