/*
 * Animates cards between the deck and the hand slots with short-lived images in the fly layer. A
 * finished flight only hides its image; the next NewFlyingCard, or StopFlights, removes it. A
 * dealt card joins the hand on landing, while a returned one leaves its slot before the flight
 * starts. Places and sizes pass through canvas units, since deck, slot and layer may be scaled
 * differently.
 */
#include "table/ui_card_distributor.h"

#include "engine/feedback.h"
#include "engine/player.h"
#include "platform/ui_image.h"
#include "table/card_pictures.h"
#include "table/table_layout.h"
#include "table/table_space.h"
#include "table/ui_game_player.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
// Flights are recognised by this name alone, so other nodes in the fly layer must not use it.
constexpr const char* FLYING = "FlyingCard";
}

UICardDistributor::UICardDistributor(std::string name, UINode* flyLayer) : UINode(std::move(name)), _flyLayer(flyLayer) {
    size = Layout::DECK_CARD;
}

int UICardDistributor::CardsInFlight() const {
    int n = 0;
    for (const auto& c : _flyLayer->Children()) n += (c->Name() == FLYING && c->visible) ? 1 : 0;
    return n;
}

// Collects first and removes afterwards, because removing a child would disturb the walk over
// Children().
void UICardDistributor::DropLanded() {
    std::vector<UINode*> gone;
    for (const auto& c : _flyLayer->Children())
        if (c->Name() == FLYING && !c->visible) gone.push_back(c.get());
    for (UINode* n : gone) _flyLayer->RemoveChild(n);
}

void UICardDistributor::StopFlights() {
    std::vector<UINode*> flying;
    for (const auto& c : _flyLayer->Children())
        if (c->Name() == FLYING) flying.push_back(c.get());
    // Stopped, a card never lands: nothing reaches a hand once the table has been rebuilt.
    for (UINode* n : flying) {
        n->Animations().KillAll();
        _flyLayer->RemoveChild(n);
    }
}

UINode* UICardDistributor::NewFlyingCard(const std::string& picture, Vec2 canvasAt, Vec2 cardSize) {
    DropLanded();
    auto* card = _flyLayer->Add<UIImage>(FLYING, picture);
    card->SetAnchors({0, 0}, {0, 0});
    const float layerScale = CanvasScale(*_flyLayer);
    // Turns canvas units into the layer's own: at a layer scale of 0.5, a width of 130 becomes
    // 260. A scale of 0 counts as 1 to avoid dividing by it.
    card->size = cardSize * (layerScale > 0 ? 1.0f / layerScale : 1.0f);
    card->position = TopLeftPosition(*_flyLayer, canvasAt);
    return card;
}

void UICardDistributor::GiveCard(int cardIndex, UIGamePlayerCard* slot, UIGamePlayer* p, bool showCard) {
    if (!slot || !p || !p->GetPlayer()) return;
    const auto& cards = p->GetPlayer()->Hand().Cards();
    if (cardIndex < 0 || cardIndex >= static_cast<int>(cards.size())) return;
    const Card card = cards[cardIndex];
    const Vec2 deckSize = Layout::DECK_CARD * CanvasScale(*this);
    UINode* flying = NewFlyingCard(showCard ? CardPicture(card) : CardBackPicture(), CanvasCenter(*this), deckSize);
    const Vec2 target = TopLeftPosition(*_flyLayer, CanvasCenter(*slot));
    const float layerScale = CanvasScale(*_flyLayer);
    const Vec2 slotSize = slot->RectSize() * (CanvasScale(*slot) / (layerScale > 0 ? layerScale : 1));
    flying->DoRotate(360, _giveCardsAnimationTime).SetEase(Ease::OutSine);
    flying->Animations().Value(flying->size, slotSize, _giveCardsAnimationTime, [flying](Vec2 s) { flying->size = s; });
    Feedback::PlaySound("giving_card");
    // `p` is held by raw pointer until the landing, so StopFlights must run before the seats are
    // destroyed.
    flying->DoMove(target, _giveCardsAnimationTime).SetEase(Ease::OutSine).OnComplete([flying, p, cardIndex, showCard] {
        flying->visible = false;
        p->AddCard(cardIndex, showCard, false);
    });
}

void UICardDistributor::GetCardsBack(UIGamePlayerCard* slot, UIGamePlayer* p) {
    if (!slot || !p) return;
    // Picture, place and size are read before RemoveCard takes the card from the slot.
    const std::string picture = slot->CardImage()->Picture();
    const Vec2 from = CanvasCenter(*slot);
    const float layerScale = CanvasScale(*_flyLayer);
    const Vec2 slotSize = slot->RectSize() * (CanvasScale(*slot) / (layerScale > 0 ? layerScale : 1));
    p->CardsController().RemoveCard(slot);
    // Multiplied back to canvas units because NewFlyingCard divides by the layer scale again.
    UINode* flying = NewFlyingCard(picture, from, slotSize * layerScale);
    const Vec2 target = TopLeftPosition(*_flyLayer, CanvasCenter(*this));
    flying->DoFade(0, _returnCardsAnimationTime).SetEase(Ease::OutSine);
    flying->DoMove(target, _returnCardsAnimationTime).SetEase(Ease::OutSine).OnComplete([flying] { flying->visible = false; });
}

}  // namespace ZQ::Table
