// What the dealer and the seats need from the owner of a match (the game controller): the seats in
// seat order, the deck, the rules, the teams, the settings record, the local seat and its buttons,
// and the end of the local player's move. Tests drive the dealer through a small host of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_setup.h"

namespace ZQ {

class Player;
class Deck;
class Rules;
class TeamController;
class GameSettings;
class Dealer;
class IActionButtons;

class IGameHost {
public:
    virtual ~IGameHost() = default;

    virtual const std::vector<Player*>& Players() const = 0;
    virtual Player* GetPlayerByID(int seatId) const = 0;
    virtual Deck& GameDeck() = 0;
    virtual Rules& GameRules() = 0;
    virtual ZQ::TeamController& GetTeamController() = 0;
    virtual const ZQ::GameSettings& Settings() const = 0;
    virtual int LocalPlayerSeatId() const = 0;
    virtual IronHandType IronHandMode() const = 0;
    // The deck the match is played with (the menus' choice unless the owner says otherwise).
    virtual DeckType MatchDeck() const { return GameSetup::SelectedDeck; }
    virtual ZQ::Dealer* GetDealer() = 0;

    // The local seat's buttons; null where nobody plays on this device.
    virtual IActionButtons* ActionButtons() = 0;
    // Locks the seat's hand view and hides the buttons, then the callback.
    virtual void PlayerEndTurn(Player& player, std::function<void()> callback) = 0;
    virtual std::string LocalProfileName() const = 0;
    virtual std::string LocalProfileAvatar() const = 0;
};

}  // namespace ZQ
