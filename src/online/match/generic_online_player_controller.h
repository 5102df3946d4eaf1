// The seat of a person on another client: it never acts by itself; the seat's actions arrive as
// that client's events and are replayed here. Its answers weigh as a local human's do (3).
#pragma once

#include "engine/player_controller.h"

namespace ZQ::Multiplayer {

class GenericOnlinePlayerController : public PlayerController {
public:
    static constexpr int VOTE_WEIGHT = 3;
    using PlayerController::PlayerController;

    void OnInitialize() override;
    ZQ::Player* AddPlayerComponent() override;
    void InitializeMyMove() override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StartHandOf11ChallengeRoutine() override;

    // Shows what the seat was doing after a match update, its timer from the time already used.
    virtual void CheckPlayerCurrentAction(const SavedPlayerData& savedData);
};

}  // namespace ZQ::Multiplayer
