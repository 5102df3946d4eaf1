/*
 * Animates a pile of card images through a three-stage shuffle. The first Shuffle call divides the
 * pile into groups A and B and records the resting positions, and later calls put the cards back
 * there before starting over. RunShuffle is a coroutine that starts tweens, waits out their time
 * and finally calls the stored callback. Setup belongs before the first Shuffle, since it scales
 * the distances that the coroutine reads.
 */
#include "table/ui_shuffle_deck.h"

#include "engine/feedback.h"
#include "table/card_pictures.h"
#include "table/table_layout.h"

namespace ZQ::Table {

using namespace Platform;

UIShuffleDeck::UIShuffleDeck(std::string name) : UINode(std::move(name)) {
    size = Layout::DECK_CARD;
    for (int i = 0; i < PILE; ++i) {
        auto* card = Add<UIImage>("Card" + std::to_string(i), CardBackPicture());
        card->size = Layout::DECK_CARD;
        card->position = {-1.5f * i, -2.5f * i};  // a little pile, the top card last
        _deckCards.push_back(card);
    }
}

void UIShuffleDeck::Setup(float screenWidth, float screenHeight) {
    // The distances are scaled in place, so a second pass would scale them twice: at half the
    // design width 120 becomes 60, and would then become 30.
    if (_initialized) return;
    _initialized = true;
    _screenMultiplierX = screenWidth / Layout::DESIGN_WIDTH;
    _screenMultiplierY = screenHeight / Layout::DESIGN_HEIGHT;
    _firstMoveDistance = {_firstMoveDistance.x * _screenMultiplierX, _firstMoveDistance.y * _screenMultiplierY};
    _secondMoveDistance = {_secondMoveDistance.x * _screenMultiplierX, _secondMoveDistance.y * _screenMultiplierY};
}

void UIShuffleDeck::SplitGroups() {
    for (std::size_t i = 0; i < _deckCards.size(); ++i) {
        UIImage* card = _deckCards[i];
        // Odd indices go to B, and so does the last card. Six cards give A = 0, 2, 4 and B = 1, 3,
        // 5; five would give A = 0, 2 and B = 1, 3, 4.
        const bool toB = (i % 2 == 1) || i + 1 == _deckCards.size();
        (toB ? _deckCardsB : _deckCardsA).push_back(card);
        (toB ? _deckCardsBStartPos : _deckCardsAStartPos).push_back(card->position);
        _deckCardsStartPosition.push_back(card->position);
    }
    _split = true;
}

void UIShuffleDeck::Shuffle(std::function<void()> callback) {
    CallbackEndShuffle = std::move(callback);
    if (!_split) {
        SplitGroups();
    } else {
        // A shuffle may be cut short by a new one, so tweens are stopped and the cards squared up
        // first. The interrupted shuffle's callback has already been replaced and is not called.
        for (std::size_t i = 0; i < _deckCards.size(); ++i) {
            _deckCards[i]->Animations().KillAll();
            _deckCards[i]->position = _deckCardsStartPosition[i];
            _deckCards[i]->rotation = 0;
        }
    }
    _routines.StopAll();
    _shuffling = true;
    _routines.Start(RunShuffle());
}

Core::Routine UIShuffleDeck::RunShuffle() {
    for (std::size_t i = 0; i < _deckCardsB.size(); ++i)
        _deckCardsB[i]->DoMove(_deckCardsBStartPos[i] + _firstMoveDistance, _firstMoveAnimTime).SetEase(_firstMoveEasing);
    co_await Core::WaitSeconds{_firstMoveAnimTime};
    const Vec2 d = _secondMoveDistance;
    for (std::size_t i = 0; i < _deckCardsA.size(); ++i) {
        _deckCardsA[i]->DoMove(_deckCardsAStartPos[i] + Vec2{-d.x, d.y}, _secondMoveAnimTime).SetEase(_secondMoveEasing);
        _deckCardsA[i]->DoRotate(-_secondMoveRotation, _secondMoveAnimTime).SetEase(_secondMoveEasing);
    }
    for (std::size_t i = 0; i < _deckCardsB.size(); ++i) {
        // Targets are measured from the resting place, not from where the first move ended, so B
        // comes back from 120 to 70 as it tilts.
        _deckCardsB[i]->DoMove(_deckCardsBStartPos[i] + d, _secondMoveAnimTime).SetEase(_secondMoveEasing);
        _deckCardsB[i]->DoRotate(_secondMoveRotation, _secondMoveAnimTime).SetEase(_secondMoveEasing);
    }
    co_await Core::WaitSeconds{_secondMoveAnimTime};
    const std::size_t n = std::max(_deckCardsA.size(), _deckCardsB.size());
    // Taking one card from A and then one from B restores the order 0, 1, 2, 3, 4, 5, with a new
    // card starting every 0.16 * 0.25 = 0.04 s.
    for (std::size_t i = 0; i < n; ++i) {
        for (int group = 0; group < 2; ++group) {
            auto& cards = group == 0 ? _deckCardsA : _deckCardsB;
            auto& starts = group == 0 ? _deckCardsAStartPos : _deckCardsBStartPos;
            // The groups differ in size when the pile is odd; the shorter one is passed over
            // without a sound or a wait.
            if (i >= cards.size()) continue;
            cards[i]->DoMove(starts[i], _thirdMoveAnimTime).SetEase(_thirdMoveEasing);
            cards[i]->DoRotate(0, _thirdMoveAnimTime).SetEase(_thirdMoveEasing);
            Feedback::PlaySound("send_card");
            co_await Core::WaitSeconds{_thirdMoveAnimTime * 0.25f};
        }
    }
    co_await Core::WaitSeconds{_thirdMoveAnimTime * 0.25f};
    // Cleared before the call, so IsShuffling is already false inside the callback.
    _shuffling = false;
    auto done = std::move(CallbackEndShuffle);
    CallbackEndShuffle = nullptr;
    if (done) done();
}

}  // namespace ZQ::Table
