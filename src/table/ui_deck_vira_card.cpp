/*
 * Slides the vira's picture between its resting place and one further left. ShowCard and HideCard
 * both kill the running slide first, so two never move the picture at once and an interrupted hide
 * cannot blank a card just shown.
 */
#include "table/ui_deck_vira_card.h"

#include "table/card_pictures.h"
#include "table/table_layout.h"

namespace ZQ::Table {

using namespace Platform;

UIDeckViraCard::UIDeckViraCard(std::string name) : UINode(std::move(name)) {
    size = Layout::DECK_CARD;
    _viraImg = Add<UIImage>("Vira");
    _viraImg->size = Layout::DECK_CARD;
    _viraImg->visible = false;
    // Already a little out from under the pile, so the slide leaves half of its face showing.
    _viraImg->position = {Layout::VIRA_START_X, 0};
    _startAnchoredPos = _viraImg->position;
}

void UIDeckViraCard::ShowCard(const Card& card, bool snap) {
    _slide.Kill();
    _viraImg->SetPicture(CardPicture(card));
    _viraImg->position = _startAnchoredPos;
    _viraImg->visible = true;
    // Slides from x = -65 to -65 - 50 = -115; OutBack runs slightly past that and settles.
    const Vec2 target = _startAnchoredPos + Vec2{-Layout::VIRA_SHIFT, 0};
    if (snap) {
        _viraImg->position = target;
        return;
    }
    _slide = _viraImg->DoMove(target, _animateTime).SetEase(Ease::OutBack);
}

void UIDeckViraCard::HideCard(bool snap) {
    _slide.Kill();
    if (snap) {
        _viraImg->position = _startAnchoredPos;
        _viraImg->visible = false;
        return;
    }
    UIImage* img = _viraImg;
    // The picture stays visible until it is back at rest.
    _slide = _viraImg->DoMove(_startAnchoredPos, _animateTime).OnComplete([img] { img->visible = false; });
}

}  // namespace ZQ::Table
