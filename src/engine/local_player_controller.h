// The human seat on this device: it unlocks the hand view and shows the buttons when it is the
// player's move or the player is challenged, and waits for the tap (there is no move timer offline).
// Its answers weigh 3 in its team's votes.
#pragma once

#include "engine/player_controller.h"

namespace ZQ {

class LocalPlayerController : public PlayerController {
public:
    static constexpr int LOCAL_VOTE_WEIGHT = 3;

    using PlayerController::PlayerController;
    using PlayerController::SetupPlayerInfo;

    void OnInitialize() override;
    void SetupPlayerInfo() override;
    void SetupPlayerInfo(const std::string& p_name) override;
    void InitializeMyMove() override;
    void EndMyMove() override;
    void PauseMyMove() override;
    void ResumeMyMove() override;
    void FinishMyTurn(ZQ::Player& player, const Card& card, bool isHided) override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StartHandOf11ChallengeRoutine() override;

private:
    void ShowMoveButtons();
    int TrucoPointIndex() const;
};

}  // namespace ZQ
