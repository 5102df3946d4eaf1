#include "table/ui_game_player_table_card.h"

#include "engine/feedback.h"
#include "table/card_pictures.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
// Drops the hidden children left by earlier cards; only called outside animation steps.
void DropHidden(UINode* parent, const std::string& name) {
    std::vector<UINode*> gone;
    for (const auto& child : parent->Children())
        if (!child->visible && (name.empty() || child->Name() == name)) gone.push_back(child.get());
    for (UINode* n : gone) parent->RemoveChild(n);
}
}  // namespace

UIGamePlayerTableCard::UIGamePlayerTableCard(std::string name, UINode* frontLayer) : UINode(std::move(name)), _frontLayer(frontLayer) {
    size = Layout::TABLE_CARD;
}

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
    _currCardImg = _currCardObj->Add<UIImage>("Picture", isHided ? CardBackPicture() : CardPicture(card));
    _currCardImg->Stretch();
    _currCardObj->alpha = 1;
}

void UIGamePlayerTableCard::AddCard(const Card& card, bool isHided, std::function<void()> callbackAfterAnimate) {
    AddCard(card, isHided);
    Feedback::PlaySound("card_hit");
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
    auto* dust = Add<UIImage>("Dust");
    dust->order = -1;
    dust->size = {Layout::TABLE_CARD.x * 1.3f, Layout::TABLE_CARD.y * 1.2f};
    dust->tint = Color::Rgb(0xfff3c4, 150);
    dust->cornerRadius = 40;
    dust->DoScale({1.35f, 1.35f}, DUST_TIME);
    dust->DoFade(0, DUST_TIME).OnComplete([dust] { dust->visible = false; });
}

void UIGamePlayerTableCard::RemoveCard(Vec2 target) {
    if (!_currCardObj) return;
    UINode* card = _currCardObj;
    _scaleTween.Kill();
    _rotationTween.Kill();
    card->DoMove(target - position, CLEAR_TIME).SetEase(Ease::InOutQuad);
    card->DoScale({1, 1}, 0.25f);
    card->DoRotate(0, 0.25f);
    card->DoFade(0, CLEAR_TIME).OnComplete([this, card] {
        if (_currCardObj == card) RemoveCard();
    });
}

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
    DropHidden(_frontLayer, "HandOf11Group");
    _currCardsGroup = _frontLayer->Add<UIGamePlayerCardsPanel>("HandOf11Group", 3, Layout::HAND11_CARD, Layout::HAND11_CARD.x + 8);
    _currCardsGroup->position = position + groupOffset;
    _currCardsGroup->SetAnchors(anchorMin, anchorMax);
    _currCardsGroup->NewTurn();
    for (const Card& c : cards) _currCardsGroup->AddCard(c, true);
    _currCardsGroup->FadeInCards(nullptr);
}

void UIGamePlayerTableCard::RemoveCardGroup(bool immediately) {
    if (!_currCardsGroup) return;
    UIGamePlayerCardsPanel* group = _currCardsGroup;
    _currCardsGroup = nullptr;
    group->FadeOutCards([group] { group->visible = false; }, immediately);
}

}  // namespace ZQ::Table
