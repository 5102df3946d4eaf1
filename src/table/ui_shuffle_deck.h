// The deck on the table, drawn as a small pile of card backs, and its shuffle: half the pile slides
// out, both halves tilt apart, then the cards fall back interleaved one by one, each with a sound.
// Times are in seconds; distances are for a 1080 x 1920 screen and follow the screen's size.
#pragma once

#include <functional>
#include <vector>

#include "core/routines.h"
#include "platform/easing.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UIShuffleDeck : public Platform::UINode {
public:
    static constexpr int PILE = 6;

    explicit UIShuffleDeck(std::string name);

    void Setup(float screenWidth, float screenHeight);
    void Shuffle(std::function<void()> callback);
    bool IsShuffling() const { return _shuffling; }

    Platform::Ease _firstMoveEasing = Platform::Ease::OutQuad;
    float _firstMoveAnimTime = 0.18f;
    Platform::Vec2 _firstMoveDistance{120, 0};
    Platform::Ease _secondMoveEasing = Platform::Ease::InOutQuad;
    float _secondMoveAnimTime = 0.2f;
    Platform::Vec2 _secondMoveDistance{70, -20};
    float _secondMoveRotation = 12;  // degrees in the screen's plane
    Platform::Ease _thirdMoveEasing = Platform::Ease::OutQuad;
    float _thirdMoveAnimTime = 0.16f;

private:
    Core::Routine RunShuffle();
    void SplitGroups();

    bool _initialized = false;
    bool _split = false;
    bool _shuffling = false;
    float _screenMultiplierX = 1, _screenMultiplierY = 1;
    std::vector<Platform::UIImage*> _deckCards, _deckCardsA, _deckCardsB;
    std::vector<Platform::Vec2> _deckCardsStartPosition, _deckCardsAStartPos, _deckCardsBStartPos;
    std::function<void()> CallbackEndShuffle;
    Core::Routines _routines;
};

}  // namespace ZQ::Table
