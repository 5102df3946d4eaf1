// The seats' actions in an online match: sent by the client that decided them, checked and
// replayed by every other client, and the decision timers that run out.
#include <algorithm>
#include <utility>
#include <vector>

#include "ai/ai_decision_maker.h"
#include "core/log.h"
#include "engine/team_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/player_online.h"
#include "online/match/zq_game_network_controller.h"
#include "online/messages/zq_events_code.h"

namespace ZQ::Multiplayer {

using Core::Log;
using C = Messages::ZQEventsCode;
using Decision = PlayerOnline::Decision;

// Drops the false that Refuse returns, so a listener can log a refusal and finish with the event
// in a single return statement.
Arrival DealerMultiplayer::Done(bool) { return Arrival::Handled; }

// Always returns false, so a bool check can return the call directly. It writes the line to the
// log and, when one is set, to the journal, and changes nothing in the match.
bool DealerMultiplayer::Refuse(const char* what, int seatId, const std::string& why) const {
    const std::string line = fmt::format("Refused the {} for seat {}: {}", what, seatId, why);
    Log::Warning(line);
    if (journal) journal(line);
    return false;
}

bool DealerMultiplayer::MasterDecidesFor(const PlayerOnline& seat) const { return _game.IsBotSeat(seat.SeatId()) || !seat.IsOnline(); }

bool DealerMultiplayer::SenderMayActFor(const PlayerOnline& seat, const Norvane::Multiplayer::Player& sender, bool senderIsMaster,
                                        const char* what) const {
    // This branch returns before the owner is compared. While a seat is a bot's or its player is
    // away, even its registered owner is refused unless that client is the master, so there is one
    // client at a time that may act for a seat.
    if (MasterDecidesFor(seat)) {
        if (senderIsMaster) return true;
        return Refuse(what, seat.SeatId(), sender.NickName + " is not the master, who acts for this seat");
    }
    if (sender.UserId == seat.OnlineUserID) return true;
    return Refuse(what, seat.SeatId(), sender.NickName + " does not own the seat");
}

void DealerMultiplayer::Applied(AppliedAction::Kind kind, const Player& seat, Card card, bool hidden, TrucoResponse answer,
                                HandOfElevenResponse handOf11) {
    // Counted before the early return below, so the progress count rises whether or not this
    // client has observers. Call this once for each action applied: a second call or a missing one
    // would put this client's count out of step with the others.
    ++_progress;
    // Only a face-up card is reported as seen. A face-down one is left out even when this client
    // knows which card it is.
    if (kind == AppliedAction::Kind::Card && !hidden) _fairDeal.Saw(seat.SeatId(), card);
    if (journal) journal(fmt::format("Applied {} of seat {} {}{} {}", static_cast<int>(kind), seat.SeatId(), card.Name(), hidden ? " hidden" : "",
                                     static_cast<int>(answer)));
    if (!onActionApplied.HasSubscribers()) return;
    AppliedAction a;
    a.kind = kind;
    a.seat = seat.SeatId();
    a.card = card;
    a.hidden = hidden;
    a.answer = answer;
    a.handOf11 = handOf11;
    a.weight = seat.VoteWeight();
    onActionApplied.Raise(a);
}

namespace {
// The numbers of a decision name: "m:7:2:1" -> {7, 2, 1}; nothing for another kind or a bad name.
std::vector<int> DecisionNumbers(const std::string& at, char kind) {
    std::vector<int> out;
    if (at.size() < 3 || at[0] != kind || at[1] != ':') return out;
    std::size_t start = 2;
    // The bound is <= so that a trailing colon is noticed. For "m:7:" the start moves to 4, the
    // length of the name, the last part comes out empty and the whole name is rejected instead of
    // being read as {7}.
    while (start <= at.size()) {
        const std::size_t end = at.find(':', start);
        const std::string part = at.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Digits only: a sign, a space or a letter in any part discards the numbers already read,
        // so callers see an empty list and never half a name.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return {};
        out.push_back(std::stoi(part));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}
}  // namespace

// Compares from the widest scope to the narrowest: deal, running turn, challenge count, round and
// movements, then game state. With deal 7, round 2 and movement 1 here, "m:7:2:0" is Past,
// "m:7:2:2" is Later, and "m:7:2:1" is Now while a move is awaited. A malformed name counts as
// Past, so the listeners finish with it instead of holding it for a state that will not come.
DealerMultiplayer::Position DealerMultiplayer::MovePosition(const std::string& at) const {
    const auto n = DecisionNumbers(at, 'm');
    if (n.size() != 3 && n.size() != 4) return Position::Past;
    if (n[0] != _dealId) return n[0] < _dealId ? Position::Past : Position::Later;
    if (!_turnInProgress) return Position::Past;
    // A truco ask or a move timeout: one named before the last challenge this client applied is past.
    if (n.size() == 4 && n[3] != _challengeCount) return n[3] < _challengeCount ? Position::Past : Position::Later;
    // Pairs compare by round first and by movements only when the rounds are equal, so (1, 3)
    // comes before (2, 0).
    const auto mine = std::make_pair(_currentRound, _playersMovements);
    const auto theirs = std::make_pair(n[1], n[2]);
    if (theirs < mine) return Position::Past;
    if (mine < theirs) return Position::Later;
    if (_gameState == GameLogicState::WaitingPlayerMove) return Position::Now;
    // The name fits the current move but no move is awaited. If the turn or set is ending, the
    // move will not open again and the name is past. In other states, such as a truco challenge
    // waiting for its answers, the move may still open, so the event waits.
    return _gameState == GameLogicState::EndingTurn || _gameState == GameLogicState::EndingSet ? Position::Past : Position::Later;
}

// The number after the deal is the challenge count, which CountedAskTruco raises before the
// question is put. With deal 7 and a count of 2 here, "t:7:1" is Past, "t:7:3" is Later, and
// "t:7:2" is Now only while answers are awaited.
DealerMultiplayer::Position DealerMultiplayer::TrucoPosition(const std::string& at) const {
    const auto n = DecisionNumbers(at, 't');
    if (n.size() != 2) return Position::Past;
    if (n[0] != _dealId) return n[0] < _dealId ? Position::Past : Position::Later;
    if (!_turnInProgress || n[1] < _challengeCount) return Position::Past;
    if (n[1] > _challengeCount) return Position::Later;
    return _gameState == GameLogicState::WaitingTrucoAnswers ? Position::Now : Position::Past;
}

DealerMultiplayer::Position DealerMultiplayer::HandOf11Position(const std::string& at) const {
    const auto n = DecisionNumbers(at, 'h');
    if (n.size() != 1) return Position::Past;
    if (n[0] != _dealId) return n[0] < _dealId ? Position::Past : Position::Later;
    if (!_turnInProgress) return Position::Past;
    // The state alone is not enough: it can still be the waiting one after the team's answers have
    // been counted. The flag then turns a further answer for the same deal into a past one.
    if (_gameState == GameLogicState::WaitingHandOf11Answers) return _handOf11Decided ? Position::Past : Position::Now;
    // While the turn is still being started the question has not opened on this client, so an
    // answer from a faster client is kept for later instead of being lost.
    return _gameState == GameLogicState::StartingNewTurn ? Position::Later : Position::Past;
}

// ---- Cards --------------------------------------------------------------------------------------

void DealerMultiplayer::PlayerUseCard(Player& player, const Card& card, bool isHided) {
    // ReplayCard sets this marker just before it plays the card, and the play comes back through
    // here. Clearing it first makes it good for one card; without the marker the same call would
    // count as a new decision and be sent to the room.
    if (_lastPlayerToDiscard == &player) {  // the replay of a play checked on arrival
        _lastPlayerToDiscard = nullptr;
        RecordPlayerCard(player, card, isHided);
        Applied(AppliedAction::Kind::Card, player, card, isHided);
        return;
    }
    if (!CardPlayAllowed(player, card, isHided)) return;
    // Decided here: nothing is recorded until the play comes back from the server, where every
    // client, this one included, checks it at the same point of the room's order of events.
    _playerAlreadyDiscard = true;
    // The name is taken once and kept with the pending play. The play is recognised by it when it
    // returns, and SendPlayerUseCardMessage reads it from there, so the pending play must be
    // stored before the send.
    const std::string at = MoveDecision();
    _moveStep = "end:" + at;
    _pendingOwnPlay = OwnPlay{player.SeatId(), card, isHided, at};
    SendPlayerUseCardMessage(player, card, isHided);
}

// For a face-up card the message carries the card, its commitment and its nonce, so receivers can
// check all three together. If this client holds no proof for the card, both strings go out empty.
void DealerMultiplayer::SendPlayerUseCardMessage(Player& player, const Card& card, bool isHided) {
    const HandProofs::Entry* proof = _proofs.FindByCard(player.SeatId(), card);
    Messages::ZQ_DealerPlayerUseCardRequest play;
    play.netPlayerId = _network.LocalUserId();
    play.playerID = player.SeatId();
    // A face-down card stays secret: only its proof says which of the seat's cards it was.
    play.card = isHided ? Card::Hidden() : card;
    play.isHided = isHided;
    play.at = _pendingOwnPlay ? _pendingOwnPlay->at : MoveDecision();
    play.proof = proof ? proof->commitment : std::string();
    // The nonce is what opens a commitment, so it is left out for a face-down card: sending it
    // would undo the secrecy that the hidden placeholder keeps.
    play.nonce = proof && !isHided ? proof->nonce : std::string();
    _network.SendToAll(C::EvtDealerPlayerUseCard, play);
}

// A blind card: the seat names one of its cards it has not played (which one, it cannot tell), and
// the server, which dealt them, says which card that is as it passes the play on.
void DealerMultiplayer::SendBlindPlay(const Player& player) {
    const std::string at = MoveDecision();
    if (_blindPlayAt == at) return;  // asked already
    for (const auto& entry : _proofs.Entries(player.SeatId())) {
        // The first entry not yet consumed is taken. If every entry is used, the loop ends with
        // nothing sent and the decision is not marked as asked.
        if (entry.used) continue;
        _blindPlayAt = at;
        Messages::ZQ_DealerPlayerUseCardRequest play;
        play.netPlayerId = _network.LocalUserId();
        play.playerID = player.SeatId();
        play.card = Card::Hidden();
        play.at = at;
        play.proof = entry.commitment;
        _network.SendToAll(C::EvtDealerPlayerUseCard, play);
        return;
    }
}

Arrival DealerMultiplayer::ListenToPlayerUseCardMessage(const ZQ_DealerPlayerUseCardResponse& response) {
    const auto& play = response.record;
    // Tested before anything is changed, because an event that is too early is offered again.
    // Clearing the pending play first would make this client fail to recognise its own play the
    // second time.
    if (MovePosition(play.at) == Position::Later) return Arrival::Later;
    // Sender, seat and decision must all match the pending play. A blind play sets no pending
    // play, so even on the client that sent it, it takes the replay path below.
    const bool own = _pendingOwnPlay && response.sender.UserId == _network.LocalUserId() &&
                     play.playerID == _pendingOwnPlay->seatId && play.at == _pendingOwnPlay->at;
    std::optional<OwnPlay> mine;
    if (own) {
        // Copied out and cleared before the checks, so the play is no longer pending whether it is
        // accepted or refused, and DecisionOpen is not held shut by it.
        mine = _pendingOwnPlay;
        _pendingOwnPlay.reset();
    }
    if (!CardArrivalAllowed(response)) {
        // The refusal applies to our own play as to anyone else's: the card was already put down
        // here when it was decided, so it has to be undone.
        if (mine) TakeBackOwnPlay(*mine);
        FlushDeferredUpdates();
        return Arrival::Handled;
    }
    PlayerOnline* seat = SeatOf(play.playerID);
    _moveStep = "end:" + play.at;
    if (mine) {
        // Our own card is not played a second time: it left the hand when it was decided. What
        // remains is to register the end-of-move point, use up the proof and record the play. The
        // card comes from the pending copy, since the message holds only a placeholder when the
        // play is face down.
        RegisterReady(_moveStep, StepCallback(_moveStep));
        _proofs.Consume(mine->seatId, play.proof);
        RecordPlayerCard(*seat, mine->card, mine->hidden);
        Applied(AppliedAction::Kind::Card, *seat, mine->card, mine->hidden);
        FlushDeferredUpdates();
        return Arrival::Handled;
    }
    // The room put another client's play for this seat first (the seat changed hands while ours
    // was on its way): ours goes back, and will be refused when it comes.
    if (_pendingOwnPlay && _pendingOwnPlay->seatId == seat->SeatId()) {
        // The pending play is passed by reference, so it must be reset after this call and not
        // before.
        TakeBackOwnPlay(*_pendingOwnPlay);
        _pendingOwnPlay.reset();
    }
    // PlayerEndsMove reports ready for this point, so it is registered before the card is played.
    RegisterReady(_moveStep, StepCallback(_moveStep));
    if (!ReplayCard(*seat, play)) Log::Errorf("The checked card of seat {} could not be played here", seat->SeatId());
    return Arrival::Handled;
}

// Changes no state, so the caller can still choose between applying and taking back. The seat must
// be found first because the later checks use it, and the proof comes last, once the move itself
// is known to be the open one.
bool DealerMultiplayer::CardArrivalAllowed(const ZQ_DealerPlayerUseCardResponse& response) const {
    const auto& play = response.record;
    PlayerOnline* seat = SeatOf(play.playerID);
    if (!seat) return Refuse("card", play.playerID, "no such seat");
    if (!SenderMayActFor(*seat, response.sender, response.senderIsMaster, "card")) return false;
    // The decision name says which move is meant but not whose it is, so the seat is compared
    // separately. Without that, a play for another seat could pass under the right move name.
    if (MovePosition(play.at) != Position::Now || _currentPlayerTurn != seat->SeatId())
        return Refuse("card", seat->SeatId(), "it is not that seat's move");
    if (play.isHided && !CanHideCard()) return Refuse("card", seat->SeatId(), "no card may go face down in the first round");
    std::string why;
    // Check fills in the reason when it fails, and that text becomes the logged refusal.
    if (!_proofs.Check(seat->SeatId(), play.proof, play.card, play.isHided, play.nonce, why)) return Refuse("card", seat->SeatId(), why);
    return true;
}

// A play of ours the room refused (the seat changed hands on the way): the card goes back.
void DealerMultiplayer::TakeBackOwnPlay(const OwnPlay& play) {
    // Cleared even when the seat can no longer be found, so that a refused play does not leave
    // this client marked as having already discarded.
    _playerAlreadyDiscard = false;
    Player* seat = SeatOf(play.seatId);
    if (!seat) return;
    seat->Hand().AddCard(play.card);
    seat->ChangePlayerAction(PlayerAction::Idle);
    if (seat->PlayerUI()) seat->PlayerUI()->ClearTableCard();
}

// Plays the card through this client's copy of the seat, whose hand may hold stand-ins for cards
// this client may not see.
bool DealerMultiplayer::ReplayCard(PlayerOnline& seat, const Messages::ZQ_DealerPlayerUseCardRequest& play) {
    // The card is settled in two steps: first what the message shows, then, if the matching entry
    // has a nonce, the card that entry holds. A client that knows a face-down card therefore plays
    // the real one, and the others play the hidden placeholder.
    const HandProofs::Entry* entry = _proofs.Find(seat.SeatId(), play.proof);
    Card card = play.isHided ? Card::Hidden() : play.card;
    if (entry && !entry->nonce.empty()) card = entry->card;
    Hand& hand = seat.Hand();
    // The hand may lack the card because this client holds placeholders for it. With three
    // placeholders and a face-up card arriving, the first placeholder is overwritten and then
    // played, leaving two. With no match and no placeholder it fails before the proof is consumed.
    if (hand.IndexOf(card) < 0) {
        const int standIn = hand.IndexOf(Card::Hidden());
        if (standIn < 0) return false;
        hand._cards[static_cast<std::size_t>(standIn)] = card;
    }
    _proofs.Consume(seat.SeatId(), play.proof);
    // Set before the play, since ForceUseCard leads back into PlayerUseCard, which looks for it.
    _lastPlayerToDiscard = &seat;
    const bool played = seat.ForceUseCard(card, play.isHided);
    // A marker left behind after a failed play would make the seat's next real decision look like
    // a replay: it would be recorded here and never sent.
    if (!played) _lastPlayerToDiscard = nullptr;
    return played;
}

void DealerMultiplayer::PlayerEndsMove() { EndMoveReady(_moveStep); }

// The point is passed in rather than read from _moveStep, which is overwritten as soon as another
// card is played. A client whose local seat id is negative clears its flags but reports nothing.
void DealerMultiplayer::EndMoveReady(const std::string& step) {
    _playerAlreadyDiscard = false;
    _lastPlayerToDiscard = nullptr;
    if (_host.LocalPlayerSeatId() >= 0) _network.OnSendMessagePlayerReady(_host.LocalPlayerSeatId(), step);
}

// ---- Truco ----------------------------------------------------------------------------------------

void DealerMultiplayer::CountedAskTruco(Player& player) {
    // The count rises before the base dealer opens the question, so that an answer given during
    // that call already names the new challenge: from a count of 0, the answers are to "t:7:1" in
    // deal 7. An ask the rules do not allow is not counted, which keeps the number equal on every
    // client.
    if (CanAskTruco(player)) ++_challengeCount;
    Dealer::PlayerAskTruco(player);
    if (journal) {
        std::string seats;
        for (Player* p : _playersBeingChallenged) seats += " " + std::to_string(p->SeatId()) + ":" + std::to_string(static_cast<int>(p->CurrentAction()));
        journal(fmt::format("Challenge {} by seat {} to{}", _challengeCount, player.SeatId(), seats));
    }
}

// Applies the ask on this client without sending anything; sending is done by SeatAskedTruco.
void DealerMultiplayer::PlayerAskTruco(Player& player) { CountedAskTruco(player); }

// Only checks and sends. The ask takes effect here, as on the other clients, when the message
// comes back to ListenToPlayerAskTrucoMessage, which repeats the checks against the state at that
// moment.
void DealerMultiplayer::SeatAskedTruco(Player& player) {
    if (_gameState != GameLogicState::WaitingPlayerMove || _currentPlayerTurn != player.SeatId() || !CanAskTruco(player)) {
        Refuse("truco", player.SeatId(), "it may not ask now");
        return;
    }
    SendPlayerAskTrucoMessage(player);
}

// In deal 7, round 2, movement 1, with no challenge yet, the name is "m:7:2:1:0". Applying the ask
// raises the count to 1, so a second copy fails on its last number although the move itself is
// still the same.
void DealerMultiplayer::SendPlayerAskTrucoMessage(Player& player) {
    // An ask names the challenges made before it too: once it is applied, a late copy is past.
    const std::string at = MoveDecision() + ":" + std::to_string(_challengeCount);
    _network.SendToAll(C::EvtDealerPlayerAskTruco, Messages::ZQ_DealerPlayerAskTrucoRequest{player.SeatId(), at});
}

Arrival DealerMultiplayer::ListenToPlayerAskTrucoMessage(const ZQ_DealerPlayerAskTrucoResponse& response) {
    const auto& r = response.record;
    const Position at = MovePosition(r.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = SeatOf(r.playerID);
    if (!seat) return Done(Refuse("truco", r.playerID, "no such seat"));
    if (!SenderMayActFor(*seat, response.sender, response.senderIsMaster, "truco")) return Arrival::Handled;
    if (at != Position::Now || _currentPlayerTurn != seat->SeatId()) return Done(Refuse("truco", seat->SeatId(), "it is not that seat's move"));
    if (!CanAskTruco(*seat)) return Done(Refuse("truco", seat->SeatId(), "the rules do not allow it now"));
    seat->SetTrucoState();
    // Raised before the challenge is opened, so observers are told of the ask ahead of any answer
    // it brings about.
    Applied(AppliedAction::Kind::Truco, *seat);
    CountedAskTruco(*seat);
    return Arrival::Handled;
}

// Sends the answer without applying it; the base dealer's step runs when the message returns. A
// raise is checked here as well, so that one that cannot stand is not sent at all.
void DealerMultiplayer::PlayerAcceptedTrucoChallenge(TrucoResponse response, Player& player) {
    if (response == TrucoResponse::Raise && !CanRaiseTrucoChallenge()) {
        Refuse("raise", player.SeatId(), "the stake cannot go higher");
        return;
    }
    if (journal) journal(fmt::format("Seat {} answers {} here", player.SeatId(), static_cast<int>(response)));
    SendMessagePlayerTrucoChallengeResponse(response, player);
}

void DealerMultiplayer::SendMessagePlayerTrucoChallengeResponse(TrucoResponse response, Player& player) {
    _network.SendToAll(C::EvtDealerPlayerTrucoChallengeResponse,
                          Messages::ZQ_DealerPlayerTrucoChallengeRequest{player.SeatId(), response, TrucoDecision()});
}

Arrival DealerMultiplayer::ListenToMessagePlayerTrucoChallengeResponse(const ZQ_DealerPlayerTrucoChallengeResponse& response) {
    const auto& r = response.record;
    const Position at = TrucoPosition(r.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = SeatOf(r.playerID);
    if (!seat) return Done(Refuse("truco answer", r.playerID, "no such seat"));
    if (!SenderMayActFor(*seat, response.sender, response.senderIsMaster, "truco answer")) return Arrival::Handled;
    if (at != Position::Now) return Done(Refuse("truco answer", seat->SeatId(), "that challenge is not open"));
    // An open challenge does not mean this seat has to answer it. The seat must be among those
    // challenged, must still have a subscriber for its answer, and must not be on the challenger's
    // own team.
    const bool challenged = std::find(_playersBeingChallenged.begin(), _playersBeingChallenged.end(), seat) != _playersBeingChallenged.end();
    if (!challenged || !seat->CallbackTrucoResponse.HasSubscribers() ||
        (_challengingPlayer && _host.GetTeamController().IsSameTeam(*_challengingPlayer, *seat)))
        return Done(Refuse("truco answer", seat->SeatId(), "the seat is not one that must answer"));
    if (r.trucoResponse == TrucoResponse::Raise && !CanRaiseTrucoChallenge())
        return Done(Refuse("truco answer", seat->SeatId(), "the stake cannot go higher"));
    seat->ShowTrucoResponse(r.trucoResponse);
    Applied(AppliedAction::Kind::Answer, *seat, {}, false, r.trucoResponse);
    // The base version is named on purpose: this class's override would send the answer to the
    // room again instead of applying it.
    Dealer::PlayerAcceptedTrucoChallenge(r.trucoResponse, *seat);
    return Arrival::Handled;
}

// ---- Hand of eleven and folding ---------------------------------------------------------------------

void DealerMultiplayer::PlayerResponseForHandOf11(HandOfElevenResponse response, Player& player) {
    if (_gameState != GameLogicState::WaitingHandOf11Answers) {
        Refuse("hand-of-eleven answer", player.SeatId(), "no hand of eleven is being decided");
        return;
    }
    SendPlayerResponseForHandOf11Message(response, player);
}

void DealerMultiplayer::SendPlayerResponseForHandOf11Message(HandOfElevenResponse response, Player& player) {
    _network.SendToAll(C::EvtDealerPlayerHandOf11Response,
                          Messages::ZQ_DealerPlayerHandOfElevenRequest{player.SeatId(), response, HandOf11Decision()});
}

Arrival DealerMultiplayer::ListenToPlayerResponseForHandOf11Message(const ZQ_DealerPlayerHandOfElevenResponse& response) {
    const auto& r = response.record;
    const Position at = HandOf11Position(r.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = SeatOf(r.playerID);
    if (!seat) return Done(Refuse("hand-of-eleven answer", r.playerID, "no such seat"));
    if (!SenderMayActFor(*seat, response.sender, response.senderIsMaster, "hand-of-eleven answer")) return Arrival::Handled;
    // Answers are gathered in this list until the team's decision is counted, so a seat already in
    // it is refused and cannot be counted twice.
    const bool answered = std::any_of(_handOfElevenChallengeResponses.begin(), _handOfElevenChallengeResponses.end(),
                                      [&](const auto& a) { return a.playerSeatId == seat->SeatId(); });
    if (at != Position::Now || answered || _host.GetTeamController().GetPlayerTeam(*seat) != GetTeamInHandOf11())
        return Done(Refuse("hand-of-eleven answer", seat->SeatId(), "the seat has no open hand of eleven to answer"));
    seat->ShowHandOf11Response(r.response);
    // The truco answer here only fills the place before the hand-of-eleven answer and means
    // nothing for this kind of action.
    Applied(AppliedAction::Kind::HandOf11, *seat, {}, false, TrucoResponse::Accept, r.response);
    // Calls the base step directly, as the override only sends. Once it has counted a complete set
    // of answers it empties the list, which is how the end of the decision is noticed next.
    Dealer::PlayerResponseForHandOf11(r.response, *seat);
    // The team has decided once the answers are counted (and the list emptied).
    if (_handOfElevenChallengeResponses.empty()) _handOf11Decided = true;
    return Arrival::Handled;
}

// Like the other local decisions, a fold is only sent from here and takes effect when it returns
// to ListenToSkipTurnMessage.
void DealerMultiplayer::PlayerSkipTurn(Player& player) {
    if (_gameState != GameLogicState::WaitingPlayerMove || _currentPlayerTurn != player.SeatId()) {
        Refuse("fold", player.SeatId(), "it is not the seat's move");
        return;
    }
    SendSkipTurnMessage(player);
}

void DealerMultiplayer::SendSkipTurnMessage(Player& player) {
    _network.SendToAll(C::EvtDealerPlayerSkipTurn, Messages::ZQ_DealerPlayerSkipTurnRequest{player.SeatId(), MoveDecision()});
}

Arrival DealerMultiplayer::ListenToSkipTurnMessage(const ZQ_DealerPlayerSkipTurnResponse& response) {
    const auto& r = response.record;
    const Position at = MovePosition(r.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = SeatOf(r.playerID);
    if (!seat) return Done(Refuse("fold", r.playerID, "no such seat"));
    if (!SenderMayActFor(*seat, response.sender, response.senderIsMaster, "fold")) return Arrival::Handled;
    if (at != Position::Now || _currentPlayerTurn != seat->SeatId()) return Done(Refuse("fold", seat->SeatId(), "it is not that seat's move"));
    // Recorded before the base step, so that observers and the progress count have the fold ahead
    // of whatever it sets off.
    Applied(AppliedAction::Kind::Fold, *seat);
    Dealer::PlayerSkipTurn(*seat);
    return Arrival::Handled;
}

void DealerMultiplayer::ListenToPlayerIsAwayResponse(const ZQ_PlayerIsAwayResponse& response) {
    PlayerOnline* seat = SeatOf(response.record.playerSeatId);
    // Only the seat's own player may report it away. Nobody else, the master included, can take a
    // seat from its player with this event.
    if (!seat || seat->OnlineUserID != response.sender.UserId) {
        Refuse("away report", response.record.playerSeatId, "it does not come from the seat's player");
        return;
    }
    seat->SetOnlineAvailability(false);
    // Both calls follow the change of availability because both may depend on it: a
    // synchronisation point may no longer have to wait for this player, and a timer that has
    // already run out may now be the master's to settle.
    _network.CheckIfEveryoneIsReady();
    CheckExpiredDecisions();
}

// ---- Decision timers ----------------------------------------------------------------------------------

bool DealerMultiplayer::DecisionOpen(const PlayerOnline& seat, Decision decision) const {
    switch (decision) {
        case Decision::Move:
            // A play that is sent but not yet back also closes the move. Without that test, a
            // timeout arriving in between would play a second card for the same decision.
            return _gameState == GameLogicState::WaitingPlayerMove && _currentPlayerTurn == seat.SeatId() &&
                   seat.CurrentAction() == PlayerAction::ChoosingCard && !_pendingOwnPlay;
        case Decision::TrucoAnswer:
            return _gameState == GameLogicState::WaitingTrucoAnswers && seat.CurrentAction() == PlayerAction::Thinking_TrucoChallenge &&
                   seat.CallbackTrucoResponse.HasSubscribers();
        case Decision::HandOf11Answer:
            return _gameState == GameLogicState::WaitingHandOf11Answers && seat.CurrentAction() == PlayerAction::Thinking_HandOf11;
        case Decision::None: return false;
    }
    return false;
}

// A move timed out: the bot's card, face up; a challenge: declined.
void DealerMultiplayer::DecideForSeat(PlayerOnline& seat, Decision decision) {
    // Makes a late or repeated call do nothing, so callers may pass on an expired timer without
    // knowing whether the seat has acted since.
    if (!DecisionOpen(seat, decision)) return;
    seat.HideTimer();
    switch (decision) {
        case Decision::Move: {
            const AIMoveDecision choice = AIDecisionMaker::MakeMoveDecision(_host, seat);
            // No replay marker is set, so this card reaches PlayerUseCard as a decision taken here
            // and goes to the room like a player's own choice.
            seat.ForceUseCard(choice.Card(), false);
            break;
        }
        case Decision::TrucoAnswer: seat.TrucoChallengeResponse(TrucoResponse::Decline); break;
        case Decision::HandOf11Answer: seat.HandOf11ChallengeResponse(HandOfElevenResponse::Decline); break;
        case Decision::None: break;
    }
}

void DealerMultiplayer::CheckExpiredDecisions() {
    if (!_network.ActingMaster()) return;
    for (Player* p : _host.Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        // A seat whose player is present is skipped even when its timer has run out: that player's
        // client decides, after the timeout event.
        if (seat->TimerExpired() && MasterDecidesFor(*seat)) DecideForSeat(*seat, seat->TimedDecision());
    }
}

// Only the acting master turns an expired timer into something. It decides directly for a bot or
// an away player; otherwise it sends an event and leaves the decision to the seat's own client, so
// the action still comes from the one client allowed to make it.
void DealerMultiplayer::TimeoutPlayerMove(PlayerOnline& player) {
    if (!_network.ActingMaster() || !DecisionOpen(player, Decision::Move)) return;
    if (MasterDecidesFor(player)) DecideForSeat(player, Decision::Move);
    else SendMessagePlayerMoveTimeout(player);
}

void DealerMultiplayer::SendMessagePlayerMoveTimeout(PlayerOnline& player) {
    // Named with the challenges made so far, as a truco ask is: a timeout that crosses the seat's
    // truco ask on the way is for the move before it, and is past once the ask is applied (the move
    // that follows the answers has a timer of its own).
    const std::string at = MoveDecision() + ":" + std::to_string(_challengeCount);
    _network.SendToAll(C::EvtDealerPlayerMoveTimeout, Messages::ZQ_DealerPlayerTimeoutRequest{_network.LocalUserId(), player.SeatId(), at});
}

void DealerMultiplayer::TimeoutPlayerTrucoChallenge(PlayerOnline& player) {
    if (!_network.ActingMaster() || !DecisionOpen(player, Decision::TrucoAnswer)) return;
    if (MasterDecidesFor(player)) DecideForSeat(player, Decision::TrucoAnswer);
    else SendMessagePlayerTrucoChallengeTimeout(player);
}

// No extra number is added here, since the truco decision name already contains the challenge
// count.
void DealerMultiplayer::SendMessagePlayerTrucoChallengeTimeout(PlayerOnline& player) {
    _network.SendToAll(C::EvtDealerPlayerTrucoChallengeTimeout,
                       Messages::ZQ_DealerPlayerTimeoutRequest{_network.LocalUserId(), player.SeatId(), TrucoDecision()});
}

void DealerMultiplayer::TimeoutPlayerHandOf11Challenge(PlayerOnline& player) {
    if (!_network.ActingMaster() || !DecisionOpen(player, Decision::HandOf11Answer)) return;
    if (MasterDecidesFor(player)) DecideForSeat(player, Decision::HandOf11Answer);
    else SendMessagePlayerHandOf11ChallengeTimeout(player);
}

// The deal number alone names this decision, as a deal has one hand of eleven to answer.
void DealerMultiplayer::SendMessagePlayerHandOf11ChallengeTimeout(PlayerOnline& player) {
    _network.SendToAll(C::EvtDealerPlayerHandOf11ChallengeTimeout,
                       Messages::ZQ_DealerPlayerTimeoutRequest{_network.LocalUserId(), player.SeatId(), HandOf11Decision()});
}

namespace {
// The timeout is for this client's own seat, which is its player's to decide now.
PlayerOnline* OwnSeatFor(GameControllerMultiplayer& game, int seatId) {
    // The event reaches the whole room, so every client but the seat's own gets null here and does
    // nothing.
    if (seatId != game.LocalPlayerSeatId()) return nullptr;
    PlayerOnline* seat = game.OnlineSeat(seatId);
    return seat && seat->IsOnline() && !game.IsBotSeat(seatId) ? seat : nullptr;
}
}  // namespace

// A timeout carries no action of its own. It makes the seat's client decide, and the resulting
// card is sent and checked like any other. One that is past is dropped without a refusal, since
// the player simply acted in time.
Arrival DealerMultiplayer::ListenToMessagePlayerMoveTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response) {
    const Position at = MovePosition(response.record.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = OwnSeatFor(_game, response.record.playerID);
    if (seat && at == Position::Now) DecideForSeat(*seat, Decision::Move);
    return Arrival::Handled;
}

// Works as the move timeout does, but for the open challenge: the seat's client answers with a
// decline, which goes out as an ordinary answer.
Arrival DealerMultiplayer::ListenToMessagePlayerTrucoChallengeTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response) {
    const Position at = TrucoPosition(response.record.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = OwnSeatFor(_game, response.record.playerID);
    if (seat && at == Position::Now) DecideForSeat(*seat, Decision::TrucoAnswer);
    return Arrival::Handled;
}

// The seat's client declines the hand of eleven. If the team's decision has been counted
// meanwhile, the position is Past and nothing is sent.
Arrival DealerMultiplayer::ListenToMessagePlayerHandOf11ChallengeTimeoutResponse(const ZQ_DealerPlayerTimeoutResponse& response) {
    const Position at = HandOf11Position(response.record.at);
    if (at == Position::Later) return Arrival::Later;
    PlayerOnline* seat = OwnSeatFor(_game, response.record.playerID);
    if (seat && at == Position::Now) DecideForSeat(*seat, Decision::HandOf11Answer);
    return Arrival::Handled;
}

}  // namespace ZQ::Multiplayer
