// A seat of an online match, on every client: the seat model plus the user id of the room player
// who owns it, whether that player is present (away players and seats a bot took are not), and the
// decision timer every client runs for whichever seat is deciding, so every player sees the
// countdown. When a timer runs out the seat raises its timeout event; only the master turns that
// into a timeout for the room (DealerMultiplayer). PlayerGenericOnline is the seat of a person on
// another client; it adds nothing.
#pragma once

#include <string>

#include "core/event.h"
#include "core/routines.h"
#include "engine/player.h"

namespace ZQ::Multiplayer {

class IOnlineTableUI;

class PlayerOnline : public Player {
public:
    enum class Decision { None, Move, TrucoAnswer, HandOf11Answer };

    using Player::OnInitialize;
    using Player::ReceiveHandOf11Challenge;
    using Player::ReceiveTrucoChallenge;
    using Player::StartMove;

    // The base set-up, then the owner's user id, present, and where its timer is shown.
    virtual void OnInitialize(const std::string& onlineUserId, int id, TeamsName team, IPlayerUI* playerUI,
                              IOnlineTableUI* onlineUI, int decisionSeconds);

    void StartNewTurn() override;
    void StartMove() override;
    void PauseMove() override;
    void ResumeMove() override;
    void CompletedAction() override;
    void ReceiveTrucoChallenge(TeamsName challengingTeam, bool canRaise) override;
    void CancelTrucoChallenge() override;
    void ShowTrucoResponse(TrucoResponse response) override;
    void ReceiveHandOf11Challenge() override;
    void ShowHandOf11Response(HandOfElevenResponse response) override;
    SavedPlayerData SavePlayerData() const override;

    virtual void StartMove(float elapsedTime);
    virtual void InitializeMoveTimeoutTimer(float elapsedTime = 0);
    // Plays the card as if chosen here: a replay of another client's play, or a timeout's card.
    virtual bool ForceUseCard(const Card& card, bool isHided);
    virtual bool ForceUseCard(int index);
    // A seat of the asking team ignores the challenge.
    virtual void ReceiveTrucoChallenge(float elapsedTime, TeamsName challengingTeam, bool canRaise);
    virtual void InitializeTrucoChallengeTimer(float elapsedTime = 0);
    virtual void ReceiveHandOf11Challenge(float elapsedTime);
    virtual void InitializeHandOf11ChallengeTimer(float elapsedTime = 0);
    virtual void SetOnlineAvailability(bool isOnline);

    bool IsOnline() const { return _isOnline; }
    std::string OnlineUserID;
    Core::Event<PlayerOnline&> CallbackTimeoutMove;
    Core::Event<PlayerOnline&> CallbackTimeoutTrucoChallenge;
    Core::Event<PlayerOnline&> CallbackTimeoutHandOf11;

    // The decision the running timer counts for (None when no timer runs), the seconds used of it,
    // and whether it ran out (and nobody has decided since).
    Decision TimedDecision() const { return _timed; }
    float TimerElapsed() const;
    bool TimerExpired() const { return _expired; }
    void HideTimer();
    void SetDecisionSeconds(int seconds) { _decisionSeconds = seconds; }

protected:
    void StartTimer(Decision decision, float elapsedTime);
    Core::Routine TimerRoutine(float wait);

    bool _isOnline = true;
    IOnlineTableUI* _onlineUI = nullptr;
    int _decisionSeconds = 20;
    Decision _timed = Decision::None;
    bool _expired = false;
    double _timerStart = 0;
    Core::RoutineId _timer = 0;
    Core::Routines _routines;
};

class PlayerGenericOnline : public PlayerOnline {};

}  // namespace ZQ::Multiplayer
