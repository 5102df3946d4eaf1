// The local player's own seat in an online match: the offline human controller on a PlayerOnline,
// acting only while the seat is the player's (not while a bot holds it for a player who dropped and
// has not yet been given it back), and restoring what the seat was doing after a match update.
#pragma once

#include "engine/local_player_controller.h"

namespace ZQ::Multiplayer {

class GameControllerMultiplayer;
class PlayerOnline;

class LocalPlayerOnlineController : public LocalPlayerController {
public:
    LocalPlayerOnlineController(GameControllerMultiplayer& game, ZQ::Seat& seat);
    using LocalPlayerController::SetupPlayerInfo;

    ZQ::Player* AddPlayerComponent() override;
    void SetupPlayerInfo(const std::string& p_name, const std::string& p_avatarName) override;
    void InitializeMyMove() override;
    void EndMyMove() override;
    void PauseMyMove() override;
    void ResumeMyMove() override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StartHandOf11ChallengeRoutine() override;

    // Picks up the seat's action: after a match update (from the snapshot's elapsed time), and when
    // the seat is given back to the player.
    virtual void CheckPlayerTurn(const SavedPlayerData& savedData);

protected:
    // The seat is the player's to play now.
    bool Mine() const;
    PlayerOnline* OnlineSeat() const;
    GameControllerMultiplayer& _game;
};

}  // namespace ZQ::Multiplayer
