/*
 * Plays a bot's seat through routines: each request from the game starts one that waits for a
 * random pause, asks a virtual decision method and passes the answer to the player. Derived bots
 * change the decisions without touching the timing. The id of the truco answer is kept so that it
 * can be cancelled alone, while Dispose stops them all.
 */
#include "ai/ai_controller.h"

#include "ai/ai_decision_maker.h"
#include "ai/ai_profile.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_host.h"

namespace ZQ {

void AIController::OnInitialize() {
    PlayerController::OnInitialize();
    _player->SetVoteWeight(1);
}

void AIController::SetupPlayerInfo() {
    _choosenAiProfile = Core::Random::Range(0, 2);
    SetupPlayerInfo(_choosenAiProfile);
}

void AIController::SetupPlayerInfo(int aiProfile) {
    const AIProfile* profile = AIProfile::Load(aiProfile);
    // A profile that cannot be loaded leaves the name and avatar as they were.
    if (!profile) return;
    const std::string name = profile->GetName();
    const std::string avatar = profile->GetSpt();
    PlayerController::SetupPlayerInfo(name, avatar);
}

// The given name is ignored; a bot's name comes from its profile.
void AIController::SetupPlayerInfo(const std::string&) { SetupPlayerInfo(); }

void AIController::InitializeMyMove() { _routines.Start(MoveRoutine()); }
void AIController::ResumeMyMove() { _routines.Start(MoveRoutine()); }

void AIController::FinishMyTurn(ZQ::Player&, const Card&, bool) {}

float AIController::DrawPause() const { return Core::Random::Range(_aiDecisionsTimeRange.first, _aiDecisionsTimeRange.second); }

Core::Routine AIController::MoveRoutine() {
    co_await Core::WaitSeconds{DrawPause()};
    // Decided after the pause, so the bot judges the match as it stands when it acts.
    const AIMoveDecision decision = MakeMoveDecision();
    if (FoldsInsteadOfMove()) {
        _player->SkipTurn();
        co_return;
    }
    Dealer* dealer = _host.GetDealer();
    if (decision.AskTruco() && dealer && dealer->CanAskTruco(*_player)) {
        _player->AskTruco();
        // Asking for truco ends the routine with the chosen card unplayed. ResumeMyMove starts a
        // new routine, which decides afresh.
        co_return;
    }
    _player->UseCard(decision.Card(), decision.HideCard());
}

AIMoveDecision AIController::MakeMoveDecision() { return AIDecisionMaker::MakeMoveDecision(_host, *_player); }

void AIController::StopAllTrucoChallengeReceivedRoutines() {
    // An id of 0 means that no answer is waiting.
    if (_trucoChallengeRoutine) _routines.Stop(_trucoChallengeRoutine);
    _trucoChallengeRoutine = 0;
}

void AIController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    _trucoChallengeRoutine = _routines.Start(TrucoChallengeRoutine(canRaise));
}

Core::Routine AIController::TrucoChallengeRoutine(bool canRaise) {
    co_await Core::WaitSeconds{DrawPause()};
    TrucoResponse answer = MakeTrucoChallengeDecision();
    // canRaise was fixed when the routine started; a raise that is not allowed becomes an
    // acceptance, not a refusal.
    if (answer == TrucoResponse::Raise && !canRaise) answer = TrucoResponse::Accept;
    // Cleared before answering, so that if the answer leads to
    // StopAllTrucoChallengeReceivedRoutines, it does not stop the very routine that is running.
    _trucoChallengeRoutine = 0;
    _player->TrucoChallengeResponse(answer);
}

TrucoResponse AIController::MakeTrucoChallengeDecision() { return AIDecisionMaker::MakeTrucoChallengeDecision(_host, *_player); }

void AIController::StartHandOf11ChallengeRoutine() { _routines.Start(HandOf11Routine()); }

Core::Routine AIController::HandOf11Routine() {
    co_await Core::WaitSeconds{DrawPause()};
    _player->HandOf11ChallengeResponse(MakeHandOfElevenDecision());
}

HandOfElevenResponse AIController::MakeHandOfElevenDecision() { return AIDecisionMaker::MakeHandOfElevenDecision(_host, *_player); }

void AIController::Dispose() {
    // Stopped before the base class is disposed, since a waiting routine would use _player when it
    // wakes.
    _routines.StopAll();
    _trucoChallengeRoutine = 0;
    PlayerController::Dispose();
}

}  // namespace ZQ
