// The end screen of an online match: the profiles of the whole local team (bots standing in
// included, under the names the table shows), play again in the same room, or leave to the lobby.
// Playing again is possible only while every seat's player is in the room and not away, and the
// button follows that as players come and go. The table gives it the check and the two actions; it
// knows nothing of the network.
#pragma once

#include <functional>
#include <vector>

#include "table/ui_end_game.h"

namespace ZQ::Table {

class UIEndGameMultiplayer : public UIEndGame {
public:
    // Replaced steps of the offline end screen.
    void SendAnalytics(bool humanIsWinner) override;
    void EnableButtons() override;
    void ClickLeave() override;
    void ClickPlayAgain() override;

    void Update(float dt) override;

    // Whether every seat's player is in the room and not away.
    std::function<bool()> PlayAgainAllowed;
    // Leaving the match for the lobby; playing again in the same room (false: it could not, as
    // without a connection, and the choice stays open).
    std::function<void()> CallbackLeave;
    std::function<bool()> CallbackPlayAgainOnline;

private:
    bool _chosen = false;
};

}  // namespace ZQ::Table
