// The dealer's interruptions of ordinary play: truco with its raises and the weighted team vote, the
// hand of eleven, the iron hand and folding.
#include <algorithm>

#include "core/log.h"
#include "engine/dealer.h"
#include "engine/feedback.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"
#include "engine/team_controller.h"

namespace ZQ {
namespace {

// Any team other than B is treated as A.
TrucoState OwnAsked(TeamsName team) { return team == TeamsName::B ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked; }

// The empty suffix selects the plain "truco" sound, while null means no sound at all; index 1
// gives "truco_6".
const char* TrucoSoundSuffix(int index) {
    switch (index) {
        case 0: return "";
        case 1: return "_6";
        case 2: return "_9";
        case 3: return "_12";
        default: return nullptr;
    }
}

}  // namespace

// The number of answers that closes a vote, as each member of the team gives one.
int Dealer::TeamSize(const Player& player) {
    return static_cast<int>(_host.GetTeamController().GetTeam(player).Players().size());
}

// No truco is asked while either team stands at the hand of eleven score, nor by the team whose
// own request the turn's state records. The index must also leave one step: with five stakes,
// asking is possible up to index 3.
bool Dealer::CanAskTruco(const Player& player) {
    GameSet* set = CurrentSet();
    Turn* turn = CurrentTurn();
    if (!set || !turn) return false;
    const int v = _host.Settings().HandOf11Value();
    if (set->Team_A_Score() == v || set->Team_B_Score() == v) return false;
    const TeamsName team = _host.GetTeamController().GetPlayerTeam(player);
    if (turn->GetTrucoState() == OwnAsked(team)) return false;
    return turn->TrucoPointIndex() < static_cast<int>(turn->TrucoPoints().size()) - 1;
}

// One step stricter than CanAskTruco, since both the open challenge and the raise on top of it
// need a stake. With five stakes, raising is possible up to index 2.
bool Dealer::CanRaiseTrucoChallenge() const {
    Turn* turn = CurrentTurn();
    if (!turn) return false;
    return turn->TrucoPointIndex() + 1 < static_cast<int>(turn->TrucoPoints().size()) - 1;
}

// Serves the first request and every raise alike, so the old answers are dropped and the other
// team votes afresh.
void Dealer::PlayerAskTruco(Player& player) {
    if (!CanAskTruco(player)) return;
    _challengingPlayer = &player;
    _gameState = GameLogicState::WaitingTrucoAnswers;
    const TeamsName team = _host.GetTeamController().GetPlayerTeam(player);
    Turn* turn = CurrentTurn();
    turn->SetTrucoChallenge(team);
    _trucoChallengeResponses.clear();
    _playersBeingChallenged.clear();
    const bool canRaise = CanRaiseTrucoChallenge();
    if (const char* suffix = TrucoSoundSuffix(turn->TrucoPointIndex())) Feedback::PlaySound(std::string("truco") + suffix);
    // Seats are paused before they hear of the challenge, so the seat on the move is held while
    // the answers come in.
    PausePlayerActions.Raise();
    TrucoAskedDispatcher.Raise(team, canRaise);
}

// Makes the seat's answer reach the dealer. The handler is removed once the seat's answer is
// taken, so it has to be registered again for each challenge; repeated calls list the seat once.
void Dealer::SetPlayersBeingChallenged(Player& player) {
    player.CallbackTrucoResponse.Set([this](TrucoResponse r, Player& p) { PlayerAcceptedTrucoChallenge(r, p); });
    if (std::find(_playersBeingChallenged.begin(), _playersBeingChallenged.end(), &player) == _playersBeingChallenged.end()) {
        _playersBeingChallenged.push_back(&player);
    }
}

template <typename Answers>
void Dealer::TellTeamVote(TeamsName team, bool handOfEleven, const Answers& answers, bool accepted, const Player* raiser) {
    TeamVote vote;
    vote.team = team;
    vote.handOfEleven = handOfEleven;
    vote.accepted = accepted;
    for (const auto& a : answers) {
        const Player* p = _host.GetPlayerByID(a.playerSeatId);
        // Hand of eleven answers pass through int into TrucoResponse, so both enums must give
        // matching answers the same number. A seat that can't be found is reported with weight 0.
        vote.votes.push_back({a.playerSeatId, static_cast<TrucoResponse>(static_cast<int>(a.response)), p ? p->VoteWeight() : 0});
    }
    // A raise ends the vote before it is stored among the answers, so it is added here.
    if (raiser) {
        vote.raisedBy = raiser->SeatId();
        vote.votes.push_back({raiser->SeatId(), TrucoResponse::Raise, raiser->VoteWeight()});
    }
    CallbackTeamVote.Raise(vote);
}

void Dealer::PlayerAcceptedTrucoChallenge(TrucoResponse response, Player& player) {
    if (response == TrucoResponse::Raise && !CanRaiseTrucoChallenge()) {
        // A raise past the top of the ladder would leave every seat waiting on a challenge nobody
        // can make; the seat still has its answer to give.
        Core::Log::Warningf("Refused the raise of player {}: the stake cannot go higher", player.SeatId());
        return;
    }
    // Removed only after the refused raise has returned, so that seat can still accept or refuse.
    player.CallbackTrucoResponse.Clear();
    // One raise settles the matter for the whole team, whatever the weights. It takes the stake on
    // offer first and then challenges for the next one.
    if (response == TrucoResponse::Raise) {
        TellTeamVote(_host.GetTeamController().GetPlayerTeam(player), false, _trucoChallengeResponses, true, &player);
        // Iterates over a copy, so a cancelled seat may change the list without upsetting the
        // loop.
        for (Player* other : std::vector(_playersBeingChallenged)) {
            if (other != &player) other->CancelTrucoChallenge();
        }
        CurrentTurn()->SetTruco();
        CallbackUpdateTurnValue.Raise(CurrentTurn()->TurnPoints());
        PlayerAskTruco(player);
        return;
    }
    _trucoChallengeResponses.emplace_back(player.SeatId(), response);
    if (static_cast<int>(_trucoChallengeResponses.size()) < TeamSize(player)) return;
    // Half is enough: weights 1 and 1 with one acceptance give 0.5 and accept, while 1 against 3
    // gives 0.25 and refuses. It must be computed before ClearChallenge empties the answers it
    // reads.
    const bool accepted = WeightedAverageResponses(TrucoResponse::Accept) >= 0.5f;
    const auto answers = _trucoChallengeResponses;
    // The challenge is over before anyone hears of it, so whatever the listeners start next begins
    // from clean bookkeeping.
    ClearChallenge();
    TellTeamVote(_host.GetTeamController().GetPlayerTeam(player), false, answers, accepted, nullptr);
    if (accepted) {
        CurrentTurn()->SetTruco();
        CallbackUpdateTurnValue.Raise(CurrentTurn()->TurnPoints());
        CallbackPlayersAcceptedTruco.Raise();
    } else {
        // SetTruco is not called, so the refused stake is never taken, and the turn goes to the
        // challengers.
        CallbackPlayersRefusedTruco.Raise();
        SkipTurn(player);
    }
}

// The state changes first, so a seat that plays as soon as it resumes passes the move check. The
// challenge left _currentPlayerTurn alone, so the same seat is still on the move.
void Dealer::ResumeGameAfterTruco() {
    _gameState = GameLogicState::WaitingPlayerMove;
    ResumePlayerActions.Raise();
}

namespace {

// The share of the team's vote weight behind `response`, over the answers given so far; a seat
// that is gone weighs nothing.
template <typename Answers, typename Response>
float WeightedShare(IGameHost& host, const Answers& answers, Response response) {
    int total = 0;
    int agreeing = 0;
    for (const auto& r : answers) {
        Player* p = host.GetPlayerByID(r.playerSeatId);
        const int weight = p ? p->VoteWeight() : 0;
        total += weight;
        if (r.response == response) agreeing += weight;
    }
    // Without any weight the share is 0, which the callers' test against 0.5 treats as a refusal.
    return total > 0 ? static_cast<float>(agreeing) / static_cast<float>(total) : 0.0f;
}

}  // namespace

float Dealer::WeightedAverageResponses(TrucoResponse response) {
    return WeightedShare(_host, _trucoChallengeResponses, response);
}

float Dealer::WeightedAverageResponses(HandOfElevenResponse response) {
    return WeightedShare(_host, _handOfElevenChallengeResponses, response);
}

TeamsName Dealer::GetTeamInHandOf11() {
    GameSet* set = CurrentSet();
    if (!set) return TeamsName::None;
    const int v = _host.Settings().HandOf11Value();
    const bool a = set->Team_A_Score() == v;
    const bool b = set->Team_B_Score() == v;
    // Both or neither at the score gives None: with the value at 11, 11 to 8 names A, while 11 to
    // 11 is played without a vote.
    if (a == b) return TeamsName::None;
    return a ? TeamsName::A : TeamsName::B;
}

bool Dealer::IsIronHand() const {
    GameSet* set = CurrentSet();
    // Only the NotVisible mode counts here; in any other mode the answer is false even with both
    // teams at the score.
    if (!set || _host.IronHandMode() != IronHandType::NotVisible) return false;
    const int v = _host.Settings().HandOf11Value();
    return set->Team_A_Score() == v && set->Team_B_Score() == v;
}

void Dealer::StartHandOf11(TeamsName team) {
    // State and answers are prepared before the seats are asked, so a seat that answers at once is
    // neither refused nor wiped out.
    _gameState = GameLogicState::WaitingHandOf11Answers;
    _handOfElevenChallengeResponses.clear();
    TeamController& teams = _host.GetTeamController();
    const bool localTeam = teams.GetPlayerTeam(_host.LocalPlayerSeatId()) == team;
    for (Player* seat : std::vector(teams.GetTeam(team).Players())) {
        // Hands are laid open only when the team asked is the local player's own; the opponents'
        // cards stay unseen.
        if (localTeam && seat->PlayerUI()) {
            seat->PlayerUI()->FadeHand(false);
            seat->PlayerUI()->ShowHandOf11Cards(seat->Hand().Cards());
        }
        seat->ReceiveHandOf11Challenge();
    }
}

void Dealer::EndHandOf11(TeamsName team) {
    for (Player* seat : std::vector(_host.GetTeamController().GetTeam(team).Players())) {
        // Seats without an interface have nothing to restore.
        if (!seat->PlayerUI()) continue;
        seat->PlayerUI()->HideBubble();
        seat->PlayerUI()->HideHandOf11Cards();
        seat->PlayerUI()->FadeHand(true);
    }
}

void Dealer::PlayerResponseForHandOf11(HandOfElevenResponse response, Player& player) {
    if (_gameState != GameLogicState::WaitingHandOf11Answers) {
        Core::Log::Warningf("Player {} answered a hand of eleven that is not being played", player.SeatId());
        return;
    }
    // Each seat counts once, and only from the team that has the hand of eleven; a second answer
    // would close the vote before a partner had spoken.
    const bool alreadyAnswered = std::any_of(_handOfElevenChallengeResponses.begin(), _handOfElevenChallengeResponses.end(),
                                             [&](const auto& r) { return r.playerSeatId == player.SeatId(); });
    const TeamsName team = _host.GetTeamController().GetPlayerTeam(player);
    if (alreadyAnswered || team != GetTeamInHandOf11()) {
        Core::Log::Warningf("Player {} may not answer this hand of eleven", player.SeatId());
        return;
    }
    _handOfElevenChallengeResponses.emplace_back(player.SeatId(), response);
    if (static_cast<int>(_handOfElevenChallengeResponses.size()) < TeamSize(player)) return;
    const bool accepted = WeightedAverageResponses(HandOfElevenResponse::Accept) >= 0.5f;
    EndHandOf11(team);
    // The answers are copied and cleared before any event is raised, so a hand started by a
    // listener begins with an empty list.
    const auto answers = _handOfElevenChallengeResponses;
    _handOfElevenChallengeResponses.clear();
    TellTeamVote(team, true, answers, accepted, nullptr);
    if (accepted) {
        // Accepting raises the turn's value but starts no round; the owner does that on the
        // accepted event.
        CurrentTurn()->SetTruco();
        CallbackUpdateTurnValue.Raise(CurrentTurn()->TurnPoints());
        CallbackPlayersAcceptedHandOf11.Raise();
    } else {
        CallbackPlayersRefusedHandOf11.Raise();
        SkipTurn(player);
    }
}

// Ends the turn at once in favour of the other team, for folding and for refused challenges alike.
// Seats still on the move are completed first, so none is left waiting for a card when the turn is
// scored.
void Dealer::SkipTurn(Player& player) {
    for (Player* seat : std::vector(_host.Players())) {
        if (seat->IsMyTurn()) seat->CompletedAction();
    }
    const TeamsName team = _host.GetTeamController().GetPlayerTeam(player);
    TurnCompleted(team == TeamsName::A ? TeamsName::B : TeamsName::A);
}

void Dealer::PlayerSkipTurn(Player& player) {
    // Shown before SkipTurn, which scores the turn and resets the seats.
    player.ShowSkipResponse();
    SkipTurn(player);
}

}  // namespace ZQ
