// The base of every popup: shown with a fade, a slide or both, hidden with a short fade, after
// which its object is hidden (derived popups may do more when the hide completes).
#pragma once

#include <functional>
#include <vector>

#include "platform/ui_node.h"

namespace ZQ::UI {

class UIPopup : public Platform::UINode {
public:
    enum class EnableType { Fade = 0, Slide = 1, SlideWithFade = 2 };
    enum class SlideDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    static constexpr float FADE_IN_TIME = 0.25f;
    static constexpr float FADE_OUT_TIME = 0.15f;

    explicit UIPopup(std::string name, EnableType type = EnableType::Fade, SlideDirection direction = SlideDirection::None);

    // Shows the popup and plays its enable animation.
    virtual void Show();
    virtual void Hide();
    virtual void Hide(std::function<void()> callbackComplete);
    void DoFadeIn();
    void DoSlideIn();
    void SlideFadeUpdate();
    virtual void OnCompleteHide();

    float _sideMenuTweenTime = 0.5f;
    bool IsHiding() const { return _hiding; }

protected:
    EnableType _myEnableType;
    SlideDirection _mySlideDirection;
    Platform::Tween _sideMenuTween;
    Platform::Tween _fadeTween;
    float _rectStartPosition = 0;

private:
    bool _hiding = false;
    std::vector<std::function<void()>> _hideCallbacks;
};

}  // namespace ZQ::UI
