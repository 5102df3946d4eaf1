#include "ui/ui_popup.h"

namespace ZQ::UI {

using Platform::Vec2;

UIPopup::UIPopup(std::string name, EnableType type, SlideDirection direction)
    : UINode(std::move(name)), _myEnableType(type), _mySlideDirection(direction) {}

void UIPopup::Show() {
    visible = true;
    // Showing again cancels a hide under way, and what was to follow it.
    _hiding = false;
    _hideCallbacks.clear();
    _fadeTween.Kill();
    switch (_myEnableType) {
        case EnableType::Fade: DoFadeIn(); break;
        case EnableType::Slide:
            alpha = 1;
            DoSlideIn();
            break;
        case EnableType::SlideWithFade: DoSlideIn(); break;
    }
}

void UIPopup::DoFadeIn() {
    alpha = 0;
    _fadeTween = DoFade(1, FADE_IN_TIME);
}

void UIPopup::DoSlideIn() {
    const Vec2 s = RectSize();
    switch (_mySlideDirection) {
        case SlideDirection::Left: position = {-s.x, 0}, _rectStartPosition = position.x; break;
        case SlideDirection::Right: position = {s.x, 0}, _rectStartPosition = position.x; break;
        case SlideDirection::Up: position = {0, s.y}, _rectStartPosition = position.y; break;
        case SlideDirection::Down: position = {0, -s.y}, _rectStartPosition = position.y; break;
        case SlideDirection::None: break;
    }
    if (_sideMenuTween.IsActive()) return;
    _sideMenuTween = DoMove({0, 0}, _sideMenuTweenTime).SetEase(Platform::Ease::OutCubic);
    if (_myEnableType == EnableType::SlideWithFade) _sideMenuTween.OnUpdate([this] { SlideFadeUpdate(); });
    _sideMenuTween.OnComplete([this] { _sideMenuTween = {}; });
}

void UIPopup::SlideFadeUpdate() {
    // The horizontal position drives the fade whatever the direction, as the popups were tuned.
    if (_rectStartPosition == 0) return;
    alpha = 0.5f * (1 - position.x / _rectStartPosition);
}

void UIPopup::Hide() { Hide(nullptr); }

void UIPopup::Hide(std::function<void()> callbackComplete) {
    if (callbackComplete) _hideCallbacks.push_back(std::move(callbackComplete));
    // A second hide during the fade joins the first: restarting it would lose the first's callback.
    if (_hiding) return;
    _hiding = true;
    _fadeTween.Kill();
    _fadeTween = DoFade(0, FADE_OUT_TIME).OnComplete([this] {
        _hiding = false;
        auto callbacks = std::move(_hideCallbacks);
        _hideCallbacks.clear();
        OnCompleteHide();
        for (auto& callback : callbacks) callback();
    });
}

void UIPopup::OnCompleteHide() { visible = false; }

}  // namespace ZQ::UI
