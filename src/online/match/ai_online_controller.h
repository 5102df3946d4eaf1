// A bot on a seat whose player left or dropped. It decides on the master client only; every other
// client waits for its actions as seat events. When it takes a seat it picks up whatever the seat
// was doing, and it shows the bot profile the master chose for it.
#pragma once

#include "ai/ai_controller.h"

namespace ZQ::Multiplayer {

class GameControllerMultiplayer;

class AiOnlineController : public AIController {
public:
    AiOnlineController(GameControllerMultiplayer& game, Seat& seat);
    using AIController::SetupPlayerInfo;

    void InitializeMyMove() override;
    void ResumeMyMove() override;
    void FinishMyTurn(ZQ::Player& player, const Card& card, bool isHided) override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StopAllTrucoChallengeReceivedRoutines() override;
    void StartHandOf11ChallengeRoutine() override;

    virtual void CheckPlayerTurn();

private:
    bool OnMaster() const;
    GameControllerMultiplayer& _game;
};

}  // namespace ZQ::Multiplayer
