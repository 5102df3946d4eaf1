// The state machine that runs a match: sets, turns, the shuffle and the deal, the vira, moves in seat
// order, rounds and turns decided, points awarded, sets and the match ended, plus truco, the hand of
// eleven, the iron hand and folding. At every point where the table must be animated it raises an
// event and stops; the owner calls the next operation when the animation is done. Every operation is
// virtual and always called through the virtual entry, so derived dealers replace single steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "engine/card.h"
#include "engine/match.h"
#include "engine/match_enums.h"
#include "engine/team_vote.h"

namespace ZQ {

class IGameHost;
class Player;

class Dealer {
public:
    explicit Dealer(IGameHost& host) : _host(host) {}
    virtual ~Dealer() = default;

    // The flow of a match, in its fixed order.
    virtual void OnInitialize(int totalMatchSets);
    virtual void SetPlayerToStart();
    virtual void StartNewSet(bool updateSet);
    virtual void StartNewTurn();
    virtual void SetNextPlayerToStart();
    virtual void ShuffleDeck();
    virtual std::vector<Card> DrawPlayerCards(Player& player);
    virtual Card DrawViraCard();
    virtual void NewRound();
    virtual TeamsName GetTeamInHandOf11();
    virtual void StartNewRound();
    virtual void StartHandOf11(TeamsName team);
    virtual void PlayerResponseForHandOf11(HandOfElevenResponse response, Player& player);
    virtual void PlayerUseCard(Player& player, const Card& card, bool isHided);
    virtual void PlayerEndsMove(Player& player);
    virtual void PlayerEndsMove();
    virtual void CheckIfEveryonePlayed();
    virtual void CheckTurnState();
    virtual void TurnCompleted(TeamsName turnWinner);
    virtual void EndTurn();
    virtual void EndSet();
    virtual void NextPlayerMove();
    virtual void SetRoundResult();
    virtual RoundResult GetRoundResult(const std::vector<int>& playersWhoWin);
    virtual bool TurnFinished();
    virtual TeamsName WhoWonThisTurn();
    virtual bool CanAskTruco(const Player& player);
    virtual void PlayerAskTruco(Player& player);
    virtual void SetPlayersBeingChallenged(Player& player);
    virtual void PlayerAcceptedTrucoChallenge(TrucoResponse response, Player& player);
    virtual void ResumeGameAfterTruco();
    virtual void SkipTurn(Player& player);
    virtual void PlayerSkipTurn(Player& player);
    virtual void Dispose();
    virtual void EndGame();
    virtual void LogMessage(const std::string& message);
    virtual float WeightedAverageResponses(TrucoResponse response);
    virtual float WeightedAverageResponses(HandOfElevenResponse response);

    // Derived values.
    GameLogicState GameState() const { return _gameState; }
    const Card& Vira() const { return _vira; }
    const std::vector<Card>& Manilhas() const { return _manilhas; }
    int PlayerToStart() const { return _playerToStart; }
    int CurrentPlayerTurn() const { return _currentPlayerTurn; }
    int PlayersMovements() const { return _playersMovements; }
    int CurrentRoundIndex() const { return _currentRound; }
    Match& GameMatch() { return _gameMatch; }
    const Match& GameMatch() const { return _gameMatch; }
    GameSet* CurrentSet() const { return _gameMatch.CurrentSet(); }
    Turn* CurrentTurn() const;
    // The current turn's three rounds (empty before the first turn).
    const std::vector<std::shared_ptr<Round>>& Rounds() const;
    Round* CurrentRound() const;
    Player* CurrentPlayer() const;
    Player* PlayerWhoStartTurn() const;
    bool CanHideCard() const { return _currentRound > 1; }
    bool CanRaiseTrucoChallenge() const;
    bool IsIronHand() const;
    // Whether the seat may play this card now: its move, a card it holds and has not played this
    // round, face down only from the second round. A refused play is logged with its reason.
    bool CardPlayAllowed(const Player& player, const Card& card, bool isHided) const;
    // Whether the seat may ask truco or fold now: only at its own move. A refusal is logged.
    bool MoveActionAllowed(const Player& player, const char* action) const;
    Player* ChallengingPlayer() const { return _challengingPlayer; }
    const std::vector<Player*>& PlayersBeingChallenged() const { return _playersBeingChallenged; }
    // The answers given so far to the open challenge, and to the hand of eleven.
    const std::vector<PlayerTrucoResponse>& TrucoResponses() const { return _trucoChallengeResponses; }
    const std::vector<PlayerHandOfElevenResponse>& HandOfElevenResponses() const { return _handOfElevenChallengeResponses; }

    // Broadcasts to every seat.
    Core::Event<> PausePlayerActions;
    Core::Event<> ResumePlayerActions;
    Core::Event<TeamsName, bool> TrucoAskedDispatcher;

    // Events for the owner of the match.
    Core::Event<> CallbackNewSet;
    Core::Event<> CallbackNewTurn;
    Core::Event<> CallbackNewRound;
    Core::Event<Player&> CallbackPlayerStartMove;
    Core::Event<Player&> CallbackPlayerEndsMove;
    Core::Event<int, Round&, const std::vector<int>&> CallbackUpdateRoundResult;
    Core::Event<> CallbackEndRound;
    Core::Event<> CallbackPlayersReset;
    Core::Event<GameSet&> CallbackUpdateScore;
    Core::Event<> CallbackEndTurn;
    Core::Event<int, GameSet&> CallbackEndSet;
    Core::Event<> CallbackGameEnd;
    Core::Event<int> CallbackUpdateTurnValue;
    Core::Event<> CallbackPlayersAcceptedTruco;
    Core::Event<> CallbackPlayersRefusedTruco;
    Core::Event<> CallbackStartHandOf11;
    Core::Event<> CallbackPlayersAcceptedHandOf11;
    Core::Event<> CallbackPlayersRefusedHandOf11;
    // A team's answer to a challenge is settled (before the accepted or refused event, or the
    // challenge a raise makes): how each seat voted and what the team answered.
    Core::Event<const TeamVote&> CallbackTeamVote;

protected:
    int SeatCount() const;
    int TeamSize(const Player& player);
    void ClearChallenge();
    void EndHandOf11(TeamsName team);
    // Tells the team's answer: the answers given so far, and the raise that ended the vote if any.
    template <typename Answers>
    void TellTeamVote(TeamsName team, bool handOfEleven, const Answers& answers, bool accepted, const Player* raiser);
    // Puts a card on the current round's table, strongest first; the legality test is the caller's.
    void RecordPlayerCard(Player& player, const Card& card, bool isHided);

    IGameHost& _host;
    GameLogicState _gameState = GameLogicState::Undefined;
    Card _vira;
    std::vector<Card> _manilhas;
    int _playerToStart = 0;
    int _currentPlayerTurn = 0;
    int _playersMovements = 0;
    int _currentRound = 0;
    Match _gameMatch;
    Player* _challengingPlayer = nullptr;
    std::vector<PlayerTrucoResponse> _trucoChallengeResponses;
    std::vector<Player*> _playersBeingChallenged;
    std::vector<PlayerHandOfElevenResponse> _handOfElevenChallengeResponses;
};

}  // namespace ZQ
