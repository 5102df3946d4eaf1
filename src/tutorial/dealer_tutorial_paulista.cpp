#include "tutorial/dealer_tutorial_paulista.h"

#include "engine/game_host.h"
#include "engine/game_set.h"
#include "engine/player.h"

namespace ZQ {

// The dealer moves the starting seat on before every deal, so seat 0 (the human) leads the first.
void DealerTutorialPaulista::SetPlayerToStart() { _playerToStart = 1; }

// Asked while the deal is being made, before the new turn joins the set.
const Tutorial::ScriptedDeal* DealerTutorialPaulista::DealBeingDealt() const {
    GameSet* set = CurrentSet();
    const std::size_t dealt = set ? set->Turns().size() : 0;
    const auto& deals = Tutorial::ScriptedDeals();
    return dealt < deals.size() ? &deals[dealt] : nullptr;
}

std::vector<Card> DealerTutorialPaulista::DrawPlayerCards(Player& player) {
    const Tutorial::ScriptedDeal* deal = DealBeingDealt();
    if (!deal) return Dealer::DrawPlayerCards(player);
    const auto& cards = player.SeatId() == _host.LocalPlayerSeatId() ? deal->human : deal->bot;
    return {cards.begin(), cards.end()};
}

Card DealerTutorialPaulista::DrawViraCard() {
    const Tutorial::ScriptedDeal* deal = DealBeingDealt();
    return deal ? deal->vira : Dealer::DrawViraCard();
}

}  // namespace ZQ
