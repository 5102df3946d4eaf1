/*
 * Shows the card a seat has played and runs its landing, victory and clearing animations, plus the
 * card group on the front layer. Each played card is a fresh child node; clearing only hides it,
 * and the next AddCard drops the hidden nodes, so that no node is destroyed inside its own
 * animation step. _scaleTween and _rotationTween hold the running effect so that clearing can stop
 * it. Callers that pass a callback get it at once when there is nothing to animate.
 */
#include "table/ui_game_player_table_card.h"

#include <cmath>

#include "engine/feedback.h"
#include "table/card_pictures.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
// Drops the hidden children left by earlier cards; only called outside animation steps.
void DropHidden(UINode* parent, const std::string& name) {
    // Gathered first and removed afterwards, since removing a child would change the list being
    // walked. An empty name matches every hidden child.
    std::vector<UINode*> gone;
    for (const auto& child : parent->Children())
        if (!child->visible && (name.empty() || child->Name() == name)) gone.push_back(child.get());
    for (UINode* n : gone) parent->RemoveChild(n);
}
}  // namespace

UIGamePlayerTableCard::UIGamePlayerTableCard(std::string name, UINode* frontLayer) : UINode(std::move(name)), _frontLayer(frontLayer) {
    size = Layout::TABLE_CARD;
}

// RemoveCard must come before DropHidden: it hides the old card and its dust, which makes them
// ready to be dropped.
void UIGamePlayerTableCard::AddCard(const Card& card, bool isHided) {
    RemoveCard();
    DropHidden(this, {});
    _currentCard = card;
    _cardIsHidden = isHided;
    _manilhaEffect = false;
    _currCardObj = Add<UINode>("Card");
    _currCardObj->size = Layout::TABLE_CARD;
    auto* shadow = _currCardObj->Add<UIImage>("Shadow");
    shadow->Stretch();
    shadow->position = {6, 8};
    shadow->tint = Color::Rgb(0x000000, 90);
    shadow->cornerRadius = 14;
    // Only the picture hides a face-down card; _currentCard still holds the real one, so readers
    // must check IsHidden() too.
    _currCardImg = _currCardObj->Add<UIImage>("Picture", isHided ? CardBackPicture() : CardPicture(card));
    _currCardImg->Stretch();
    _currCardObj->alpha = 1;
}

void UIGamePlayerTableCard::AddCard(const Card& card, bool isHided, std::function<void()> callbackAfterAnimate) {
    AddCard(card, isHided);
    Feedback::PlaySound("card_hit");
    // Without a manilhaAnimationOn function the animation counts as on; without isManilha no card
    // gets the effect.
    const bool animate = manilhaAnimationOn ? manilhaAnimationOn() : true;
    // A card played face down keeps its secret: it never shows the manilha effect.
    if (animate && !isHided && isManilha && isManilha(card)) {
        PlayManilhaEffect(std::move(callbackAfterAnimate));
        return;
    }
    if (callbackAfterAnimate) callbackAfterAnimate();
}

void UIGamePlayerTableCard::PlayManilhaEffect(std::function<void()> callbackAfterAnimate) {
    _manilhaEffect = true;
    UINode* card = _currCardObj;
    card->rotation = MANILHA_TILT;
    card->scale = {MANILHA_SCALE, MANILHA_SCALE};
    _rotationTween = card->DoRotate(0, MANILHA_SETTLE_TIME).SetDelay(MANILHA_DELAY);
    _scaleTween = card->DoScale({MANILHA_SETTLE_SCALE, MANILHA_SETTLE_SCALE}, MANILHA_SETTLE_TIME)
                      .SetDelay(MANILHA_DELAY)
                      .OnComplete([this, card, callbackAfterAnimate] {
                          // This scales to the size the card already has, so it serves as a timer.
                          // Keeping it in _scaleTween lets RemoveCard stop the wait as well.
                          _scaleTween = card->DoScale({MANILHA_SETTLE_SCALE, MANILHA_SETTLE_SCALE}, MANILHA_DELAY).OnComplete([this, card, callbackAfterAnimate] {
                              card->scale = {1, 1};
                              SpawnDust();
                              Feedback::PlaySound("manilha_card_hit");
                              Feedback::Vibrate(VibrationCue::Pop);
                              if (shaker) shaker->Shake(0.15f, 8, 20, callbackAfterAnimate);
                              else if (callbackAfterAnimate) callbackAfterAnimate();
                          });
                      });
}

void UIGamePlayerTableCard::SpawnDust() {
    // A burst of round puffs from under the card's edge, each thrown outwards as it swells and
    // fades, the same every time: the card slamming the felt.
    auto* dust = Add<UINode>("Dust");
    dust->order = -1;
    dust->size = Layout::TABLE_CARD;
    const Vec2 half = Layout::TABLE_CARD * 0.5f;
    for (int k = 0; k < DUST_PUFFS; ++k) {
        // Even steps of 36 degrees, shifted by 0, 17 or 34 so the ring looks uneven: puff 1 goes
        // to 53 degrees, puff 2 to 106, puff 3 to 108.
        const float angle = (360.0f / DUST_PUFFS * k + 17.0f * (k % 3)) * 3.14159265f / 180.0f;
        const Vec2 out{std::cos(angle), std::sin(angle)};
        // Sizes run through 46, 88, 74 and 60 and then repeat.
        const float size = 46.0f + 14.0f * static_cast<float>((k * 7) % 4);
        auto* puff = dust->Add<UIImage>("Puff");
        puff->size = {size, size};
        puff->cornerRadius = size / 2;
        puff->tint = Color::Rgb(k % 2 ? 0xf5e6c8 : 0xe8d5ae, 190);
        puff->position = {out.x * half.x * 0.85f, out.y * half.y * 0.85f};
        const float throwDistance = 60.0f + 12.0f * static_cast<float>(k % 3);
        puff->DoMove(puff->position + out * throwDistance, DUST_TIME).SetEase(Ease::OutQuad);
        puff->DoScale({1.7f, 1.7f}, DUST_TIME).SetEase(Ease::OutQuad);
        puff->DoFade(0, DUST_TIME).SetEase(Ease::InQuad);
    }
    // The animated value is unused; it only times the hiding of the whole burst, whose node is
    // dropped by a later AddCard.
    dust->Animations().Value(0, 1, DUST_TIME, [](float) {}).OnComplete([dust] { dust->visible = false; });
}

void UIGamePlayerTableCard::RemoveCard(Vec2 target) {
    if (!_currCardObj) return;
    UINode* card = _currCardObj;
    _scaleTween.Kill();
    _rotationTween.Kill();
    // The target is in the same space as this node's position, while the card moves relative to
    // this node: from (100, 50) to a target of (100, -400) it moves to (0, -450).
    card->DoMove(target - position, CLEAR_TIME).SetEase(Ease::InOutQuad);
    card->DoScale({1, 1}, 0.25f);
    card->DoRotate(0, 0.25f);
    card->DoFade(0, CLEAR_TIME).OnComplete([this, card] {
        // A new card may have landed during the flight, and the end of the old one's fade must not
        // clear it.
        if (_currCardObj == card) RemoveCard();
    });
}

// _manilhaEffect is left as it is, so ManilhaEffectPlayed() still answers for the last card until
// the next one is added.
void UIGamePlayerTableCard::RemoveCard() {
    _scaleTween.Kill();
    _rotationTween.Kill();
    for (const auto& child : Children()) child->visible = false;  // dust and any card left over
    if (_currCardObj) _currCardObj->visible = false;
    // Nodes are dropped when the next card lands or the turn is cleared, never inside their own
    // animation step.
    _currCardObj = nullptr;
    _currCardImg = nullptr;
    _currentCard = Card();
    _cardIsHidden = false;
    // Undoes the raised order that the victory animation sets.
    order = 0;
}

void UIGamePlayerTableCard::PlayVictoryCardAnimation(std::function<void()> callback) {
    if (!_currCardObj) {
        if (callback) callback();
        return;
    }
    order = 10;  // in front of the other table cards
    _currCardObj->DoRotate(10, VICTORY_TIME);
    _scaleTween = _currCardObj->DoScale({1.2f, 1.2f}, VICTORY_TIME).OnComplete([callback] {
        if (callback) callback();
    });
}

void UIGamePlayerTableCard::AddCardGroup(const std::vector<Card>& cards) {
    RemoveCardGroup(true);
    // The front layer is shared with other nodes, so only hidden children with the group's name
    // are dropped.
    DropHidden(_frontLayer, "HandOf11Group");
    _currCardsGroup = _frontLayer->Add<UIGamePlayerCardsPanel>("HandOf11Group", 3, group.card, group.step);
    _currCardsGroup->position = group.center;
    _currCardsGroup->SetAnchors(anchorMin, anchorMax);
    _currCardsGroup->NewTurn();
    for (const Card& c : cards) _currCardsGroup->AddCard(c, true);
    _currCardsGroup->FadeInCards(nullptr);
}

void UIGamePlayerTableCard::RemoveCardGroup(bool immediately) {
    if (!_currCardsGroup) return;
    UIGamePlayerCardsPanel* group = _currCardsGroup;
    // Forgotten before the fade starts, so CardGroup() is null at once and a new group can be made
    // while the old one fades. The local pointer, which hides the layout member of the same name,
    // is what the callback uses.
    _currCardsGroup = nullptr;
    group->FadeOutCards([group] { group->visible = false; }, immediately);
}

}  // namespace ZQ::Table
