// The dealer of both tutorials: the bot starts the rotation, so the human leads the first deal and
// the bot the second, and the first two deals of the set give their fixed cards and vira (also
// after the tutorial was skipped). From the third deal on it deals as every dealer does.
#pragma once

#include "engine/dealer.h"
#include "tutorial/tutorial_script.h"

namespace ZQ {

class DealerTutorialPaulista : public Dealer {
public:
    using Dealer::Dealer;

    void SetPlayerToStart() override;
    std::vector<Card> DrawPlayerCards(Player& player) override;
    Card DrawViraCard() override;

private:
    // The fixed deal being dealt now (chosen by the turns already in the set), or none.
    const Tutorial::ScriptedDeal* DealBeingDealt() const;
};

}  // namespace ZQ
