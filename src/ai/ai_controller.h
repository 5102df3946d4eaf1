// The controller of a bot seat: it turns the bots' decisions into actions on its seat, each after a
// short "thinking" pause drawn anew every time, and shows a name and an avatar from a bot profile.
// The tutorial bot and the online replacement bot derive from it.
#pragma once

#include <utility>

#include "core/routines.h"
#include "engine/player_action.h"
#include "engine/player_controller.h"

namespace ZQ {

class AIController : public PlayerController {
public:
    using PlayerController::PlayerController;
    using PlayerController::SetupPlayerInfo;

    void OnInitialize() override;
    void SetupPlayerInfo() override;
    virtual void SetupPlayerInfo(int aiProfile);
    void SetupPlayerInfo(const std::string& p_name) override;
    void InitializeMyMove() override;
    void ResumeMyMove() override;
    void FinishMyTurn(ZQ::Player& player, const Card& card, bool isHided) override;
    virtual AIMoveDecision MakeMoveDecision();
    // Asked right after each move decision: true gives the turn up instead (the default bot never does).
    virtual bool FoldsInsteadOfMove() { return false; }
    void StopAllTrucoChallengeReceivedRoutines() override;
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    virtual TrucoResponse MakeTrucoChallengeDecision();
    void StartHandOf11ChallengeRoutine() override;
    virtual HandOfElevenResponse MakeHandOfElevenDecision();
    void Dispose() override;

    int ChosenAiProfile() const { return _choosenAiProfile; }
    std::pair<float, float> DecisionsTimeRange() const { return _aiDecisionsTimeRange; }

protected:
    float DrawPause() const;
    Core::Routine MoveRoutine();
    Core::Routine TrucoChallengeRoutine(bool canRaise);
    Core::Routine HandOf11Routine();

    std::pair<float, float> _aiDecisionsTimeRange{0.5f, 1.25f};
    Core::RoutineId _trucoChallengeRoutine = 0;
    int _choosenAiProfile = 0;
    Core::Routines _routines;
};

}  // namespace ZQ
