// The local seat played by the bots' decisions instead of a person's taps: what the simulator and
// the online tests seat on every client. It acts like the player would (only while the seat is the
// player's), after a pause drawn between the given bounds; a long pause lets the seat's decision
// timer run out, as a slow player's would.
#pragma once

#include <utility>

#include "core/routines.h"
#include "online/match/local_player_online_controller.h"

namespace ZQ::Multiplayer {

class AutoLocalPlayerOnlineController : public LocalPlayerOnlineController {
public:
    AutoLocalPlayerOnlineController(GameControllerMultiplayer& game, ZQ::Seat& seat, std::pair<float, float> pause = {0.5f, 1.25f});

    void InitializeMyMove() override;
    void ResumeMyMove() override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StopAllTrucoChallengeReceivedRoutines() override;
    void StartHandOf11ChallengeRoutine() override;
    void Dispose() override;

    std::pair<float, float> pause;

private:
    float DrawPause() const;
    Core::Routine MoveRoutine(std::uint64_t move);
    Core::Routine TrucoRoutine(bool canRaise);
    Core::Routine HandOf11Routine();
    std::uint64_t _move = 0;
    Core::RoutineId _truco = 0;
    Core::Routines _routines;
};

}  // namespace ZQ::Multiplayer
