/*
 * Carries a match from the seating of players to the end of the last set, pausing at each raised
 * event until the owner calls the next step. A card arrives through a seat's callback, is checked
 * and placed on the current round, and the end of its animation comes back through PlayerEndsMove.
 * Once as many cards are down as there are seats the round is scored, and CheckTurnState then
 * either asks for another round or awards the turn. The steps share _currentRound, which counts
 * the rounds started in this turn, and _currentPlayerTurn, which may stand one past the last seat
 * until the next move begins.
 */
#include "engine/dealer.h"

#include <algorithm>

#include "core/log.h"
#include "core/random.h"
#include "engine/deck.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"
#include "engine/rules.h"
#include "engine/team_controller.h"

namespace ZQ {

int Dealer::SeatCount() const { return static_cast<int>(_host.Players().size()); }

Turn* Dealer::CurrentTurn() const {
    GameSet* set = CurrentSet();
    return set ? set->CurrentTurn() : nullptr;
}

// The static empty list lets callers hold a reference even when there is no turn yet.
const std::vector<std::shared_ptr<Round>>& Dealer::Rounds() const {
    static const std::vector<std::shared_ptr<Round>> none;
    Turn* turn = CurrentTurn();
    return turn ? turn->Rounds() : none;
}

// _currentRound counts from 1 while the list counts from 0, so 1 reads rounds[0]. At 0, between
// the deal and the first round, the result is null.
Round* Dealer::CurrentRound() const {
    Turn* turn = CurrentTurn();
    if (!turn || _currentRound < 1 || _currentRound > static_cast<int>(turn->Rounds().size())) return nullptr;
    return turn->Rounds()[_currentRound - 1].get();
}

Player* Dealer::CurrentPlayer() const { return _host.GetPlayerByID(_currentPlayerTurn); }
Player* Dealer::PlayerWhoStartTurn() const { return _host.GetPlayerByID(_playerToStart); }

void Dealer::OnInitialize(int totalMatchSets) {
    SetPlayerToStart();
    for (Player* seat : _host.Players()) {
        // The seat can test a play beforehand with the same check that PlayerUseCard repeats when
        // the card arrives.
        seat->SetCardPlayCheck([this](const Player& p, const Card& c, bool hid) { return CardPlayAllowed(p, c, hid); });
        seat->CallbackPlayerUseCard.Set([this](Player& p, const Card& c, bool hid) { PlayerUseCard(p, c, hid); });
        seat->CallbackPlayerUseCardAnimationEnds.Set([this](Player& p) { PlayerEndsMove(p); });
        // The move check sits in this callback and not in PlayerAskTruco, because a raise also
        // goes through PlayerAskTruco, from a seat that is answering and not on the move.
        seat->CallbackAskTruco.Set([this](Player& p) {
            if (MoveActionAllowed(p, "truco")) PlayerAskTruco(p);
        });
        seat->CallbackSkipTurn.Set([this](Player& p) {
            if (MoveActionAllowed(p, "fold")) PlayerSkipTurn(p);
        });
        seat->CallbackHandOfElevenResponse.Set([this](HandOfElevenResponse r, Player& p) { PlayerResponseForHandOf11(r, p); });
        // These handlers keep raw seat pointers, so the seats must outlive them or Dispose must
        // run first.
        TrucoAskedDispatcher.Add([seat](TeamsName team, bool canRaise) { seat->ReceiveTrucoChallenge(team, canRaise); });
        PausePlayerActions.Add([seat] { seat->PauseMove(); });
        ResumePlayerActions.Add([seat] { seat->ResumeMove(); });
        CallbackPlayersReset.Add([seat] { seat->ResetOnTurnEnds(); });
    }
    _gameMatch.Initialize(totalMatchSets);
    StartNewSet(false);
}

// StartNewTurn advances the starter before any play, so the seat that opens the match is the one
// after the seat drawn here.
void Dealer::SetPlayerToStart() { _playerToStart = Core::Random::Range(0, SeatCount()); }

void Dealer::StartNewSet(bool updateSet) {
    // The set must exist first: StartNewTurn uses CurrentSet() without a null test.
    _gameMatch.NewSet(updateSet);
    StartNewTurn();
}

void Dealer::StartNewTurn() {
    _gameState = GameLogicState::StartingNewTurn;
    CallbackNewTurn.Raise();
    ShuffleDeck();
    for (Player* seat : _host.Players()) {
        seat->StartNewTurn();
        seat->DrawCards(DrawPlayerCards(*seat));
    }
    // The vira comes from the same deck after all hands are dealt, and the manilhas depend on it,
    // so this order must hold.
    _vira = DrawViraCard();
    _manilhas = _host.GameRules().GetManilha(_vira);
    SetNextPlayerToStart();
    // The new turn has to be created before the next line, which initializes whatever
    // CurrentTurn() then returns.
    CurrentSet()->NewTurn();
    CurrentTurn()->Initialize(_host.GetTeamController(), _host.Settings());
    // Zero tells StartNewRound that the starter has yet to be put on the move.
    _currentRound = 0;
}

void Dealer::SetNextPlayerToStart() {
    _playerToStart += 1;
    if (_playerToStart >= SeatCount()) _playerToStart = 0;
}

void Dealer::ShuffleDeck() { _host.GameDeck().Shuffle(); }

std::vector<Card> Dealer::DrawPlayerCards(Player&) {
    // A deal the deck cannot make leaves the seat with an empty hand.
    auto cards = _host.GameDeck().DrawCards(3);
    return cards ? std::move(*cards) : std::vector<Card>{};
}

Card Dealer::DrawViraCard() { return _host.GameDeck().DrawCard(); }

// When exactly one team stands at the hand of eleven score, that team is asked first and no round
// starts here.
void Dealer::NewRound() {
    TeamsName team = GetTeamInHandOf11();
    if (team == TeamsName::None) StartNewRound();
    else StartHandOf11(team);
}

void Dealer::StartNewRound() {
    // Only the first round uses the turn's starter; later rounds keep the seat SetRoundResult
    // chose.
    if (_currentRound == 0) _currentPlayerTurn = _playerToStart;
    CallbackNewRound.Raise();
    _playersMovements = 0;
    const auto& rounds = Rounds();
    if (_currentRound >= static_cast<int>(rounds.size())) {
        Core::Log::Errorf("A turn has no round {} to start", _currentRound + 1);
        return;
    }
    rounds[_currentRound]->NewRound(_vira);
    // Raised after the round is set up, so listeners of CallbackNewRound still read the previous
    // round's number.
    _currentRound += 1;
    ClearChallenge();
    NextPlayerMove();
}

void Dealer::ClearChallenge() {
    _trucoChallengeResponses.clear();
    _playersBeingChallenged.clear();
    _challengingPlayer = nullptr;
}

void Dealer::NextPlayerMove() {
    _gameState = GameLogicState::WaitingPlayerMove;
    // Wraps the seat number left by RecordPlayerCard: with four seats, seat 3 leaves 4, which
    // becomes 0.
    if (_currentPlayerTurn >= SeatCount()) _currentPlayerTurn = 0;
    if (Player* p = CurrentPlayer()) CallbackPlayerStartMove.Raise(*p);
}

bool Dealer::MoveActionAllowed(const Player& player, const char* action) const {
    // Truco and folding belong to the seat's own move, like its card.
    if (_gameState == GameLogicState::WaitingPlayerMove && player.SeatId() == _currentPlayerTurn) return true;
    Core::Log::Warningf("Refused the {} of player {}: it is not the seat's move", action, player.SeatId());
    return false;
}

// The first failing test gives the logged reason. The missing round must be ruled out before the
// last test, which reads the round's cards.
bool Dealer::CardPlayAllowed(const Player& player, const Card& card, bool isHided) const {
    const char* why = nullptr;
    const Round* round = CurrentRound();
    if (_gameState != GameLogicState::WaitingPlayerMove || player.SeatId() != _currentPlayerTurn) why = "it is not the seat's move";
    else if (!round) why = "no round is being played";
    else if (player.Hand().IndexOf(card) < 0) why = "the seat does not hold it";
    else if (isHided && !CanHideCard()) why = "no card may go face down in the first round";
    else if (std::any_of(round->RoundCards().begin(), round->RoundCards().end(),
                         [&](const RoundCard& rc) { return rc.PlayerSeatId() == player.SeatId(); }))
        why = "the seat already played in this round";
    if (!why) return true;
    Core::Log::Warningf("Refused the card {} of player {}: {}", card.Name(), player.SeatId(), why);
    return false;
}

void Dealer::PlayerUseCard(Player& player, const Card& card, bool isHided) {
    // The check looks in the hand again, so the seat must still hold the card when it raises its
    // callback.
    if (!CardPlayAllowed(player, card, isHided)) return;
    RecordPlayerCard(player, card, isHided);
}

void Dealer::RecordPlayerCard(Player& player, const Card& card, bool isHided) {
    _gameState = GameLogicState::PlayerUsedCard;
    _playersMovements += 1;
    // A card played face down is stored as the hidden card, so the rules compare that and its real
    // face never reaches the table.
    const Card recorded = isHided ? Card::Hidden() : card;
    Round* round = CurrentRound();
    if (!round) {
        Core::Log::Errorf("Player {} played {} with no round on the table", player.SeatId(), card.Name());
        return;
    }
    const Rules& rules = _host.GameRules();
    const auto& cards = round->RoundCards();
    // The card goes in front of the first one it beats, or last if it beats none. With strengths 9
    // and 4 on the table, a 6 fails against the 9, beats the 4 and takes index 1, giving 9, 6, 4.
    int index = static_cast<int>(cards.size());
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (rules.IsCardStrongest(_vira, recorded, cards[i].GetCard())) {
            index = i;
            break;
        }
    }
    round->InsertPlayerCard(index, RoundCard(player.SeatId(), recorded));
    _currentPlayerTurn += 1;
}

void Dealer::PlayerEndsMove(Player& player) { CallbackPlayerEndsMove.Raise(player); }

// The owner calls this overload once the move has been shown; the one taking a player only
// announces the end of the move.
void Dealer::PlayerEndsMove() { CheckIfEveryonePlayed(); }

void Dealer::CheckIfEveryonePlayed() {
    if (_playersMovements == SeatCount()) SetRoundResult();
    else NextPlayerMove();
}

void Dealer::SetRoundResult() {
    _gameState = GameLogicState::EndingRound;
    Round* round = CurrentRound();
    if (!round) return;
    const std::vector<int> winners = round->WhoWonThisRound(_host.GameRules());
    round->SetResult(GetRoundResult(winners));
    // The first winner listed leads the next round, also when winners from both teams make it a
    // draw.
    if (!winners.empty()) _currentPlayerTurn = winners.front();
    CallbackUpdateRoundResult.Raise(_currentRound - 1, *round, winners);
}

RoundResult Dealer::GetRoundResult(const std::vector<int>& playersWhoWin) {
    if (playersWhoWin.empty()) return RoundResult::None;
    TeamController& teams = _host.GetTeamController();
    bool a = false;
    bool b = false;
    for (int seat : playersWhoWin) {
        if (teams.GetPlayerTeam(seat) == TeamsName::A) a = true;
        else b = true;
    }
    if (a && b) return RoundResult::Draw;
    return a ? RoundResult::TeamA : RoundResult::TeamB;
}

void Dealer::CheckTurnState() {
    if (TurnFinished()) TurnCompleted(WhoWonThisTurn());
    else CallbackEndRound.Raise();
}

// Two rounds decide the turn when the same team won both or exactly one was drawn: A then Draw
// ends it, while A then B or two draws need the third. Without a turn's three rounds it counts as
// finished.
bool Dealer::TurnFinished() {
    const auto& rounds = Rounds();
    if (rounds.size() < 3) return true;
    if (_currentRound <= 1) return false;
    if (_currentRound >= 3) return true;
    const RoundResult r1 = rounds[0]->Result();
    const RoundResult r2 = rounds[1]->Result();
    if (r1 == RoundResult::Draw) return r2 != RoundResult::Draw;
    return r2 == RoundResult::Draw || r2 == r1;
}

TeamsName Dealer::WhoWonThisTurn() {
    int a = 0;
    int b = 0;
    const auto& rounds = Rounds();
    for (const auto& r : rounds) {
        if (r->Result() == RoundResult::TeamA) ++a;
        if (r->Result() == RoundResult::TeamB) ++b;
    }
    // With every round drawn, the turn goes to the starter's team. _playerToStart still names this
    // turn's starter, since it only advances at the next deal.
    if (a == 0 && b == 0) {
        Player* starter = PlayerWhoStartTurn();
        return starter ? _host.GetTeamController().GetPlayerTeam(*starter) : TeamsName::A;
    }
    // One win each means the third round was drawn, so the first round decides: A, B, Draw goes to
    // A.
    if (a == 1 && b == 1) {
        return !rounds.empty() && rounds[0]->Result() == RoundResult::TeamA ? TeamsName::A : TeamsName::B;
    }
    return b >= a ? TeamsName::B : TeamsName::A;
}

void Dealer::TurnCompleted(TeamsName turnWinner) {
    _host.GetTeamController().AddTeamScore(turnWinner);
    // The seats are reset before any end event is raised, whichever way the turn, set or match
    // goes on.
    CallbackPlayersReset.Raise();
    GameSet* set = CurrentSet();
    if (!set->IsSetCompleted()) {
        const int max = _host.Settings().MaxSetPoints();
        // While both teams are below the maximum the set goes on and only the turn ends; otherwise
        // the set is closed before the match is tested for completion.
        if (set->Team_A_Score() < max && set->Team_B_Score() < max) {
            EndTurn();
            return;
        }
        set->SetCompleted();
    }
    if (_gameMatch.MatchIsCompleted()) EndGame();
    else EndSet();
}

void Dealer::EndTurn() {
    _gameState = GameLogicState::EndingTurn;
    CallbackUpdateScore.Raise(*CurrentSet());
    CallbackEndTurn.Raise();
}

void Dealer::EndSet() {
    _gameState = GameLogicState::EndingSet;
    CallbackEndSet.Raise(_gameMatch.CurrentSetIndex(), *CurrentSet());
}

void Dealer::EndGame() { CallbackGameEnd.Raise(); }

// Drops the broadcasts that hold seat pointers; the owner's own events stay connected.
void Dealer::Dispose() {
    _manilhas.clear();
    TrucoAskedDispatcher.Clear();
    PausePlayerActions.Clear();
    ResumePlayerActions.Clear();
    CallbackPlayersReset.Clear();
}

void Dealer::LogMessage(const std::string& message) {
    if (Core::Log::IsDebugBuild()) Core::Log::Info(message);
}

}  // namespace ZQ
