// The vira: the card turned up after the deal, lying half out from under the deck. It slides out
// to the left when shown and back under the deck when the turn ends.
#pragma once

#include "engine/card.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UIDeckViraCard : public Platform::UINode {
public:
    static constexpr float DEFAULT_ANIMATE_TIME = 0.35f;

    explicit UIDeckViraCard(std::string name);

    void ShowCard(const Card& card, bool snap);
    void HideCard(bool snap);
    float AnimateTime() const { return _animateTime; }
    Platform::UIImage* Picture() const { return _viraImg; }
    bool Shown() const { return _viraImg->visible; }

    float _animateTime = DEFAULT_ANIMATE_TIME;

private:
    Platform::UIImage* _viraImg;
    Platform::Vec2 _startAnchoredPos;
    Platform::Tween _slide;
};

}  // namespace ZQ::Table
