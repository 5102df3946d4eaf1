// The dealer of an online match. It keeps the whole flow of the base dealer and adds who decides and
// how the decisions reach the other clients: the master client alone starts sets and turns, deals
// (each client is sent only the hands it may see, with proofs of every card) and turns expired
// decision timers into timeout events; each seat's actions are decided on the client that controls
// the seat and replayed by every other client, which first checks that the stamped sender may act
// for that seat, that it is that seat's decision, and that a card is one the seat holds. Steps that
// follow animations wait for every client at a synchronisation point. A returning client is rebuilt
// from the master's match update; a new master in the middle of a turn, which cannot know the hands
// its predecessor dealt, voids that turn and deals it again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/routines.h"
#include "engine/dealer.h"
#include "online/match/fair_deal.h"
#include "online/match/hand_proofs.h"
#include "online/match/player_online.h"
#include "online/match/zq_responses.h"

namespace ZQ::Multiplayer {

class GameControllerMultiplayer;
class PlayerOnline;
class ZQGameNetworkController;

class DealerMultiplayer : public Dealer {
public:
    // One seat action as this client applied it (the real card of a face-down play where this
    // client knows it): for observers such as the simulator's trace.
    using AppliedAction = TurnAction;

    DealerMultiplayer(GameControllerMultiplayer& game, ZQGameNetworkController& network);
    ~DealerMultiplayer() override;

    // Overridden steps of the base dealer.
    void OnInitialize(int totalMatchSets) override;
    void StartNewSet(bool updateSet) override;
    void StartNewTurn() override;
    void NewRound() override;
    void ShuffleDeck() override;
    void PlayerResponseForHandOf11(HandOfElevenResponse response, Player& player) override;
    void PlayerUseCard(Player& player, const Card& card, bool isHided) override;
    void PlayerEndsMove() override;
    void TurnCompleted(TeamsName turnWinner) override;
    void SetRoundResult() override;
    void EndSet() override;
    void PlayerAskTruco(Player& player) override;
    void PlayerAcceptedTrucoChallenge(TrucoResponse response, Player& player) override;
    void PlayerSkipTurn(Player& player) override;
    void Dispose() override;
    void LogMessage(const std::string& message) override;

    // Sending and receiving.
    virtual void SendNewSetMessage(bool willUpdateSet);
    virtual Arrival ListenToNewSetMessage(const ZQ_DealerStartNewSetMessageResponse& response);
    virtual void SendStartNewTurnMessage();
    virtual Arrival ListenToStartNewTurnMessage(const ZQ_DealerStartTurnMessageResponse& response);
    virtual void SendPlayerUseCardMessage(Player& player, const Card& card, bool isHided);
    virtual Arrival ListenToPlayerUseCardMessage(const ZQ_DealerPlayerUseCardResponse& response);
    virtual void SendPlayerResponseForHandOf11Message(HandOfElevenResponse response, Player& player);
    virtual Arrival ListenToPlayerResponseForHandOf11Message(const ZQ_DealerPlayerHandOfElevenResponse& response);
    virtual void SendSkipTurnMessage(Player& player);
    virtual Arrival ListenToSkipTurnMessage(const ZQ_DealerPlayerSkipTurnResponse& response);
    virtual void SendPlayerAskTrucoMessage(Player& player);
    virtual Arrival ListenToPlayerAskTrucoMessage(const ZQ_DealerPlayerAskTrucoResponse& response);
    virtual void SendMessagePlayerTrucoChallengeResponse(TrucoResponse response, Player& player);
    virtual Arrival ListenToMessagePlayerTrucoChallengeResponse(const ZQ_DealerPlayerTrucoChallengeResponse& response);
    virtual void TimeoutPlayerMove(PlayerOnline& player);
    virtual void SendMessagePlayerMoveTimeout(PlayerOnline& player);
    virtual Arrival ListenToMessagePlayerMoveTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response);
    virtual void TimeoutPlayerTrucoChallenge(PlayerOnline& player);
    virtual void SendMessagePlayerTrucoChallengeTimeout(PlayerOnline& player);
    virtual Arrival ListenToMessagePlayerTrucoChallengeTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response);
    virtual void TimeoutPlayerHandOf11Challenge(PlayerOnline& player);
    virtual void SendMessagePlayerHandOf11ChallengeTimeout(PlayerOnline& player);
    virtual Arrival ListenToMessagePlayerHandOf11ChallengeTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response);

    void ListenToPlayerIsAwayResponse(const ZQ_PlayerIsAwayResponse& response);
    void ListenToRevealDeckMessage(const ZQ_DealerRevealDeckResponse& response);
    void ListenToPlayerAskingForMatchUpdateResponse(const ZQ_DealerAskForMatchUpdateResponse& response);
    void SendMatchUpdateMessage(const Norvane::Multiplayer::Player& player);
    Messages::ZQ_DealerSendMatchUpdateRequest PackageMatchUpdateRequest(const Norvane::Multiplayer::Player& player);
    void ListenToMatchUpdateResponse(const ZQ_DealerReceiveMatchUpdateResponse& response);
    Core::Routine UpdateMatchRoutine(Messages::ZQ_DealerSendMatchUpdateRequest update);

    // The synchronisation point of a kind ("round", "resume", "h11", "endturn", "endset") at the
    // current state, and registering it with what it leads to. The game controller calls these
    // when an animation that ends a step begins.
    std::string Step(const std::string& kind) const;
    void RegisterStep(const std::string& kind);
    // Reports this client ready at the current point, with its seat.
    void ReportReady();
    // The end-of-move point of the card being played, and reporting ready for one.
    const std::string& MoveStep() const { return _moveStep; }
    void EndMoveReady(const std::string& step);
    // The master decides for every seat it holds (a bot's, an away player's) whose time ran out.
    void CheckExpiredDecisions();

    // The local client became the master client: it runs a master step the old master left
    // pending, or voids a turn being played (it does not know the hands dealt in it).
    void OnBecameMaster();
    // Every seat has played in the round on the table and those cards end the turn: the turn is
    // over for the room, whatever this client still has to show of it, and is never voided.
    bool TurnDecidedOnTable();

    // The decision being taken now, as actions name it: "m:D:R:K" a move, "t:D:C" a truco answer,
    // "h:D" a hand-of-eleven answer.
    std::string MoveDecision() const;
    std::string TrucoDecision() const;
    std::string HandOf11Decision() const;
    int DealId() const { return _dealId; }
    // How far this copy of the match has gone: one step for every set started, deal, action
    // applied, turn ended and turn voided, the same count on every client that saw the same match.
    long long Progress() const { return _progress; }
    // This client dealt the turn being played, so it knows every hand.
    bool DealtHere() const { return _dealtHere; }

    // Raised when a turn has been dealt here or set up from the master's deal, and after each
    // action applied.
    Core::Event<> onDealt;
    Core::Event<const AppliedAction&> onActionApplied;
    // A deal the server dealt was checked against the deck it had committed to: whether it held,
    // and what failed when not.
    Core::Event<bool, const std::string&> onDealChecked;
    // Also told every line of this dealer's log (and its refusals), when set: a client's own
    // account of its match, for diagnosing one that went wrong.
    std::function<void(const std::string&)> journal;
    bool TurnInProgress() const { return _turnInProgress; }
    bool IsMasterClient() const;
    const HandProofs& Proofs() const { return _proofs; }
    // The seat whose cards this client may see: its own, and its partners' in a hand of eleven;
    // none at all in a blind iron hand the server deals.
    bool MayShowHand(int viewerSeatId, int seatId);
    Card ViraFor() const;

protected:
    // Who may act for a seat: its owner while present, the master for a bot or a seat whose
    // player is away. False (with the reason logged) otherwise.
    bool SenderMayActFor(const PlayerOnline& seat, const Norvane::Multiplayer::Player& sender, bool senderIsMaster,
                         const char* what) const;
    PlayerOnline* SeatOf(int seatId) const;
    bool Refuse(const char* what, int seatId, const std::string& why) const;
    // A refused event is handled: it will never apply.
    static Arrival Done(bool);
    void CountedAskTruco(Player& player);
    void SeatAskedTruco(Player& player);
    void DealAsMaster();
    void ApplyDeal(const Messages::ZQ_DealerStartTurnMessageRequest& deal);
    void VoidTurn(int dealId);
    void ClearTransientState();
    void RegisterReady(const std::string& step, std::function<void()> step_);
    std::function<void()> StepCallback(const std::string& step);
    void DecideForSeat(PlayerOnline& seat, PlayerOnline::Decision decision);
    // The master itself decides for a bot's seat and for a seat whose player is away.
    bool MasterDecidesFor(const PlayerOnline& seat) const;
    // Where an action's decision stands against this client's match: the one open now, one this
    // client has not reached yet, or one already past.
    enum class Position { Now, Later, Past };
    Position MovePosition(const std::string& at) const;
    Position TrucoPosition(const std::string& at) const;
    Position HandOf11Position(const std::string& at) const;
    bool DecisionOpen(const PlayerOnline& seat, PlayerOnline::Decision decision) const;
    bool ReplayCard(PlayerOnline& seat, const Messages::ZQ_DealerPlayerUseCardRequest& play);
    bool CardArrivalAllowed(const ZQ_DealerPlayerUseCardResponse& response) const;
    // A card played here, sent, and not yet back from the server.
    struct OwnPlay {
        int seatId = -1;
        Card card;
        bool hidden = false;
        std::string at;
    };
    void TakeBackOwnPlay(const OwnPlay& play);
    void SendBlindPlay(const Player& player);
    void Applied(AppliedAction::Kind kind, const Player& seat, Card card = {}, bool hidden = false,
                 TrucoResponse answer = TrucoResponse::Accept, HandOfElevenResponse handOf11 = HandOfElevenResponse::Accept);
    void FlushDeferredUpdates();
    void DeferUpdateFor(const Norvane::Multiplayer::Player& player);
    Match LightMatchCopy() const;
    // The match-update rebuild, one step a frame.
    void UpdateMatch_ClearOldState();
    void UpdateMatch_DealerState(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_PlayerCards(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_SpawnCards(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_SetScore(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_Player(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_CheckState(const Messages::ZQ_DealerSendMatchUpdateRequest& u);
    void UpdateMatch_ReconnectChat();
    void UpdateMatch_Complete();
    Core::Routine AwaitSeatBackRoutine();
    // A new master takes over once it has applied what the room saw before the old master went.
    void TakeOver();
    Core::Routine TakeOverWhenCaughtUp();
    // Whether the master takes its next step now; else it takes it once it has caught up.
    bool MasterStepsNow();

    GameControllerMultiplayer& _game;
    ZQGameNetworkController& _network;
    std::optional<OwnPlay> _pendingOwnPlay;
    bool _playerAlreadyDiscard = false;
    Player* _lastPlayerToDiscard = nullptr;
    std::string _moveStep;  // the end-of-move point of the card being played
    std::string _blindPlayAt;  // the decision a blind card was last asked for
    int _dealId = 0;
    long long _progress = 0;
    int _challengeCount = 0;
    bool _turnInProgress = false;
    bool _handOf11Decided = false;  // the hand of eleven of the current deal is answered
    bool _dealtHere = false;  // this client dealt the turn being played, so it knows every hand
    bool _voidPending = false;
    HandProofs _proofs;
    FairDeal _fairDeal;
    enum class MasterStep { None, NewSet, NewTurn };
    MasterStep _awaitingMasterStep = MasterStep::None;
    bool _awaitingUpdateSet = false;
    std::vector<Norvane::Multiplayer::Player> _deferredUpdates;
    Core::RoutineId _seatBackRoutine = 0;
    Core::RoutineId _takeOverRoutine = 0;  // while it runs, the master's own steps wait for it
};

}  // namespace ZQ::Multiplayer
